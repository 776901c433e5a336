/*
 * Reduces the race as it stands to one 64-bit number by way of a replay keyframe, and writes it
 * with the step, frame and phase to a text file, so that two runs can be compared line by line.
 */
#include "tools/racesim/race_digest.h"

#include <vector>

#include "race/state/race_clock.h"
#include "race/replay_keyframe.h"

namespace RaceSim {

u64 RaceStateHash() {
    // FNV-1a 64 of the bytes a replay keyframe of the race holds.
    static std::vector<u8> bytes;
    ReplayKeyframe::Snapshot(&bytes);
    u64 hash = 0xCBF29CE484222325ull;
    for (u8 b : bytes) {
        hash ^= b;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

bool DigestFile::Open(const std::string& path, std::string* why) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) *why = path + " cannot be written";
    return file_ != nullptr;
}

void DigestFile::Line(i32 step) {
    // Without an open file the call takes no snapshot and computes no hash.
    if (!file_) return;
    std::fprintf(file_, "%d %d %d %016llx\n", step, RaceClock::frame, RaceClock::phase,
                 static_cast<unsigned long long>(RaceStateHash()));
}

DigestFile::~DigestFile() {
    if (file_) std::fclose(file_);
}

}  // namespace RaceSim
