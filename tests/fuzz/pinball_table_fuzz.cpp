// Fuzz target of the pinball table's reader: any bytes as the table file
// "pinball/test.mesh", read through a stream of the data mount and as plain
// bytes (both must agree). A table that reads is played for a second of
// sub-steps with the triggers flapping: the ball's numbers stay finite.
//
// Built with -DVELKOR_FUZZ_PINBALL_TABLE and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay the corpus in
// tests/fuzz/corpus/pinball_table/ (names starting "good_" must read, "bad_"
// must not).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "core/files/le_bytes.h"
#include "minigames/pinball_game.h"
#include "minigames/pinball_table.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/pinball/pinball_table_gen.h"

namespace PinballTableFuzz {

struct Outcome {
    bool read = false;
    std::string problem;
};

Outcome Run(TempMounts& folder, const u8* data, size_t size) {
    Outcome out;
    std::vector<Pinball::PinballSegment> parsed, streamed;
    std::string error;
    out.read = Pinball::ParseTable(data, size, &parsed, &error);
    if (out.read != error.empty()) out.problem = "the error text does not match the result";

    folder.Put("pcdata/fuzz/fuzz.mesh", std::string(reinterpret_cast<const char*>(data), size));
    FileReader reader;
    std::string streamError;
    const bool opened = reader.Open("data(noassert)|fuzz/fuzz.mesh") && reader.Stream();
    const bool streamRead = opened && Pinball::ReadTable(reader.Stream(), &streamed, &streamError);
    if (streamRead != out.read || streamed.size() != parsed.size()) {
        out.problem = "the stream and the bytes read differently";
    }
    if (!out.read) {
        if (!parsed.empty()) out.problem = "a refused table left segments";
        return out;
    }

    Pinball::Game game;
    Pinball::Reset(game, Pinball::PinballTable{parsed});
    for (i32 i = 0; i < Pinball::StepsPerSecond(); ++i) {
        const f32 trigger = (i / 20) % 2 == 0 ? 1.0f : 0.0f;
        Pinball::SubStep(game, trigger, 1.0f - trigger);
        const Pinball::PinballBall& b = game.balls[0];
        if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.vx) || !std::isfinite(b.vy)) {
            out.problem = "the ball's numbers went out of range";
            break;
        }
    }
    return out;
}

std::vector<u8> Table(u32 count, const std::vector<f32>& values) {
    std::vector<u8> bytes(4 + values.size() * 4);
    LeBytes::StoreU32(bytes.data(), count);
    for (size_t i = 0; i < values.size(); ++i) LeBytes::StoreF32(bytes.data() + 4 + i * 4, values[i]);
    return bytes;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> trailing = Table(1, {0, 0, 1, 0});
    trailing.push_back(7);
    return {
        {"good_our_table", Pinball::EncodeTable(PinballTableGen::Walls())},
        {"good_one_floor", Table(1, {0, 0.2f, 1, 0.2f})},
        {"good_empty", Table(0, {})},
        {"good_zero_length_and_vertical", Table(2, {0.5f, 0.5f, 0.5f, 0.5f, 0.94f, 0, 0.94f, 1})},
        {"bad_count_beyond_the_data", Table(5, {0, 0, 1, 0})},
        {"bad_huge_count", Table(0xFFFFFFF0u, {0, 0, 1, 0})},
        {"bad_trailing_byte", trailing},
        {"bad_cut_count", {2, 0}},
        {"bad_not_a_number", Table(1, {0, std::nanf(""), 1, 0})},
        {"bad_far_out", Table(1, {0, 0, 1e30f, 0})},
    };
}

}  // namespace PinballTableFuzz

#ifdef VELKOR_FUZZ_PINBALL_TABLE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TempMounts* folder = KeptTempMounts("fuzz_pinball_table");
    TestSupport::FuzzAbortOn(PinballTableFuzz::Run(*folder, data, size).problem);
    return 0;
}
#endif

namespace {

TEST(PinballTableFuzz, ReplaysTheCorpus) {
    TempMounts folder("fuzz_pinball_table");
    const TestSupport::Replayed r = TestSupport::ReplayCorpus("pinball_table", [&](const std::vector<u8>& bytes) {
        const PinballTableFuzz::Outcome out = PinballTableFuzz::Run(folder, bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "");
        return out.read;
    });
    EXPECT_GE(r.files, 10);
}

TEST(PinballTableFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("pinball_table", PinballTableFuzz::Seeds());
}

}  // namespace
