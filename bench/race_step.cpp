// The race step: twenty computer riders on a generated circuit of the
// sample data, no drawing. The race mode's whole step (the flow, the
// physics, bikes, slipstream, riders, effects, cameras, overlays, clock) in
// steps per second and as a multiple of real time (aim: at least 200), beside
// the same race with its riders drawn (their whole poses built, though
// nothing draws here) and the bare step the race program used to run
// (forces, controls, the physics world's step, the bikes' update) over the
// same race in the same run, as ratios. The machine is shared: each is
// measured in three rounds, a fresh race each, alternating, and the best
// round of each counts; beside the clock's rates the same by processor
// time (every thread), the steadier on a shared machine. "--steps N" races the undrawn race alone, N steps
// after the warm-up, once: the run an instruction-counting profiler watches
// (valgrind --tool=callgrind --toggle-collect='*Rate<*' counts the N steps).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/shell/main_loop.h"
#include "physics/collision_world.h"
#include "platform/time.h"
#include "race/state/race_clock.h"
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

// Steps per second of n steps of fn (kept out of line, so that a profiler
// can count it alone), by the clock and by processor time.
struct Steps {
    f64 perSecond = 0.0;
    f64 perProcessorSecond = 0.0;
};

template <typename F>
[[gnu::noinline]] Steps Rate(int n, F fn) {
    const i64 c0 = Plat::ProcessorTime();
    const i64 t0 = Plat::PerfCounter();
    for (int s = 0; s < n; ++s) fn();
    const i64 t1 = Plat::PerfCounter();
    const i64 c1 = Plat::ProcessorTime();
    const f64 steps = f64(n) * f64(Plat::PerfFrequency());
    return {steps / f64(t1 - t0), steps / f64(std::max<i64>(c1 - c0, 1))};
}

// The best of two rounds' figures, each on its own.
Steps Best(const Steps& a, const Steps& b) {
    return {std::max(a.perSecond, b.perSecond), std::max(a.perProcessorSecond, b.perProcessorSecond)};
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
        if (!RaceBench::StartTwentyBikes("bench_race_step", &options)) return 1;
        for (int s = 0; s < kWarmUp; ++s) raceStep();
        const Steps rate = Rate(steps, raceStep);
        RaceSim::Finish();
        std::printf("race step: %8.0f steps/s over %d steps (by processor time %.0f)\n", rate.perSecond, steps,
                    rate.perProcessorSecond);
        return 0;
    }
    Steps race, drawn, bare;
    for (int round = 0; round < kRounds; ++round) {
        if (!RaceBench::StartTwentyBikes("bench_race_step", &options)) return 1;
        for (int s = 0; s < kWarmUp; ++s) raceStep();
        race = Best(race, Rate(kSteps, raceStep));
        RaceSim::Finish();
        if (!RaceBench::StartTwentyBikes("bench_race_step", &drawnOptions)) return 1;
        for (int s = 0; s < kWarmUp; ++s) raceStep();
        drawn = Best(drawn, Rate(kSteps, raceStep));
        RaceSim::Finish();
        if (!RaceBench::StartTwentyBikes("bench_race_step", &options)) return 1;
        for (int s = 0; s < kWarmUp; ++s) BareStep();
        bare = Best(bare, Rate(kSteps, BareStep));
        RaceSim::Finish();
    }
    std::printf("%s: 20 computer riders, best of %d rounds of %d steps, no drawing\n", options.track.c_str(), kRounds,
                kSteps);
    const auto line = [](const char* name, const Steps& s, const char* note) {
        std::printf("%-13s %6.0f steps/s (%.1fx real time%s); by processor time %6.0f (%.1fx)\n", name, s.perSecond,
                    s.perSecond / 60.0, note, s.perProcessorSecond, s.perProcessorSecond / 60.0);
    };
    line("race step:", race, "; aim: at least 200x");
    line("riders drawn:", drawn, "; whole poses");
    line("bare step:", bare, "");
    std::printf("race / riders drawn: %.3f (by processor time %.3f)\n", race.perSecond / drawn.perSecond,
                race.perProcessorSecond / drawn.perProcessorSecond);
    std::printf("race / bare: %.3f (by processor time %.3f)\n", race.perSecond / bare.perSecond,
                race.perProcessorSecond / bare.perProcessorSecond);
    return 0;
}
