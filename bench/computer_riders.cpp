// Computer riders: twenty bikes on a generated circuit of the sample data,
// made and placed as a race start makes them and raced by their computer
// riders; each step the twenty controllers' updates are timed (on copies,
// so the race itself runs as it would), in microseconds per step (aim: the
// twenty under 200), beside the physics world's step of the same bikes in
// the same run, as a ratio.
#include <cstdio>
#include <string>

#include "core/input/pads.h"
#include "physics/collision_world.h"
#include "platform/time.h"
#include "race/race_clock.h"
#include "racers/ai/ai_controller.h"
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
        AiController copies[Bikes::kMax] = {
            AiController(nullptr), AiController(nullptr), AiController(nullptr), AiController(nullptr),
            AiController(nullptr), AiController(nullptr), AiController(nullptr), AiController(nullptr),
            AiController(nullptr), AiController(nullptr), AiController(nullptr), AiController(nullptr),
            AiController(nullptr), AiController(nullptr), AiController(nullptr), AiController(nullptr),
            AiController(nullptr), AiController(nullptr), AiController(nullptr), AiController(nullptr),
        };
        i32 n = 0;
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (Bikes::table[i] && Bikes::table[i]->ai) copies[n++] = *Bikes::table[i]->ai;
        }
        PadState pad;
        const i64 t2 = Plat::PerfCounter();
        for (i32 i = 0; i < n; ++i) copies[i].Update(&pad);
        const i64 t3 = Plat::PerfCounter();
        ++RaceClock::frame;
        if (s < kWarmUp) continue;
        controllers += t3 - t2;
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
