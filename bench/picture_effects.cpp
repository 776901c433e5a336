// The picture effects in a race frame: one 640 x 480 race view composed
// through the pop video, mosaic and kaleidoscope cheats beside the plain
// copy of the same picture, and the road's speed blur (its target redrawn
// every frame and sampled by the road) beside the same view with the sharp
// pattern, with the road's anisotropic filter off and on. Drawn by
// the GL backend (run with LP_NUM_THREADS=2 on the software rasteriser),
// each frame whole and the two ways alternating over the same still race.
// Medians, as ratios.
#include <cstdio>
#include <string>

#include "bench/race_view_bench.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "tools/racesim/game_driver.h"

namespace {

constexpr int kFrames = 30;

void Switch(const char* path, bool on) {
    if (auto* e = dynamic_cast<TweakEnum*>(TweakRegistry::Find(path))) e->Set(on ? 1u : 0u);
}

void Compare(const char* label, const char* path, const char* without) {
    const RaceViewBench::OnOff t = RaceViewBench::CompareFrames([path](bool on) { Switch(path, on); }, kFrames);
    std::printf("%-13s frame %.2f ms, %s %.2f ms; ratio %.3f\n", label, t.withMs, without, t.withoutMs, t.Ratio());
    std::fflush(stdout);
}

}  // namespace

int main() {
    if (!RaceViewBench::StartStillRace("bench_picture_effects", {"game/weather=sunny", "vmode/multisamples=special"})) {
        return 1;
    }
    std::printf("bench_picture_effects: eight bikes, GL backend, 640 x 480, %d frames each way, medians\n", kFrames);
    Compare("pop video", "cheats/render/pop_video", "plain copy");
    Switch("cheats/render/pop_video", false);
    Compare("mosaic", "cheats/render/mosaic", "plain copy");
    Switch("cheats/render/mosaic", false);
    Compare("kaleidoscope", "cheats/render/kalidescope", "plain copy");
    Switch("cheats/render/kalidescope", false);
    // The blur: its switch on (the target redrawn and sampled) against off
    // (the sharp pattern), with the road unfiltered and then filtered
    // anisotropically as the game's default has it.
    Compare("speed blur", "display/detail_blur/on", "sharp road");
    if (auto* road = dynamic_cast<TweakEnum*>(TweakRegistry::Find("track/aniso/road"))) road->Set(3u);
    Compare("blur, aniso", "display/detail_blur/on", "sharp road");
    RaceSim::StopGame();
    return 0;
}
