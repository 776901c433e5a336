// The weather's effects in a race frame: a rainy 640 x 480 race view with
// the wet road's reflection, the drops on the lens and the water trails,
// beside the same frame with them switched off; and a sunny view facing the
// sun with the flare and the second sun, beside it without. Drawn by the GL
// backend (run with LP_NUM_THREADS=2 on the software rasteriser), each
// frame whole and the two ways alternating over the same still race; each
// weather in a process of its own. Medians, and the effects' share.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/render_frame.h"
#include "platform/time.h"
#include "race/race_clock.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_options.h"

namespace {

constexpr int kSteps = 120;
constexpr int kFrames = 40;

f64 Ms(i64 ticks) { return f64(ticks) * 1e3 / f64(Plat::PerfFrequency()); }

i64 Median(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Switch(const std::vector<const char*>& paths, bool on) {
    for (const char* path : paths) {
        if (auto* b = dynamic_cast<TweakBool*>(TweakRegistry::Find(path))) b->Set(on);
    }
}

int Measure(bool rain) {
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("VELKOR_AUDIO", "null", 0);
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    std::string why;
    if (!RaceSim::StartGame(&why)) {
        std::fprintf(stderr, "bench_rain_view: %s\n", why.c_str());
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
    options.settings.push_back(rain ? "game/weather=2" : "game/weather=0");
    if (!RaceSim::EnterRace(options, &why)) {
        std::fprintf(stderr, "bench_rain_view: %s\n", why.c_str());
        return 1;
    }
    for (int s = 0; s < kSteps * 4 && (!RaceSim::InRace() || RaceClock::frame < kSteps); ++s) {
        if (!RaceSim::GameStep()) return 1;
    }
    if (!RaceSim::InRace()) {
        std::fprintf(stderr, "bench_rain_view: no race to draw\n");
        return 1;
    }
    RaceSim::ChaseView();
    if (!rain) RaceSim::FaceTheSun();
    const std::vector<const char*> effects =
        rain ? std::vector<const char*>{"display/reflection/draw", "display/droplets/draw", "watertrail/on"}
             : std::vector<const char*>{"sun/on"};
    for (int i = 0; i < 4; ++i) {
        Switch(effects, i % 2 == 0);
        Render::RenderFrame(true);
    }
    std::vector<i64> with, without;
    for (int i = 0; i < 2 * kFrames; ++i) {
        const bool on = i % 2 == 0;
        Switch(effects, on);
        const i64 t0 = Plat::PerfCounter();
        Render::RenderFrame(true);
        (on ? with : without).push_back(Plat::PerfCounter() - t0);
    }
    Switch(effects, true);
    const f64 a = Ms(Median(with)), b = Ms(Median(without));
    std::printf("%s: frame %.2f ms with %s, %.2f ms without; ratio %.3f, the effects %.1f%% of the frame\n",
                rain ? "rain" : "sun", a,
                rain ? "reflections, drops and trails" : "the flare and second sun", b, b > 0 ? a / b : 0.0,
                a > 0 ? 100.0 * (a - b) / a : 0.0);
    std::fflush(stdout);
    RaceSim::StopGame();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return Measure(std::strcmp(argv[1], "rain") == 0);
    std::printf("bench_rain_view: eight bikes, GL backend, 640 x 480, %d frames each way, medians\n", kFrames);
    std::fflush(stdout);
    int status = 0;
    for (const char* weather : {"rain", "sun"}) {
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], weather, static_cast<char*>(nullptr));
            _exit(127);
        }
        int code = 0;
        if (child < 0 || waitpid(child, &code, 0) != child || !WIFEXITED(code) || WEXITSTATUS(code) != 0) status = 1;
    }
    return status;
}
