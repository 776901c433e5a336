// The computer riders' catch-up: twenty computer riders on a generated
// circuit of the sample data, made and placed as a race start makes them
// and raced; each step the catch-up's update (every rider's two
// multipliers from the race order) is timed beside the twenty controllers'
// updates of the same step (on copies, so the race runs as it would), in
// microseconds per step, as a ratio (aim: a small fraction of them).
#include <cstdio>
#include <string>

#include "bench/race_bench.h"
#include "physics/collision_world.h"
#include "platform/time.h"
#include "race/state/race_clock.h"
#include "racers/ai_catchup.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace {

constexpr int kWarmUp = 600;
constexpr int kSteps = 3000;
using RaceBench::kStep;
using RaceBench::Microseconds;

}  // namespace

int main() {
    RaceSim::Options options;
    if (!RaceBench::StartTwentyBikes("bench_ai_catchup", &options)) return 1;
    i64 catchup = 0, controllers = 0;
    for (int s = 0; s < kWarmUp + kSteps; ++s) {
        Bikes::ClearForces();
        Bikes::ApplyControls();
        CollisionWorld::Step(kStep);
        Bikes::UpdateAll();
        const i64 t0 = Plat::PerfCounter();
        AiCatchup::Update();
        const i64 t1 = Plat::PerfCounter();
        // The same updates again on copies of the controllers.
        const i64 copies = RaceBench::TimeControllerCopies();
        ++RaceClock::frame;
        if (s < kWarmUp) continue;
        catchup += t1 - t0;
        controllers += copies;
    }
    const f64 ours = Microseconds(catchup) / kSteps;
    const f64 peer = Microseconds(controllers) / kSteps;
    std::printf("%s: %d computer riders, %d steps\n", options.track.c_str(), Bikes::count, kSteps);
    std::printf("catch-up update:    %8.2f us per step\n", ours);
    std::printf("twenty controllers: %8.2f us per step\n", peer);
    std::printf("catch-up / controllers: %.4f\n", ours / peer);
    RaceSim::Finish();
    return 0;
}
