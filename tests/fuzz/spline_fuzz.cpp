// Fuzz target of the racing spline's readers and its cursors' saved state.
//
// Input: a kind byte, then a file. The kind's low four bits modulo 3 choose
// the file: 0 a ".spline" (read with the reverse-track cheat on when bit 4
// is set), 1 a ".spline_turns", 2 a ".spline_splits"; each is read after
// our writer's oval. Whatever is
// loaded is then used: cursors ride round every sample, look ahead for
// corners and take the wrapped delta, and a cursor loads the input's last 8
// bytes as its saved state and is updated from it. A refused file must
// leave the loaded spline as it was.
//
// Built with -DVELKOR_FUZZ_SPLINE and -fsanitize=fuzzer it is a libFuzzer
// target; the test below replays the corpus in tests/fuzz/corpus/spline/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_kinds.h"
#include "core/memory/byte_buffer.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/circuit/spline_files.h"
#include "track/cheats.h"
#include "track/spline.h"

namespace spline_fuzz {

// A program folder holding our oval, written once.
TempMounts& Folder() {
    static TempMounts* mounts = [] {
        auto* m = KeptTempMounts("fuzz_spline");
        std::string error;
        Circuit::WriteSplineFiles(Circuit::OvalPlan(), m->Data().string(), &error);
        return m;
    }();
    return *mounts;
}

struct Outcome {
    bool loaded = false;
    i32 count = 0;
};

// Rides round the loaded spline and back; at most 2,000 samples.
void UseSpline(const u8* state, size_t stateSize) {
    const i32 n = std::min(Spline::count, 2000);
    BikeSplinePos cursor;
    for (i32 i = 0; i < n; ++i) {
        u8 jumped = 0;
        Spline::FindNearest(cursor, Spline::samples[i].linePoint, true, false, &jumped);
        Spline::CornerSpeedAhead(cursor, 0);
        Spline::WrappedDelta(cursor, u16(i * 97));
        SplinePos placed;
        placed.Set(Spline::samples[(i * 7) % n].centre, i % 2 == 0);
    }
    u8 bytes[8] = {};
    std::copy(state, state + std::min<size_t>(stateSize, sizeof bytes), bytes);
    ByteBuffer buffer{bytes, sizeof bytes, u32(std::min<size_t>(stateSize, sizeof bytes))};
    BikeSplinePos loaded;
    loaded.LoadState(&buffer);
    if (Spline::count > 0) Spline::FindNearest(loaded, Spline::samples[0].centre, true, false, nullptr);
    for (i32 i = 0; i < 4; ++i) Spline::TurnAt(i);
}

Outcome FuzzOne(const u8* data, size_t size) {
    TempMounts& folder = Folder();
    Outcome outcome;
    if (size < 1) return outcome;
    const u32 kind = (data[0] & 0x0F) % 3;
    const bool reverse = (data[0] & 0x10) != 0;
    static const char* const kExtensions[] = {"spline", "spline_turns", "spline_splits"};
    folder.Put(std::string("pcdata/fuzz/fuzz.") + kExtensions[kind],
               std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    Mem::MainContext().Push(0);
    Circuit::LoadSpline("oval", Vec3(), "data(noassert)|");
    const SplineSample* samplesBefore = Spline::samples;
    const SplineTurn* turnsBefore = Spline::turns;
    const u32 splitsBefore = Spline::splitCount;
    const bool reverseBefore = Cheats::initReverseTrack.Get();
    Cheats::initReverseTrack.Set(reverse);
    {
        FileReader reader;
        reader.Open((std::string("data(noassert)|fuzz/fuzz.") + kExtensions[kind]).c_str(), 1);
        outcome.loaded = kind == 0   ? Spline::Load(reader)
                         : kind == 1 ? Spline::LoadTurns(reader)
                                     : Spline::LoadSplits(reader);
    }
    Cheats::initReverseTrack.Set(reverseBefore);
    if (!outcome.loaded &&
        (Spline::samples != samplesBefore || Spline::turns != turnsBefore || Spline::splitCount != splitsBefore)) {
        __builtin_trap();
    }
    outcome.count = Spline::count;
    UseSpline(data + std::max<size_t>(size, 8) - 8, std::min<size_t>(size, 8));
    Mem::MainContext().Pop();
    return outcome;
}

TEST(SplineFuzz, TheCorpusLoadsAndRidesWithoutReadingOutsideIt) {
    int files = 0, splines = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("spline")) {
        const Outcome outcome = FuzzOne(bytes.data(), bytes.size());
        if (outcome.loaded && (bytes[0] & 0x0F) % 3 == 0) ++splines;
        ++files;
    }
    EXPECT_GE(files, 12);
    EXPECT_GE(splines, 3);
    EXPECT_EQ(Spline::count, 0) << "each input's spline went with its memory level";
}

}  // namespace spline_fuzz

#ifdef VELKOR_FUZZ_SPLINE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    spline_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
