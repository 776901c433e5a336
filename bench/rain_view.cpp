// The weather's effects in a race frame: a rainy 640 x 480 race view with
// the wet road's reflection, the drops on the lens and the water trails,
// beside the same frame with them switched off; and a sunny view facing the
// sun with the flare and the second sun, beside it without. Drawn by the GL
// backend (run with LP_NUM_THREADS=2 on the software rasteriser), each
// frame whole and the two ways alternating over the same still race; each
// weather in a process of its own. Medians, and the effects' share.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/race_view_bench.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "tools/racesim/game_driver.h"

namespace {

constexpr int kFrames = 40;

void Switch(const std::vector<const char*>& paths, bool on) {
    for (const char* path : paths) {
        if (auto* b = dynamic_cast<TweakBool*>(TweakRegistry::Find(path))) b->Set(on);
    }
}

int Measure(bool rain) {
    if (!RaceViewBench::StartStillRace("bench_rain_view", {rain ? "game/weather=rainy" : "game/weather=sunny"})) return 1;
    if (!rain) RaceSim::FaceTheSun();
    const std::vector<const char*> effects =
        rain ? std::vector<const char*>{"display/reflection/draw", "display/droplets/draw", "watertrail/on"}
             : std::vector<const char*>{"sun/on"};
    const RaceViewBench::OnOff t =
        RaceViewBench::CompareFrames([&effects](bool on) { Switch(effects, on); }, kFrames);
    const f64 a = t.withMs, b = t.withoutMs;
    std::printf("%s: frame %.2f ms with %s, %.2f ms without; ratio %.3f, the effects %.1f%% of the frame\n",
                rain ? "rain" : "sun", a,
                rain ? "reflections, drops and trails" : "the flare and second sun", b, t.Ratio(),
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
