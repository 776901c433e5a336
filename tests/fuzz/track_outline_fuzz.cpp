// Fuzz target of the circuit outline's reader and its drawing walk.
//
// Input: a step byte, then a ".spline" file. The file is read as the
// frontend reads a circuit's outline (FrontendTracks::LoadOne), then into an
// outline keeping every (step % 8 + 1)-th sample; a refused file must leave
// the outline empty; a loaded one is placed point by point (mirrored and
// turned) and walked over ranges taken from the input's last bytes, every
// index inside the outline and no walk longer than the vertex cap.
//
// Built with -DVELKOR_FUZZ_TRACK_OUTLINE and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays tests/fuzz/corpus/track_outline/.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "frontend/frontend_tracks.h"
#include "track/track_outline.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace track_outline_fuzz {

TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_track_outline");
    return *mounts;
}

struct Outcome {
    bool loaded = false;
    i32 count = 0;
};

// Reads the outline at the step and walks it; called inside a memory level,
// which the outline and the reader are gone before.
Outcome ReadAndWalk(const u8* data, size_t size, i32 step) {
    Outcome outcome;
    TrackOutline outline;
    {
        FileReader reader("data(noassert)|tracks/f/f.spline", 1);
        if (reader.IsOpen() && reader.Stream()) outcome.loaded = TrackOutline::Load(outline, *reader.Stream(), step);
    }
    if (!outcome.loaded && (outline.count != 0 || outline.points)) __builtin_trap();
    outcome.count = outline.count;
    if (!outcome.loaded) return outcome;
    if (outline.count < 2 || !(outline.scale > 0.0f)) __builtin_trap();
    for (i32 i = 0; i < outline.count; ++i) {
        TrackOutline::Place(outline, i, Vec2{0.5f, 0.4f}, 0.3f, 0.4f, TrackOutline::kMirrored);
    }
    static i32 walk[TrackOutline::kMaxVertices];
    const i32 first = size > 2 ? i32(data[size - 2]) * 7 - 100 : 0;
    const i32 last = size > 1 ? i32(data[size - 1]) * 5 - 50 : 0;
    const i32 n = TrackOutline::Walk(outline, first, last, walk);
    if (n < 2 || n > TrackOutline::kMaxVertices) __builtin_trap();
    for (i32 i = 0; i < n; ++i) {
        if (walk[i] < 0 || walk[i] >= outline.count) __builtin_trap();
    }
    return outcome;
}

Outcome FuzzOne(const u8* data, size_t size) {
    if (size < 1) return Outcome{};
    TempMounts& folder = Folder();
    folder.MakeCurrent();
    const i32 step = i32(data[0] % 8) + 1;
    folder.Put("pcdata/tracks/f/f.spline", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    Mem::MainContext().Push(0);
    {
        // As the frontend reads a circuit's outline, at its own step.
        TrackOutline game;
        const bool loaded = FrontendTracks::LoadOne("f", game, "data(noassert)|", 1);
        if (!loaded && (game.count != 0 || game.points)) __builtin_trap();
        if (loaded && (game.count < 2 || !(game.scale > 0.0f))) __builtin_trap();
    }
    const Outcome outcome = ReadAndWalk(data, size, step);
    Mem::MainContext().Pop();
    return outcome;
}

TEST(TrackOutlineFuzz, TheCorpusReadsAndWalksInsideTheOutline) {
    int files = 0, loaded = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("track_outline")) {
        if (FuzzOne(bytes.data(), bytes.size()).loaded) ++loaded;
        ++files;
    }
    EXPECT_GE(files, 5);
    EXPECT_GE(loaded, 2);
}

}  // namespace track_outline_fuzz

#ifdef VELKOR_FUZZ_TRACK_OUTLINE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    track_outline_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
