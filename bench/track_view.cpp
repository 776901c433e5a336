// Frame time of a whole track view at 640x480 on the OpenGL backend: a
// generated circuit of the sample data loaded as a race loads it, drawn
// from a chase camera on the grid through the sectors' level of detail, the
// sky and the track's passes. Beside it, in the same run, a frame that only
// clears and presents, the least a frame costs. Run it with
// LP_NUM_THREADS=2 to keep llvmpipe to two threads; the goal of a race
// frame is 60 frames a second (16.7 ms).
#include <cstdio>

#include "platform/time.h"
#include "tools/trackview/track_shots.h"

namespace {

f64 Milliseconds(i64 ticks) { return 1000.0 * f64(ticks) / f64(Plat::PerfFrequency()); }

}  // namespace

int main() {
    constexpr u32 kWidth = 640, kHeight = 480;
    std::string why;
    if (!TrackShots::Start(VELKOR_BINARY_DIR, kWidth, kHeight, &why)) {
        std::printf("track view: %s\n", why.c_str());
        return 0;
    }
    constexpr i32 kRow = 0;
    if (!TrackShots::LoadCircuit(kRow, 0)) {
        std::printf("track view: circuit %d does not load\n", kRow);
        return 1;
    }
    const TrackShots::Shot chase = TrackShots::Chase();
    constexpr int kFrames = 40;
    for (int i = 0; i < 3; ++i) TrackShots::DrawFrame(chase);  // the programs are made
    i64 start = Plat::PerfCounter();
    for (int i = 0; i < kFrames; ++i) TrackShots::DrawFrame(chase);
    const f64 track = Milliseconds(Plat::PerfCounter() - start) / kFrames;
    for (int i = 0; i < 3; ++i) TrackShots::ClearFrame();
    start = Plat::PerfCounter();
    for (int i = 0; i < kFrames; ++i) TrackShots::ClearFrame();
    const f64 clear = Milliseconds(Plat::PerfCounter() - start) / kFrames;
    TrackShots::EndCircuit();

    std::printf("track view of circuit %d, sunny, chase camera, %ux%u (OpenGL backend)\n", kRow, kWidth, kHeight);
    std::printf("  level of detail, sky and passes: %8.2f ms a frame (%.0f a second; goal 60)\n", track,
                1000.0 / track);
    std::printf("  clear and present alone:         %8.2f ms a frame\n", clear);
    std::printf("  ratio (track view / clear):      %8.2f\n", track / clear);
    return 0;
}
