// Race effects: twenty bikes on a generated circuit of the sample data; per
// step the tyre marks' share (every bike's wheels judged, every active
// trail laid) and particles born (2,000 a step over the six types, the
// emitters' counts turned into slots and vertices written), beside the
// physics world's step of the same bikes in the same run, as ratios.
#include <cstdio>
#include <string>
#include <vector>

#include "core/tweak/tweak_var.h"
#include "physics/collision_world.h"
#include "platform/time.h"
#include "race/state/race_clock.h"
#include "racers/bikes.h"
#include "track/effects/particles.h"
#include "track/effects/skids.h"
#include "bench/race_bench.h"

namespace {

constexpr int kWarmUp = 120;
constexpr int kSteps = 600;
constexpr int kParticlesPerStep = 2000;
using RaceBench::kStep;
using RaceBench::Microseconds;

// Particles of every type until kParticlesPerStep were born (the rings
// emptied whenever they fill); returns the ticks spent spawning.
i64 SpawnParticles(i32 frame, i32* born) {
    i64 ticks = 0;
    *born = 0;
    while (*born < kParticlesPerStep) {
        i32 round = 0;
        const i64 t0 = Plat::PerfCounter();
        for (i32 t = 0; t < Particles::kTypeCount && *born + round < kParticlesPerStep; ++t) {
            std::vector<Particles::EmitterSample> s(Particles::kEmitters);
            const i32 want = std::min(Particles::Slots(t) - 1, kParticlesPerStep - *born - round);
            for (i32 e = 0; e < 20; ++e) {
                s[size_t(e)].rate = f32(want) / 20.0f + 0.01f;
                s[size_t(e)].position = Vec3(f32(e), 0.5f, 0);
                s[size_t(e)].velocity = Vec3(0, 0, 0.5f);
            }
            round += Particles::SpawnForTest(t, s.data(), frame);
        }
        ticks += Plat::PerfCounter() - t0;
        *born += round;
        Particles::ClearRings();
        if (round == 0) break;
    }
    return ticks;
}

}  // namespace

int main() {
    RaceSim::Options options;
    if (!RaceBench::StartTwentyBikes("bench_race_effects", &options)) return 1;
    if (auto* cameras = dynamic_cast<TweakInt*>(TweakRegistry::Find("camera/num_cameras"))) cameras->Set(1);
    Particles::Load();
    if (!Particles::Enabled()) {
        std::fprintf(stderr, "bench_race_effects: particles could not be loaded\n");
        return 1;
    }
    i64 skids = 0, particles = 0, physics = 0;
    i64 born = 0;
    for (int s = 0; s < kWarmUp + kSteps; ++s) {
        Bikes::ClearForces();
        Bikes::ApplyControls();
        const i64 t1 = Plat::PerfCounter();
        CollisionWorld::Step(kStep);
        const i64 t2 = Plat::PerfCounter();
        Bikes::UpdateAll();
        // The bikes' update judged the wheels already; once more here, timed.
        const i64 t3 = Plat::PerfCounter();
        for (i32 i = 0; i < Bikes::count; ++i) Skids::UpdateBike(Bikes::table[i]);
        Skids::Update();
        const i64 t4 = Plat::PerfCounter();
        i32 n = 0;
        const i64 spawn = SpawnParticles(RaceClock::frame, &n);
        ++RaceClock::frame;
        if (s < kWarmUp) continue;
        physics += t2 - t1;
        skids += t4 - t3;
        particles += spawn;
        born += n;
    }
    const f64 peer = Microseconds(physics) / kSteps;
    const f64 marks = Microseconds(skids) / kSteps;
    const f64 sparks = Microseconds(particles) / kSteps;
    std::printf("%s: %d bikes, %d steps, %d skid trails in use at the end, %.0f particles a step\n",
                options.track.c_str(), Bikes::count, kSteps, Skids::ActiveCount(), f64(born) / kSteps);
    std::printf("skid marks (40 wheels):  %8.1f us per step\n", marks);
    std::printf("particles born:          %8.1f us per step\n", sparks);
    std::printf("physics world step:      %8.1f us per step\n", peer);
    std::printf("skid marks / physics: %.3f\n", marks / peer);
    std::printf("particles / physics:  %.3f\n", sparks / peer);
    RaceSim::Finish();
    return 0;
}
