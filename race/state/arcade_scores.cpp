/*
 * Keeps the race-wide scoring state and turns settings into points and seconds. ResetGlobals must
 * run at the start of a race: it fills the slot table and fixes the factor that PerFrame then
 * multiplies by. Stunt scores and times are read from their settings at each call, so a change to
 * those shows at once.
 */
#include "race/state/arcade_scores.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/tweak/tweak_kinds.h"
#include "race/state/arcade_rules.h"
#include "race/state/arcade_vars.h"
#include "race/state/game_settings.h"

namespace ArcadeScores {

i32 highestBonusLap = 1;
f32 factor = 1.0f;

namespace {

// The stunt setting each slot earns per frame; -1 for slots scored otherwise.
i32 g_slotStunt[ArcadeRules::kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

i32 Score(Stunt stunt) { return GameSettings::stuntScores[stunt].Get(); }

f32 PerFrame(i32 slot) {
    if (slot < 0 || slot >= ArcadeRules::kSlots || g_slotStunt[slot] < 0) return 0.0f;
    return f32(GameSettings::stuntScores[g_slotStunt[slot]].Get()) * factor;
}

// Range and NaN are tested before the cast, which is undefined for a value that does not fit. As a
// float 2147483647 rounds up to 2^31, hence the >=. -2.7 gives -2.
i32 Truncate(f32 points) {
    if (std::isnan(points)) return 0;
    if (points >= 2147483647.0f) return INT32_MAX;
    if (points <= -2147483648.0f) return INT32_MIN;
    return i32(points);
}

}  // namespace ArcadeScores

namespace arcade_globals {

// Clamped because the result indexes the difficulty tables directly.
i32 Difficulty() {
    return std::clamp(i32(GameSettings::aiDifficulty.Get()), 0, ArcadeVars::kDifficulties - 1);
}

bool ArcadeMode() { return GameSettings::mode.Get() == GameSettings::kModeArcade; }

}  // namespace arcade_globals

void ArcadeRules::ResetGlobals() {
    namespace as = ArcadeScores;
    as::highestBonusLap = 1;
    // Indexed by slot, holding Stunt values, and the two orders differ: slot 5 (burnout) holds 2.
    // The as:: prefix matters, as a bare kWheelie here would be the slot number.
    const i32 table[kSlots] = {-1, -1, as::kWheelie, as::kEndo, as::kPowerslide, as::kBurnout, -1, as::kJump,
                               as::kKill, -1};
    std::copy(table, table + kSlots, as::g_slotStunt);
    namespace ag = arcade_globals;
    as::factor = ag::ArcadeMode() ? ArcadeVars::difficultyFactor[ag::Difficulty()].Get() : 1.0f;
}

f32 ArcadeRules::Factor() { return ArcadeScores::factor; }

i32 ArcadeRules::HighestBonusLap() { return ArcadeScores::highestBonusLap; }

i32 ArcadeRules::InitialTime(i32 circuit) {
    if (circuit < 0 || circuit >= ArcadeVars::kCircuits) return 0;
    i32 seconds = ArcadeVars::initial[circuit].Get();
    if (arcade_globals::ArcadeMode()) seconds += ArcadeVars::difficultyTime[arcade_globals::Difficulty()].Get();
    return seconds;
}

// With a scale of 50, 158 starting seconds give 158 * 50 / 100 = 79. An unknown circuit gives 0.
i32 ArcadeRules::TimeBonus(i32 circuit) {
    // The scale may be any 32-bit value: the product is taken in 64 bits.
    const i64 seconds = i64(InitialTime(circuit)) * ArcadeScores::Score(ArcadeScores::kTimeLimitScale) / 100;
    return i32(std::clamp<i64>(seconds, INT32_MIN, INT32_MAX));
}
