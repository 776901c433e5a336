// Fuzz target of the race's keyframe reader, on a real race: three computer
// riders race a circuit of the sample data; once they are under way the
// race's own keyframe is written as a recording writes it. Each input
// changes that keyframe and plays it into the race: a u16 of how many of
// its bytes are kept, then patches of six bytes each (a u16 offset into
// the keyframe, taken modulo its size, and a u32 stored there,
// little-endian). The keyframe is read as a playback's seek reads it and
// the race runs on a second from it; then the sound keyframe is read back,
// so that each input starts from the same race. Besides "no crash" (and
// no overflow in the sanitizer builds): what a keyframe read leaves in the
// levels the step counts (reset fade, traction level) stays in 0..255, and
// the sound keyframe reads back whole.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_RACE_KEYFRAME (the sample
// data must stand beside the build, as for the tests); the tests below
// replay the corpus tests/fuzz/corpus/race_keyframe/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "race/replay_keyframe.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "tests/support/race_keyframe_bytes.h"
#include "tools/racesim/race_options.h"
#include "tools/racesim/race_run.h"

namespace RaceKeyframeFuzz {

constexpr i32 kStepsAfter = 60;

// The race, started once for every input.
TestSupport::KeptRace& TheRace() { return TestSupport::TheKeptRace(); }

struct Outcome {
    bool raced = false;  // the sample data was there
    bool read = false;   // the changed keyframe read whole
    std::string problem;
};

std::string LevelsOutOfRange() {
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* bike = Bikes::table[i];
        if (!bike) continue;
        if (bike->resetFade < 0 || bike->resetFade > 255) return "a reset fade outside 0..255";
        if (bike->tractionLevel < 0 || bike->tractionLevel > 255) return "a traction level outside 0..255";
    }
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    TestSupport::KeptRace& race = TheRace();
    if (!race.started) return out;
    out.raced = true;
    std::vector<u8> changed = race.keyframe;
    if (size >= 2) {
        const u32 keep = LeBytes::LoadU16(data);
        if (keep < changed.size()) changed.resize(keep);
    }
    if (!changed.empty()) {
        for (size_t at = 2; at + 6 <= size; at += 6) {
            const u32 offset = LeBytes::LoadU16(data + at) % u32(changed.size());
            const u32 value = LeBytes::LoadU32(data + at + 2);
            for (u32 k = 0; k < 4 && offset + k < changed.size(); ++k) changed[offset + k] = u8(value >> (8 * k));
        }
    }
    out.read = TestSupport::ReadRaceKeyframe(changed);
    out.problem = LevelsOutOfRange();
    for (i32 s = 0; s < kStepsAfter && out.problem.empty() && RaceSim::Step(); ++s) out.problem = LevelsOutOfRange();
    if (!TestSupport::ReadRaceKeyframe(race.keyframe) && out.problem.empty())
        out.problem = "the race's own keyframe does not read back";
    return out;
}

// Input: keep, then the patches.
std::vector<u8> Input(u16 keep, const std::vector<std::pair<u16, u32>>& patches) {
    std::vector<u8> bytes(2 + 6 * patches.size());
    LeBytes::StoreU16(bytes.data(), keep);
    for (size_t i = 0; i < patches.size(); ++i) {
        LeBytes::StoreU16(bytes.data() + 2 + 6 * i, patches[i].first);
        LeBytes::StoreU32(bytes.data() + 4 + 6 * i, patches[i].second);
    }
    return bytes;
}

// Where the race's keyframe holds a field of the first bike: the bytes that
// change when the field does.
u16 OffsetOf(i32* field) {
    const i32 kept = *field;
    *field = 0x5A5A5A5A;
    const std::vector<u8> memory = TestSupport::RaceKeyframeBytes();
    *field = kept;
    const std::vector<u8>& own = TheRace().keyframe;
    for (size_t i = ByteBuffer::kKeyframeHeader; i + 4 <= own.size() && i + 4 <= memory.size(); ++i) {
        if (LeBytes::LoadU32(memory.data() + i) == 0x5A5A5A5Au && LeBytes::LoadU32(own.data() + i) != 0x5A5A5A5Au)
            return u16(i);
    }
    return 0;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    seeds["as_recorded"] = Input(0xFFFF, {});
    seeds["cut_in_half"] = Input(u16(TheRace().keyframe.size() / 2), {});
    seeds["frame_at_the_end"] = Input(0xFFFF, {{4, 0x7FFFFFFFu}});
    if (TheRace().started && Bikes::count > 0 && Bikes::table[0]) {
        Bike* first = Bikes::table[0];
        seeds["reset_fade_at_most"] = Input(0xFFFF, {{OffsetOf(&first->resetFade), 0x7FFFFFFFu}});
        seeds["traction_level_at_least"] = Input(0xFFFF, {{OffsetOf(&first->tractionLevel), 0x80000000u}});
    }
    return seeds;
}

}  // namespace RaceKeyframeFuzz

#ifdef VELKOR_FUZZ_RACE_KEYFRAME
// Without its race no input could reach the reader: said once, then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(RaceKeyframeFuzz::TheRace().started, "race_keyframe", RaceKeyframeFuzz::TheRace().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(RaceKeyframeFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(RaceKeyframeFuzz, ReplaysTheCorpus) {
    ASSERT_TRUE(RaceKeyframeFuzz::TheRace().started) << "the sample data's race";
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("race_keyframe")) {
        const RaceKeyframeFuzz::Outcome out = RaceKeyframeFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "as_recorded") {
            EXPECT_TRUE(out.read);
        }
        if (name == "cut_in_half" || name == "reset_fade_at_most" || name == "traction_level_at_least" ||
            name == "frame_at_the_end") {
            EXPECT_FALSE(out.read) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(RaceKeyframeFuzz, TheCorpusHoldsTheSeeds) {
    ASSERT_TRUE(RaceKeyframeFuzz::TheRace().started);
    TestSupport::ExpectCorpusHoldsSeeds("race_keyframe", RaceKeyframeFuzz::Seeds());
}

}  // namespace
