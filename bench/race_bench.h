// The race benchmarks' shared set-up: twenty bikes on a generated circuit of
// the sample data, made and placed as a race start makes them, and each
// step's controls filled by a race-program control source.
#pragma once

#include <cstdio>
#include <string>

#include "core/files/file_system.h"
#include "platform/time.h"
#include "racers/bikes.h"
#include "tools/racesim/race_controls.h"
#include "tools/racesim/race_session.h"

namespace RaceBench {

constexpr f32 kStep = 1.0f / 60.0f;

inline f64 Microseconds(i64 ticks) { return f64(ticks) * 1e6 / f64(Plat::PerfFrequency()); }

// Starts the race of twenty bikes; false (said on stderr under name) when
// the sample data's circuit cannot be raced.
inline bool StartTwentyBikes(const char* name, RaceSim::Options* options) {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
    FileSystem::Start();
    options->bikes = 20;
    std::string why;
    if (!RaceSim::Start(*options, &why)) {
        std::fprintf(stderr, "%s: %s\n", name, why.c_str());
        return false;
    }
    return true;
}

// Every bike's controls for step s.
inline void FillControls(RaceSim::ControlSource& source, int s) {
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i]) source.Fill(Bikes::table[i], f32(s) * kStep);
    }
}

}  // namespace RaceBench
