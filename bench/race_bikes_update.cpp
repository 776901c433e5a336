// Race bikes: twenty bikes on a generated circuit of the sample data, made
// and placed as a race start makes them and ridden by the race program's
// spline rider: the bikes' own share of a race step (clearing the forces,
// the controls into the bodies, and the update after the physics: pose,
// spline cursor and laps, recovery, damage, surfaces, zones, the computer
// riders' controls, lap timer, race order), in microseconds per step (aim: under 50), beside the physics
// world's step of the same bikes in the same run, as a ratio.
#include <cstdio>
#include <string>

#include "physics/collision_world.h"
#include "platform/time.h"
#include "race/state/race_clock.h"
#include "racers/bikes.h"
#include "bench/race_bench.h"

namespace {

constexpr int kWarmUp = 120;
constexpr int kSteps = 1200;
using RaceBench::kStep;
using RaceBench::Microseconds;

}  // namespace

int main() {
    RaceSim::Options options;
    if (!RaceBench::StartTwentyBikes("bench_race_bikes_update", &options)) return 1;
    i64 bikes = 0, physics = 0;
    for (int s = 0; s < kWarmUp + kSteps; ++s) {
        const i64 t0 = Plat::PerfCounter();
        Bikes::ClearForces();
        Bikes::ApplyControls();
        const i64 t1 = Plat::PerfCounter();
        CollisionWorld::Step(kStep);
        const i64 t2 = Plat::PerfCounter();
        Bikes::UpdateAll();
        const i64 t3 = Plat::PerfCounter();
        ++RaceClock::frame;
        if (s < kWarmUp) continue;
        bikes += (t1 - t0) + (t3 - t2);
        physics += t2 - t1;
    }
    const f64 ours = Microseconds(bikes) / kSteps;
    const f64 peer = Microseconds(physics) / kSteps;
    std::printf("%s: %d bikes, %d steps\n", options.track.c_str(), Bikes::count, kSteps);
    std::printf("bikes' update:      %8.1f us per step (aim: under 50)\n", ours);
    std::printf("physics world step: %8.1f us per step\n", peer);
    std::printf("update / physics: %.3f\n", ours / peer);
    RaceSim::Finish();
    return 0;
}
