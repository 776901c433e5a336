// The HUD's share of a race frame: twenty bikes on a circuit of the sample
// data, drawn by the GL backend at 640 x 480 (run it with LP_NUM_THREADS=2
// on the software rasteriser), with one viewport and with four. Each frame
// is drawn whole (RaceMode::Render, presented at once) with the HUD and
// without it ("overlays/render" off), alternating over the same still race,
// so the HUD's time (Overlays::DrawFrame and what it costs the GL backend)
// is the difference, shown beside the frame as a share; also the 2D
// batches the HUD flushes and the glyphs it draws a frame. Each viewport
// count runs in a process of its own (the game sets up once a process).
// Beside the whole frame, a frame that only clears and presents: the goal
// of a race frame is 60 a second (16.7 ms).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/render_frame.h"
#include "platform/time.h"
#include "race/state/race_clock.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_options.h"
#include "ui/draw_2d.h"
#include "ui/text_draw.h"

namespace {

constexpr int kSteps = 240;  // to race frame 240: the HUD fully faded in
constexpr int kFrames = 60;

f64 Ms(i64 ticks) { return f64(ticks) * 1e3 / f64(Plat::PerfFrequency()); }

i64 Median(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Measure(int views) {
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("VELKOR_AUDIO", "null", 0);
    // The sample data is beside the race program, a folder above this one.
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    std::string why;
    if (!RaceSim::StartGame(&why)) {
        std::fprintf(stderr, "bench_hud_frame: %s\n", why.c_str());
        return 1;
    }
    // The software rasteriser is slowest over the track's anisotropic
    // filtering, which only hides the HUD's share in the noise.
    for (const char* line : {"track/aniso/opaque = none", "track/aniso/masked = none", "track/aniso/road = none",
                             "track/aniso/crowd = none", "track/aniso/alpha = none"}) {
        Tweak::ApplyLine(line, false, true);
    }
    RaceSim::Options options;
    options.bikes = 20;
    options.players = views;
    options.laps = 3;
    if (!RaceSim::EnterRace(options, &why)) {
        std::fprintf(stderr, "bench_hud_frame: %s\n", why.c_str());
        return 1;
    }
    for (int s = 0; s < kSteps * 4 && (!RaceSim::InRace() || RaceClock::frame < kSteps); ++s) {
        if (!RaceSim::GameStep()) return 1;
    }
    auto* render = dynamic_cast<TweakBool*>(TweakRegistry::Find("overlays/render"));
    if (!render || !RaceSim::InRace()) {
        std::fprintf(stderr, "bench_hud_frame: no race to draw\n");
        return 1;
    }
    // Warm up both ways.
    for (int i = 0; i < 3; ++i) {
        render->Set(i % 2 == 0);
        Render::RenderFrame(true);
    }
    std::vector<i64> with, without;
    u64 flushes = 0, glyphs = 0;
    for (int i = 0; i < 2 * kFrames; ++i) {
        const bool hud = i % 2 == 0;
        render->Set(hud);
        const u64 f0 = Ui2D::Flushes(), g0 = UiText::GlyphsEmitted();
        const i64 t0 = Plat::PerfCounter();
        Render::RenderFrame(true);
        const i64 t = Plat::PerfCounter() - t0;
        (hud ? with : without).push_back(t);
        if (hud) {
            flushes += Ui2D::Flushes() - f0;
            glyphs += UiText::GlyphsEmitted() - g0;
        } else {
            flushes -= Ui2D::Flushes() - f0;
            glyphs -= UiText::GlyphsEmitted() - g0;
        }
    }
    render->Set(true);
    std::vector<i64> cleared;
    for (int i = 0; i < kFrames; ++i) {
        const i64 t0 = Plat::PerfCounter();
        GlPictures::BeginFrame();
        GlPictures::EndFrame();
        cleared.push_back(Plat::PerfCounter() - t0);
    }
    // Medians: the machine is shared.
    const f64 a = Ms(Median(with)), b = Ms(Median(without)), clear = Ms(Median(cleared));
    std::printf("%d viewport%s: race frame %.2f ms (%.0f a second; goal 60), clear and present alone %.2f ms, "
                "ratio %.2f\n",
                views, views == 1 ? "" : "s", a, a > 0 ? 1000.0 / a : 0.0, clear, clear > 0 ? a / clear : 0.0);
    std::printf("%d viewport%s: frame %.2f ms with the HUD, %.2f ms without; HUD %.2f ms = %.1f%% of the frame; "
                "HUD 2D flushes %.1f, glyphs %.0f a frame\n",
                views, views == 1 ? "" : "s", a, b, a - b, a > 0 ? 100.0 * (a - b) / a : 0.0,
                f64(i64(flushes)) / kFrames, f64(i64(glyphs)) / kFrames);
    std::fflush(stdout);
    RaceSim::StopGame();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return Measure(std::atoi(argv[1]));
    std::printf("bench_hud_frame: twenty bikes, GL backend, 640 x 480, %d frames each way, medians\n", kFrames);
    std::fflush(stdout);
    int status = 0;
    for (const char* views : {"1", "4"}) {
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], views, static_cast<char*>(nullptr));
            _exit(127);
        }
        int rc = 0;
        waitpid(child, &rc, 0);
        if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) status = 1;
    }
    return status;
}
