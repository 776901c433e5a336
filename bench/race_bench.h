// The race benchmarks' shared set-up: twenty computer riders on a generated
// circuit of the sample data, the race loaded by the race mode as a race
// start loads it.
#pragma once

#include <cstdio>
#include <string>

#include "core/files/file_system.h"
#include "core/input/pads.h"
#include "platform/time.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tools/racesim/race_run.h"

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

// The time (in performance-counter ticks) of every bike's computer rider
// updated once more on a copy, so that the race itself runs as it would.
inline i64 TimeControllerCopies() {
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
    const i64 start = Plat::PerfCounter();
    for (i32 i = 0; i < n; ++i) copies[i].Update(&pad);
    return Plat::PerfCounter() - start;
}

}  // namespace RaceBench
