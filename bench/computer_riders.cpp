// Computer riders: twenty bikes on a generated circuit of the sample data,
// made and placed as a race start makes them and raced by their computer
// riders; each step the twenty controllers' updates are timed (on copies,
// so the race itself runs as it would), in microseconds per step (aim: the
// twenty under 200), beside the physics world's step of the same bikes in
// the same run, as a ratio.
#include <cstdio>
#include <string>

#include "physics/collision_world.h"
#include "platform/time.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "bench/race_bench.h"

namespace {

constexpr int kWarmUp = 600;
constexpr int kSteps = 3000;
using RaceBench::kStep;
using RaceBench::Microseconds;

}  // namespace

int main() {
    RaceSim::Options options;
    if (!RaceBench::StartTwentyBikes("bench_computer_riders", &options)) return 1;
    i64 controllers = 0, physics = 0;
    for (int s = 0; s < kWarmUp + kSteps; ++s) {
        Bikes::ClearForces();
        Bikes::ApplyControls();
        const i64 t0 = Plat::PerfCounter();
        CollisionWorld::Step(kStep);
        const i64 t1 = Plat::PerfCounter();
        Bikes::UpdateAll();
        // The same updates again on copies of the controllers.
        const i64 copies = RaceBench::TimeControllerCopies();
        ++RaceClock::frame;
        if (s < kWarmUp) continue;
        controllers += copies;
        physics += t1 - t0;
    }
    const f64 ours = Microseconds(controllers) / kSteps;
    const f64 peer = Microseconds(physics) / kSteps;
    std::printf("%s: %d computer riders, %d steps\n", options.track.c_str(), Bikes::count, kSteps);
    std::printf("twenty controllers: %8.1f us per step (aim: under 200)\n", ours);
    std::printf("physics world step: %8.1f us per step\n", peer);
    std::printf("controllers / physics: %.3f\n", ours / peer);
    RaceSim::Finish();
    return 0;
}
