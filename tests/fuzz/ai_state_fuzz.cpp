// Fuzz target of the computer rider's state that replays carry: any bytes
// are read as the controller's ten words. Reads never pass what was
// written, every field read is finite and within its range (the demands
// 0..1 and -1..1, a routine the controller has), and the state read,
// saved again and read back, is the same.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_AI_STATE; the tests below
// replay the corpus tests/fuzz/corpus/ai_state/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/byte_buffer.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "tests/support/fuzz_corpus.h"

namespace AiStateFuzz {

// Gives the first broken rule as text, or an empty string when the state is sound; Run passes that
// text on unchanged.
std::string Check(const AiController& a) {
    const f32 floats[] = {a.accel, a.brake, a.turn, a.lean, a.lineOffset, a.routineTimer, a.speedMultiplier,
                          a.accelMultiplier, a.accelTarget, a.brakeTarget};
    // Finiteness comes first because NaN fails both < and >, so the range checks below would let a
    // NaN pedal or steering value through.
    for (f32 v : floats) {
        if (!std::isfinite(v)) return "a field is not finite";
    }
    if (a.accel < 0 || a.accel > 1 || a.brake < 0 || a.brake > 1) return "a pedal outside 0..1";
    if (a.turn < -1 || a.turn > 1 || a.lean < -1 || a.lean > 1) return "steering or lean outside -1..1";
    if (a.routine < AiController::kFree || a.routine > AiController::kRecovering) return "a routine it does not have";
    if (a.catchUpGroup < -1) return "a catch-up group below -1";
    return {};
}

// Compares with plain ==, which is enough only because Run calls Check first: a NaN would differ
// even from itself. The two targets that Check reads, accelTarget and brakeTarget, are not
// compared.
bool Same(const AiController& a, const AiController& b) {
    return a.accel == b.accel && a.brake == b.brake && a.turn == b.turn && a.lean == b.lean &&
           a.lineOffset == b.lineOffset && a.routine == b.routine && a.routineTimer == b.routineTimer &&
           a.catchUpGroup == b.catchUpGroup && a.speedMultiplier == b.speedMultiplier &&
           a.accelMultiplier == b.accelMultiplier;
}

// An empty result means every rule held. The input may have any length, including none or one that
// ends inside a word.
std::string Run(const u8* data, size_t size) {
    std::vector<u8> bytes(data, data + size);
    // The buffer starts out full, with its write position at the end of the input, so a read that
    // goes too far shows up as readPos beyond writePos.
    ByteBuffer buffer{bytes.data(), u32(bytes.size()), u32(bytes.size()), 0, 0};
    Bike bike;
    AiController ai(&bike);
    ai.Reset();
    ai.Load(&buffer);
    if (buffer.readPos > buffer.writePos) return "a read passed the end of the state";
    if (std::string problem = Check(ai); !problem.empty()) return problem;
    u8 record[4 * AiController::kSavedWords];
    ByteBuffer again{record, sizeof record, 0, 0, 0};
    ai.Save(&again);
    // This must come before the second Load: record is uninitialised, and only a complete save of
    // 40 bytes makes all of it fit to read back.
    if (again.overflow || again.writePos != sizeof record) return "the state does not fill ten words";
    AiController back(&bike);
    back.Load(&again);
    if (!Same(ai, back)) return "a state saved again reads back otherwise";
    return {};
}

// Lays the words out one after another, four little-endian bytes each, so ten words make 40 bytes.
std::vector<u8> Words(std::initializer_list<u32> words) {
    std::vector<u8> out(words.size() * 4);
    size_t i = 0;
    for (u32 w : words) LeBytes::StoreU32(&out[4 * i++], w);
    return out;
}
// The float's bit pattern, not its value converted: F(0.5f) is 0x3F000000.
u32 F(f32 v) {
    u32 bits = 0;
    std::memcpy(&bits, &v, 4);
    return bits;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> cut = Words({F(0.5f), F(0.25f), F(-0.5f), F(0.1f), F(0.3f), 2, F(4.0f), 0, F(0.85f), F(0.85f)});
    // 40 bytes less 6 leaves 34: eight whole words and the first two bytes of the ninth.
    cut.resize(cut.size() - 6);
    // The not_finite seed mixes NaN and both infinities with finite values out of range, such as a
    // turn of 2 and a catch-up group of 0xFFFFFFF0, which is -16 when signed.
    return {
        {"saved", Words({F(0.5f), F(0.25f), F(-0.5f), F(0.1f), F(0.3f), 2, F(4.0f), 0, F(0.85f), F(0.85f)})},
        {"cut_inside_a_word", cut},
        {"not_finite", Words({0x7FC00000u, 0x7F800000u, F(2.0f), F(-9.0f), 0xFF800000u, 7, 0x7FC00000u, 0xFFFFFFF0u,
                              F(-1.0f), 0x7F800000u})},
        {"empty", {}},
    };
}

}  // namespace AiStateFuzz

#ifdef VELKOR_FUZZ_AI_STATE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(AiStateFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(AiStateFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("ai_state")) {
        EXPECT_EQ(AiStateFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    // Without this, a corpus folder that yields no files would pass with nothing checked; four is
    // the number of entries in Seeds.
    EXPECT_GE(replayed, 4);
}

TEST(AiStateFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("ai_state", AiStateFuzz::Seeds()); }

}  // namespace
