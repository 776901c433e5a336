// Running a bike's parameter files, with the blend factors of its rider.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bike/bike_machine.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_var.h"
#include "bike/bike_files.h"
#include "race/state/entrant.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"

namespace bike_load {

// Runs prefix + name through the settings reader, without marking the
// variables modified.
bool RunFile(const char* prefix, const char* name) {
    char path[BikeMachine::kParamPathSize] = {};
    std::snprintf(path, sizeof path, "%s%s", prefix ? prefix : "", name);
    return Tweak::LoadFile(path, false);
}

}  // namespace bike_load

f32 BikeMachine::RatingFactor(i32 rating) {
    const f32 x = f32(rating) * 0.02f;
    const f32 y = 1.0f - x;
    const f32 f = x * std::sqrt(x) + (1.0f - y * y) * y;
    if (!(f > 0.0f)) return 0.0f;  // a negative rating has no root
    return f < 1.0f ? f : 1.0f;
}

bool BikeMachine::LoadParams(BikeMachine* bike, const char* prefix) {
    static const Entrant kNone;
    const Entrant& e = bike->entrant ? *bike->entrant : kNone;
    for (u32 i = 0; i < Tweak::kBlendCount; ++i) Tweak::blendFactors[i] = RatingFactor(e.ratings[i]);

    if (!e.IsComputer()) {
        bool ok = bike_load::RunFile(prefix, BikeFiles::kGeneric);
        if (bike->paramPath[0] != '\0') ok = bike_load::RunFile(prefix, bike->paramPath);
        return ok;
    }

    // Computer riders ride half-way closer to their best, and at their best
    // at the hardest difficulty.
    const bool legend = GameSettings::aiDifficulty.index == GameSettings::kAiLegend;
    for (f32& f : Tweak::blendFactors) f = legend ? 1.0f : 1.0f - (1.0f - f) * 0.5f;
    char model[kParamPathSize];
    std::snprintf(model, sizeof model, BikeFiles::kModelFormat, BikeFiles::kComputerRiderModel);
    bike_load::RunFile(prefix, BikeFiles::kGeneric);
    bike_load::RunFile(prefix, model);
    return bike_load::RunFile(prefix, BikeFiles::kComputerRiders);
}
