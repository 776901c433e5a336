// The picture benchmarks' shared set-up: a still race of eight bikes on a
// sample circuit, drawn by the GL backend at 640 x 480 from the chase view,
// and the median frame time of a switch on against off, the two ways
// alternating over the same still race.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "graphics/device_vars.h"
#include "graphics/render_frame.h"
#include "graphics/video_mode.h"
#include "platform/time.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "tools/racesim/game_driver.h"
#include "tools/racesim/race_options.h"

namespace RaceViewBench {

inline f64 Ms(i64 ticks) { return f64(ticks) * 1e3 / f64(Plat::PerfFrequency()); }

// The value that percent of v lie at or below (the nearest rank).
inline i64 Percentile(std::vector<i64> v, int percent) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = (v.size() * size_t(percent) + 99) / 100;
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

inline i64 Median(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The weather the race rides in, as "game/weather" names it.
inline std::string WeatherName() { return GameSettings::weather.Text(); }

// Starts the game headless, enters a race of bikes bikes on track with the
// given settings added (and, when noAniso, the track's anisotropic
// filtering switched off, as every picture benchmark does), runs it to race
// frame steps and turns to the chase view. With players 2 to 4, that many
// of the bikes are local players in a split-screen race, a view each.
// With a width and height the picture is that size instead of 640 x 480.
// False (said on stderr under name) when there is no race to draw, or when
// a setting would not take (a weather given by its number stays sunny: a
// benchmark must not measure a race other than the one it names).
inline bool StartRace(const char* name, const char* track, i32 bikes, i32 steps,
                      const std::vector<std::string>& settings, bool noAniso, i32 players = 0, i32 width = 0,
                      i32 height = 0) {
    setenv("VELKOR_HEADLESS", "1", 0);
    setenv("VELKOR_AUDIO", "null", 0);
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    std::string why;
    if (!RaceSim::StartGame(&why)) {
        std::fprintf(stderr, "%s: %s\n", name, why.c_str());
        return false;
    }
    for (const std::string& line : settings) {
        const std::string warning = RaceSim::SettingWarning(line);
        if (!warning.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", name, line.c_str(), warning.c_str());
            return false;
        }
    }
    if (width > 0 && height > 0) {
        Vmode::requested.width.Set(width);
        Vmode::requested.height.Set(height);
        Vmode::requested.windowed.Set(true);
        if (!Device::SetVideoMode()) {
            std::fprintf(stderr, "%s: no %d x %d video mode\n", name, width, height);
            return false;
        }
    }
    RaceSim::Options options;
    options.bikes = bikes;
    options.laps = 3;
    options.track = track;
    options.phases = RaceSim::PhaseChoice::kNone;
    if (players > 1) {
        options.players = players;
        options.mode = "splitscreen";
    }
    if (noAniso) {
        for (const char* pass : {"opaque", "masked", "road", "crowd", "alpha"}) {
            options.settings.push_back(std::string("track/aniso/") + pass + "=none");
        }
    }
    options.settings.insert(options.settings.end(), settings.begin(), settings.end());
    if (!RaceSim::EnterRace(options, &why)) {
        std::fprintf(stderr, "%s: %s\n", name, why.c_str());
        return false;
    }
    for (int s = 0; s < steps * 4 && (!RaceSim::InRace() || RaceClock::frame < steps); ++s) {
        if (!RaceSim::GameStep()) return false;
    }
    if (!RaceSim::InRace()) {
        std::fprintf(stderr, "%s: no race to draw\n", name);
        return false;
    }
    RaceSim::ChaseView();
    return true;
}

// A still race of eight bikes on the sample circuit 9 two seconds in,
// without the track's anisotropic filtering.
inline bool StartStillRace(const char* name, const std::vector<std::string>& settings) {
    return StartRace(name, "circuit09_2002", 8, 120, settings, true);
}

struct OnOff {
    f64 withMs = 0;
    f64 withoutMs = 0;
    f64 withCpuMs = 0;
    f64 withoutCpuMs = 0;
    f64 Ratio() const { return withoutMs > 0 ? withMs / withoutMs : 0.0; }
};

// The median frame with the switch on and off over frames frames each,
// after four warm-up frames, and the median processor time of each (the
// work, steadier than the wall clock on a busy machine); the switch is
// left on.
inline OnOff CompareFrames(const std::function<void(bool)>& turn, int frames) {
    for (int i = 0; i < 4; ++i) {
        turn(i % 2 == 0);
        Render::RenderFrame(true);
    }
    std::vector<i64> with, without, withCpu, withoutCpu;
    for (int i = 0; i < 2 * frames; ++i) {
        const bool on = i % 2 == 0;
        turn(on);
        const i64 c0 = Plat::ProcessorTime();
        const i64 t0 = Plat::PerfCounter();
        Render::RenderFrame(true);
        (on ? with : without).push_back(Plat::PerfCounter() - t0);
        (on ? withCpu : withoutCpu).push_back(Plat::ProcessorTime() - c0);
    }
    turn(true);
    return {Ms(Median(with)), Ms(Median(without)), Ms(Median(withCpu)), Ms(Median(withoutCpu))};
}

}  // namespace RaceViewBench
