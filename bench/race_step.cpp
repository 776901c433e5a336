// The race step: twenty computer riders on a generated circuit of the
// sample data, no drawing. The race mode's whole step (the flow, the
// physics, bikes, slipstream, riders, effects, cameras, overlays, clock) in
// steps per second and as a multiple of real time (aim: at least 200), beside
// the same race with its riders drawn (their whole poses built, though
// nothing draws here) and the bare step the race program used to run
// (forces, controls, the physics world's step, the bikes' update) over the
// same race in the same run, as ratios. The machine is shared: each is
// measured in three rounds, a fresh race each, alternating, and the best
// round of each counts. With --steps N it races the undrawn race alone for
// N steps after the warm-up and prints nothing else, for a profiler.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/shell/main_loop.h"
#include "physics/collision_world.h"
#include "platform/time.h"
#include "race/race_clock.h"
#include "race/race_mode.h"
#include "racers/bikes.h"
#include "bench/race_bench.h"

namespace {

constexpr int kWarmUp = 300;
constexpr int kSteps = 2000;
constexpr int kRounds = 3;

// The old bare step, on the race as it stands.
void BareStep() {
    Bikes::ClearForces();
    Bikes::ApplyControls();
    CollisionWorld::Step(RaceBench::kStep);
    Bikes::UpdateAll();
    ++RaceClock::frame;
}

// Steps per second of n steps of fn.
template <typename F>
f64 Rate(int n, F fn) {
    const i64 t0 = Plat::PerfCounter();
    for (int s = 0; s < n; ++s) fn();
    const i64 t1 = Plat::PerfCounter();
    return f64(n) * f64(Plat::PerfFrequency()) / f64(t1 - t0);
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing draws the riders in the race measured; the same race with its
    // riders drawn (their whole poses built) beside it.
    RaceSim::Options options, drawnOptions;
    options.ridersDrawn = false;
    auto raceStep = [] {
        ++MainLoop::stepCount;
        RaceMode::Update();
    };
    if (argc == 3 && std::strcmp(argv[1], "--steps") == 0) {
        const int steps = std::atoi(argv[2]);
        if (steps <= 0) {
            std::fprintf(stderr, "bench_race_step: --steps wants a positive count\n");
            return 1;
        }
        if (!RaceBench::StartTwentyBikes("bench_race_step", &options)) return 1;
        for (int s = 0; s < kWarmUp; ++s) raceStep();
        const f64 rate = Rate(steps, raceStep);
        RaceSim::Finish();
        std::printf("race step: %d steps, %.0f steps/s\n", steps, rate);
        return 0;
    }
    f64 race = 0.0, drawn = 0.0, bare = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        if (!RaceBench::StartTwentyBikes("bench_race_step", &options)) return 1;
        for (int s = 0; s < kWarmUp; ++s) raceStep();
        race = std::max(race, Rate(kSteps, raceStep));
        RaceSim::Finish();
        if (!RaceBench::StartTwentyBikes("bench_race_step", &drawnOptions)) return 1;
        for (int s = 0; s < kWarmUp; ++s) raceStep();
        drawn = std::max(drawn, Rate(kSteps, raceStep));
        RaceSim::Finish();
        if (!RaceBench::StartTwentyBikes("bench_race_step", &options)) return 1;
        for (int s = 0; s < kWarmUp; ++s) BareStep();
        bare = std::max(bare, Rate(kSteps, BareStep));
        RaceSim::Finish();
    }
    std::printf("%s: 20 computer riders, best of %d rounds of %d steps, no drawing\n", options.track.c_str(), kRounds,
                kSteps);
    std::printf("race step:  %8.0f steps/s (%.1fx real time; aim: at least 200x)\n", race, race / 60.0);
    std::printf("riders drawn: %6.0f steps/s (%.1fx real time; whole poses)\n", drawn, drawn / 60.0);
    std::printf("bare step:  %8.0f steps/s (%.1fx real time)\n", bare, bare / 60.0);
    std::printf("race / riders drawn: %.3f\n", race / drawn);
    std::printf("race / bare: %.3f\n", race / bare);
    return 0;
}
