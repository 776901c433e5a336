// The race frame as a player sees it: twenty bikes (or --bikes) on a circuit
// of the sample data, drawn whole by the GL backend (run it with
// LP_NUM_THREADS=2 on the software rasteriser) from the chase view and from
// the cockpit, on a sunny day and in the rain (the weather set by its name,
// "game/weather=rainy"; a setting that would not take ends the run), with
// the game's own settings (the track's anisotropic filtering as the circuit
// sets it). Each view, weather and size runs in a process of its own (the
// game sets up once a process). Each frame figure is the median and the
// 95th percentile frame; beside them a frame that only clears and presents,
// and the ratio; the goal of a race frame is 60 a second (16.7 ms). Beside
// each figure the processor time of every thread (the rasteriser's too),
// the steadier measure of the work when other programs share the machine.
// Then, at 640 x 480 and in one view, the frame split into its passes: each
// pass switched off in turn, alternating with the whole frame over the same
// still race, its cost the difference of the medians.
//   bench_race_frame [TRACK]        every view, weather and size
//   bench_race_frame VIEW WEATHER [TRACK]   chase|cockpit, sunny|rainy
//   bench_race_frame ... --frame-only       the frame and the ratio only
//   bench_race_frame ... --no-aniso         the track without anisotropic filtering
//   bench_race_frame ... --set NAME=VALUE   a setting of the race's own (repeatable)
//   bench_race_frame ... --frames N         frames timed (60)
//   bench_race_frame ... --views N          N players' views (1 to 4) in a split-screen race
//   bench_race_frame ... --bikes N          N bikes in the race (2 to 20; 20)
//   bench_race_frame ... --size WxH         the picture's size (640x480)
//   bench_race_frame ... --png FILE         the frame measured written as a picture, to look at
// The whole run ends with the frames alone at 640 x 480, 1024 x 768 and
// 1280 x 720, in one view (chase and cockpit) and in four (chase), sunny and
// rainy.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/race_view_bench.h"
#include "core/tweak/tweak_var.h"
#include "graphics/render_frame.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "tools/racesim/game_driver.h"

namespace {

int g_frames = 60;
int g_views = 1;
int g_bikes = 20;
int g_width = 640;
int g_height = 480;
std::string g_png;
constexpr int kPassFrames = 12;
// The long start straight of the sample data, looking down it past the
// stand and the pits to the hills.
constexpr const char* kTrack = "circuit05_2002";

// A pass: the switches that take it out of the frame, with the value each
// takes when the pass is off (on is the value the game had).
struct Pass {
    const char* name;
    std::vector<std::pair<const char*, const char*>> off;
};

const std::vector<Pass>& Passes() {
    static const std::vector<Pass> passes = {
        {"sky", {{"track/show/sky", "0"}}},
        {"road", {{"track/show/road", "0"}}},
        {"scenery", {{"track/show/opaque", "0"}, {"track/show/masked", "0"}, {"track/show/opaque2", "0"},
                     {"track/show/masked2", "0"}, {"track/show/nofog", "0"}, {"track/show/facemes", "0"}}},
        {"crowd and glass", {{"track/show/crowd1", "0"}, {"track/show/crowd2", "0"}, {"track/show/glass", "0"},
                             {"track/show/seats", "0"}}},
        {"track alpha", {{"track/show/alpha", "0"}}},
        {"bikes", {{"display/bike/draw/body", "0"}, {"display/bike/draw/windscreen", "0"},
                   {"display/bike/draw/wheel_front", "0"}, {"display/bike/draw/wheel_rear", "0"},
                   {"display/bike/draw/swingarm", "0"}, {"display/bike/draw/handlebars", "0"},
                   {"display/bike/draw/forks", "0"}}},
        {"riders", {{"display/rider/draw", "0"}}},
        {"shadows", {{"display/shadow/draw", "0"}}},
        {"weather effects", {{"display/reflection/draw", "0"}, {"display/droplets/draw", "0"},
                             {"watertrail/on", "0"}, {"sun/on", "0"}}},
        {"HUD", {{"overlays/render", "0"}}},
        {"anisotropic filtering", {{"track/aniso/road", "none"}, {"track/aniso/crowd", "none"},
                                   {"track/aniso/glass", "none"}, {"track/aniso/opaque", "none"},
                                   {"track/aniso/masked", "none"}, {"track/aniso/opaque2", "none"},
                                   {"track/aniso/masked2", "none"}, {"track/aniso/facemes", "none"},
                                   {"track/aniso/alpha", "none"}}},
    };
    return passes;
}

// Turns a pass on (the values kept in on) or off.
void Turn(const Pass& pass, const std::vector<std::string>& on, bool enable) {
    for (size_t i = 0; i < pass.off.size(); ++i) {
        TweakVar* v = TweakRegistry::Find(pass.off[i].first);
        if (!v) continue;
        const char* text = enable ? on[i].c_str() : pass.off[i].second;
        v->Set(0.0f, text, text);
    }
}

f64 ClearAndPresent() {
    std::vector<i64> cleared;
    for (int i = 0; i < 3; ++i) {
        GlPictures::BeginFrame();
        GlPictures::EndFrame();
    }
    for (int i = 0; i < g_frames; ++i) {
        const i64 t0 = Plat::PerfCounter();
        GlPictures::BeginFrame();
        GlPictures::EndFrame();
        cleared.push_back(Plat::PerfCounter() - t0);
    }
    return RaceViewBench::Ms(RaceViewBench::Median(cleared));
}

struct Frames {
    f64 medianMs = 0;
    f64 p95Ms = 0;
    f64 cpuMs = 0;  // the median processor time (every thread)
};

Frames WholeFrames(int frames) {
    std::vector<i64> drawn, cpu;
    for (int i = 0; i < frames; ++i) {
        const i64 c0 = Plat::ProcessorTime();
        const i64 t0 = Plat::PerfCounter();
        Render::RenderFrame(true);
        drawn.push_back(Plat::PerfCounter() - t0);
        cpu.push_back(Plat::ProcessorTime() - c0);
    }
    return {RaceViewBench::Ms(RaceViewBench::Median(drawn)), RaceViewBench::Ms(RaceViewBench::Percentile(drawn, 95)),
            RaceViewBench::Ms(RaceViewBench::Median(cpu))};
}

std::vector<std::string> g_settings;

int Measure(const char* view, const char* weather, const char* track, bool frameOnly, bool noAniso) {
    const bool cockpit = std::strcmp(view, "cockpit") == 0;
    std::vector<std::string> settings = g_settings;
    settings.push_back(std::string("game/weather=") + weather);
    if (!RaceViewBench::StartRace("bench_race_frame", track, g_bikes, 240, settings, noAniso, g_views, g_width,
                                  g_height)) {
        return 1;
    }
    // The row names the weather the race rides in, not the one asked for.
    const std::string riddenIn = RaceViewBench::WeatherName();
    if (cockpit) {
        RaceSim::CockpitView();
    } else {
        RaceSim::ChaseView();
    }
    for (int i = 0; i < 4; ++i) Render::RenderFrame(true);  // the programs are made
    const Frames f = WholeFrames(g_frames);
    std::string why;
    if (!g_png.empty() && !RaceSim::GrabFrame(g_png, &why)) {
        std::fprintf(stderr, "bench_race_frame: %s\n", why.c_str());
        return 1;
    }
    const f64 frame = f.medianMs;
    const f64 clear = ClearAndPresent();
    std::printf("%-7s %-6s %4dx%-4d %d view%s race frame %6.2f ms, 95th percentile %6.2f ms (%5.1f a second; goal 60: "
                "%s), clear and present %5.2f ms, ratio %5.2f; processor time %6.2f ms\n",
                view, riddenIn.c_str(), g_width, g_height, g_views, g_views == 1 ? " " : "s", frame, f.p95Ms,
                frame > 0 ? 1000.0 / frame : 0.0, frame <= 1000.0 / 60.0 ? "met" : "not met", clear,
                clear > 0 ? frame / clear : 0.0, f.cpuMs);
    std::fflush(stdout);
    if (!frameOnly) {
        for (const Pass& pass : Passes()) {
            std::vector<std::string> on;
            bool any = false;
            for (const auto& s : pass.off) {
                const TweakVar* v = TweakRegistry::Find(s.first);
                on.push_back(v ? v->Text() : std::string());
                any = any || v;
            }
            if (!any) continue;
            const RaceViewBench::OnOff t =
                RaceViewBench::CompareFrames([&](bool enable) { Turn(pass, on, enable); }, kPassFrames);
            std::printf("%-7s %-6s   %-22s %6.2f ms (%4.1f%% of the frame), processor time %6.2f ms\n", view,
                        riddenIn.c_str(), pass.name, t.withMs - t.withoutMs,
                        t.withMs > 0 ? 100.0 * (t.withMs - t.withoutMs) / t.withMs : 0.0, t.withCpuMs - t.withoutCpuMs);
            std::fflush(stdout);
        }
    }
    RaceSim::StopGame();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> args;
    bool frameOnly = false, noAniso = false;
    std::vector<const char*> flags;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frame-only") == 0 || std::strcmp(argv[i], "--no-aniso") == 0) {
            frameOnly = frameOnly || argv[i][2] == 'f';
            noAniso = noAniso || argv[i][2] == 'n';
            flags.push_back(argv[i]);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            g_frames = std::max(1, std::atoi(argv[i + 1]));
            flags.push_back(argv[i]);
            flags.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--views") == 0 && i + 1 < argc) {
            g_views = std::clamp(std::atoi(argv[i + 1]), 1, 4);
            flags.push_back(argv[i]);
            flags.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--bikes") == 0 && i + 1 < argc) {
            g_bikes = std::clamp(std::atoi(argv[i + 1]), 2, 20);
            flags.push_back(argv[i]);
            flags.push_back(argv[++i]);
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[i + 1], "%dx%d", &g_width, &g_height) != 2 || g_width < 32 || g_height < 32) {
                std::fprintf(stderr, "bench_race_frame: --size WxH, not %s\n", argv[i + 1]);
                return 1;
            }
            ++i;
        } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            g_png = argv[++i];
        } else if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc) {
            g_settings.push_back(argv[i + 1]);
            flags.push_back(argv[i]);
            flags.push_back(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() >= 2) return Measure(args[0], args[1], args.size() > 2 ? args[2] : kTrack, frameOnly, noAniso);
    const char* track = args.empty() ? kTrack : args[0];
    std::printf("bench_race_frame: %d bikes on %s, GL backend, %d frames, median and 95th percentile\n", g_bikes,
                track, g_frames);
    std::fflush(stdout);
    int status = 0;
    // Runs one measure in a process of its own.
    const auto run = [&](const char* view, const char* weather, std::vector<const char*> extra) {
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> childArgs = {argv[0], const_cast<char*>(view), const_cast<char*>(weather),
                                            const_cast<char*>(track)};
            for (const char* f : flags) childArgs.push_back(const_cast<char*>(f));
            for (const char* f : extra) childArgs.push_back(const_cast<char*>(f));
            childArgs.push_back(nullptr);
            execv("/proc/self/exe", childArgs.data());
            _exit(127);
        }
        int code = 0;
        if (child < 0 || waitpid(child, &code, 0) != child || !WIFEXITED(code) || WEXITSTATUS(code) != 0) {
            status = 1;
        }
    };
    // 640 x 480 in one view, with the passes.
    for (const char* view : {"chase", "cockpit"}) {
        for (const char* weather : {"sunny", "rainy"}) run(view, weather, {"--size", "640x480"});
    }
    // The sizes a player picks, in one view and split four ways.
    for (const char* size : {"640x480", "1024x768", "1280x720"}) {
        for (const char* weather : {"sunny", "rainy"}) {
            if (std::strcmp(size, "640x480") != 0) {
                for (const char* view : {"chase", "cockpit"}) run(view, weather, {"--frame-only", "--size", size});
            }
            run("chase", weather, {"--frame-only", "--views", "4", "--size", size});
        }
    }
    return status;
}
