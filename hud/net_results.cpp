/*
 * Hands the race screens one bike's network result, read through the replaceable source pointer
 * and only in LAN or live modes.
 */
#include "hud/net_results.h"

#include "net/net_race.h"
#include "race/state/game_settings.h"

namespace NetResults {

namespace {

bool FromSession(i32 bikeIndex, Result* result) {
    return NetRace::RecordResult(bikeIndex, &result->out, &result->value, &result->final);
}

}  // namespace

bool (*source)(i32 bikeIndex, Result* result) = &FromSession;

bool Active() {
    const u32 mode = GameSettings::mode.Get();
    if (mode != GameSettings::kModeLan && mode != GameSettings::kModeLive) return false;
    // Bike 0 stands for the whole session: without a record for it, Get leaves every bike's result
    // at the defaults.
    Result probe;
    return source && source(0, &probe);
}

bool Get(i32 bikeIndex, Result* result) {
    *result = Result{};
    if (!Active()) return false;
    return source(bikeIndex, result);
}

}  // namespace NetResults
