// Spline walk: reads the generated loop's spline ("pcdata/tracks/loop/")
// through the game's file system and moves a bike's spline cursor along a
// scripted path: forwards over the start line, back over it, forwards again,
// a long jump and a drift across the track. Each line shows the cursor's
// segment, lap counter, highest lap and lap fraction (from the start line).
//   velkor_spline_walk [circuit]        (default: loop)
// Exit code 0 when the cursor tracked every step and the laps came out as
// scripted.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/file_system.h"
#include "tools/circuit/spline_builder.h"
#include "tools/circuit/spline_files.h"
#include "track/spline.h"

namespace {

struct Leg {
    const char* what;
    f32 from, to;  // samples from the start line
    f32 step;      // samples a step
    f32 side;      // metres off the centre line at the end of the leg
};

}  // namespace

int main(int argc, char** argv) {
    const std::string circuit = argc > 1 ? argv[1] : "loop";
    FileSystem::Start();
    const Circuit::SplinePlan plan = circuit == "oval" ? Circuit::OvalPlan() : Circuit::LoopPlan();
    if (!Circuit::LoadSpline(circuit.c_str(), plan.samples[0].centre, "data(noassert)|")) {
        std::fprintf(stderr, "velkor_spline_walk: cannot read the spline of \"%s\" below %spcdata/\n", circuit.c_str(),
                     FileSystem::ProgramFolder());
        return 1;
    }
    const f32 n = f32(Spline::count);
    std::printf("circuit %s: %d samples, lap %.1f m, %u turns, %u splits\n", circuit.c_str(), Spline::count,
                Spline::lapLength, Spline::turnCount, Spline::splitCount);

    // Lap counter and highest lap expected at the end of each leg.
    const Leg legs[] = {
        {"forwards to just before the line", 0.5f, n - 2, 2.0f, 0},
        {"forwards over the line", n - 2, n + 10, 0.5f, 2},
        {"backwards over the line", n + 10, n - 6, -0.5f, -2},
        {"forwards over the line again", n - 6, n + 20, 0.5f, 0},
        {"on round the second lap", n + 20, 2 * n - 45, 2.0f, 4},
        {"a 250 m jump over the line", 2 * n - 45, 2 * n + 5, 50.0f, 0},
        {"drift to the positive edge", 2 * n + 5, 2 * n + 40, 1.0f, 5.5f},
    };
    const int expectedLaps[][2] = {{0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 2}};

    BikeSplinePos cursor;
    int failures = 0;
    f32 side = 0;
    for (size_t l = 0; l < sizeof legs / sizeof legs[0]; ++l) {
        const Leg& leg = legs[l];
        std::printf("-- %s\n", leg.what);
        const int steps = int((leg.to - leg.from) / leg.step + 0.5f);
        const f32 startSide = side;
        for (int k = 0; k <= steps; ++k) {
            const f32 at = leg.from + leg.step * f32(k);
            side = startSide + (leg.side - startSide) * f32(k) / f32(steps > 0 ? steps : 1);
            const i16 highestBefore = cursor.highestLap;
            u8 jumped = 0;
            const u8 tracked = Spline::FindNearest(cursor, Circuit::PointOnLoadedSpline(at, side), true, true, &jumped);
            const bool placedBefore = !(l == 0 && k == 0);
            if (!tracked && placedBefore) ++failures;
            const f32 fraction = f32(u16(cursor.lapPosition - Spline::startLinePosition)) / 65536.0f;
            const bool event = cursor.highestLap != highestBefore || jumped || k == steps || k % 20 == 0;
            if (event) {
                std::printf("segment %4d  lap %d  highest %d  fraction %.4f  lateral %+.2f%s%s%s\n", cursor.segment,
                            cursor.lapCounter, cursor.highestLap, fraction, cursor.lateral,
                            tracked ? "" : "  (not tracked)", cursor.highestLap != highestBefore ? "  new lap" : "",
                            jumped ? "  crossed on a jump" : "");
            }
        }
        if (cursor.lapCounter != expectedLaps[l][0] || cursor.highestLap != expectedLaps[l][1]) {
            std::printf("   expected lap %d, highest %d\n", expectedLaps[l][0], expectedLaps[l][1]);
            ++failures;
        }
    }
    std::printf("%s\n", failures ? "FAILED" : "ok");
    return failures ? 1 : 0;
}
