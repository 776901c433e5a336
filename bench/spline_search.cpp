// Spline search: the per-step cursor update (Spline::FindNearest) on the
// generated 1,000-sample loop, searching the window of five segments round
// the cursor's last one, beside the whole-spline search it falls back to,
// over the same ride round the lap (a point every 0.37 samples, weaving
// across the track). Aim: at most 0.3 us a windowed call and at least 50
// times faster than the whole-spline search.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/files/file_system.h"
#include "tools/circuit/spline_builder.h"
#include "tools/circuit/spline_files.h"
#include "track/spline.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double microseconds = 0;  // a call
    i32 segmentSum = 0;       // keeps the calls from being optimised away
};

Run Ride(const std::vector<Vec3>& path, bool useHint, int rounds) {
    BikeSplinePos cursor;
    Spline::FindNearest(cursor, path[0], true, true, nullptr);
    Run run;
    const Clock::time_point start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (const Vec3& p : path) {
            Spline::FindNearest(cursor, p, useHint, true, nullptr);
            run.segmentSum += cursor.segment;
        }
    }
    run.microseconds =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (double(rounds) * path.size());
    return run;
}

}  // namespace

int main() {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    const Circuit::SplinePlan plan = Circuit::LoopPlan();
    if (!Circuit::LoadSpline("loop", plan.samples[0].centre, "data(noassert)|")) {
        std::fprintf(stderr, "bench_spline_search: cannot read %s/pcdata/tracks/loop/\n", VELKOR_BINARY_DIR);
        return 1;
    }
    std::vector<Vec3> path;
    for (f32 at = 0.5f; at < f32(Spline::count); at += 0.37f) {
        path.push_back(Circuit::PointOnLoadedSpline(at, 5.0f * std::sin(at * 0.05f)));
    }

    // Both searches place every point of the ride on the same segment.
    BikeSplinePos windowed, whole;
    int differ = 0;
    for (const Vec3& p : path) {
        Spline::FindNearest(windowed, p, true, true, nullptr);
        Spline::FindNearest(whole, p, false, true, nullptr);
        differ += windowed.segment != whole.segment;
    }

    Ride(path, true, 20);  // warm up
    const Run window = Ride(path, true, 400);
    const Run full = Ride(path, false, 4);
    std::printf("spline of %d samples, ride of %zu points a lap (%d placed differently)\n", Spline::count, path.size(),
                differ);
    std::printf("windowed search:     %8.4f us a call\n", window.microseconds);
    std::printf("whole-spline search: %8.4f us a call\n", full.microseconds);
    std::printf("ratio: the window is %.0f times faster (aim: at least 50; at most 0.3 us a call)\n",
                full.microseconds / window.microseconds);
    return (window.segmentSum ^ full.segmentSum) == 42 ? 2 : 0;
}
