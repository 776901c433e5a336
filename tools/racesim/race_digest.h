// A digest of the race's state after a step, for checking that two runs (or
// two builds, or a race and its replay) race alike: FNV-1a 64 over the
// bytes a replay keyframe of the race holds (race/replay_keyframe.h); and a
// line of it a step in a file.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"

namespace RaceSim {

// The hash of the race as it stands.
u64 RaceStateHash();

// A file of digest lines: "step frame phase hash" in decimal and hex.
class DigestFile {
public:
    // False with why when the file cannot be made.
    bool Open(const std::string& path, std::string* why);
    void Line(i32 step);
    ~DigestFile();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace RaceSim
