// The picture effects in a race frame: one 640 x 480 race view composed
// through the pop video, mosaic and kaleidoscope cheats beside the plain
// copy of the same picture, and the road's speed blur (its target redrawn
// every frame) beside the same view with the blur switched off. Drawn by
// the GL backend (run with LP_NUM_THREADS=2 on the software rasteriser),
// each frame whole and the two ways alternating over the same still race.
// Medians, as ratios.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/render_frame.h"
#include "platform/time.h"
#include "race/race_clock.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_options.h"

namespace {

constexpr int kSteps = 120;
constexpr int kFrames = 30;

f64 Ms(i64 ticks) { return f64(ticks) * 1e3 / f64(Plat::PerfFrequency()); }

i64 Median(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Switch(const char* path, bool on) {
    if (auto* e = dynamic_cast<TweakEnum*>(TweakRegistry::Find(path))) e->Set(on ? 1u : 0u);
}

// The median frame with the switch on and off, alternating.
void Compare(const char* label, const char* path) {
    for (int i = 0; i < 4; ++i) {
        Switch(path, i % 2 == 0);
        Render::RenderFrame(true);
    }
    std::vector<i64> with, without;
    for (int i = 0; i < 2 * kFrames; ++i) {
        const bool on = i % 2 == 0;
        Switch(path, on);
        const i64 t0 = Plat::PerfCounter();
        Render::RenderFrame(true);
        (on ? with : without).push_back(Plat::PerfCounter() - t0);
    }
    Switch(path, false);
    const f64 a = Ms(Median(with)), b = Ms(Median(without));
    std::printf("%-13s frame %.2f ms, %s %.2f ms; ratio %.3f\n", label, a,
                std::string(path).find("detail_blur") != std::string::npos ? "without the blur" : "plain copy", b,
                b > 0 ? a / b : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main() {
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("VELKOR_AUDIO", "null", 0);
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    std::string why;
    if (!RaceSim::StartGame(&why)) {
        std::fprintf(stderr, "bench_picture_effects: %s\n", why.c_str());
        return 1;
    }
    RaceSim::Options options;
    options.bikes = 8;
    options.laps = 3;
    options.track = "circuit09_2002";
    options.phases = RaceSim::PhaseChoice::kNone;
    for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
        options.settings.push_back(std::string("track/aniso/") + pass + "=none");
    }
    options.settings.push_back("game/weather=0");
    options.settings.push_back("vmode/multisamples=special");
    if (!RaceSim::EnterRace(options, &why)) {
        std::fprintf(stderr, "bench_picture_effects: %s\n", why.c_str());
        return 1;
    }
    for (int s = 0; s < kSteps * 4 && (!RaceSim::InRace() || RaceClock::frame < kSteps); ++s) {
        if (!RaceSim::GameStep()) return 1;
    }
    if (!RaceSim::InRace()) {
        std::fprintf(stderr, "bench_picture_effects: no race to draw\n");
        return 1;
    }
    RaceSim::ChaseView();
    std::printf("bench_picture_effects: eight bikes, GL backend, 640 x 480, %d frames each way, medians\n", kFrames);
    Compare("pop video", "cheats/render/pop_video");
    Compare("mosaic", "cheats/render/mosaic");
    Compare("kaleidoscope", "cheats/render/kalidescope");
    // The blur's redraw: its switch on (the default) against off.
    if (auto* blur = dynamic_cast<TweakEnum*>(TweakRegistry::Find("display/detail_blur/on"))) {
        for (int i = 0; i < 4; ++i) Render::RenderFrame(true);
        std::vector<i64> with, without;
        for (int i = 0; i < 2 * kFrames; ++i) {
            const bool on = i % 2 == 0;
            blur->Set(on ? 1u : 0u);
            const i64 t0 = Plat::PerfCounter();
            Render::RenderFrame(true);
            (on ? with : without).push_back(Plat::PerfCounter() - t0);
        }
        blur->Set(1u);
        const f64 a = Ms(Median(with)), b = Ms(Median(without));
        std::printf("%-13s frame %.2f ms, without the redraw %.2f ms; ratio %.3f\n", "speed blur", a, b,
                    b > 0 ? a / b : 0.0);
    }
    RaceSim::StopGame();
    return 0;
}
