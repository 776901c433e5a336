/*
 * Defines the arcade settings with their defaults and limits. The tables are read by plain index,
 * so the order of rows carries meaning: circuit number for the starting times, difficulty level
 * for the time and factor tables. A row moved or inserted shifts the meaning of those after it.
 */
#include "race/state/arcade_vars.h"

#include <cstdint>

#include "core/tweak/tweak_kinds.h"

namespace ArcadeVars {

TweakInt timeBetweenBonus("arcade/time_between_bonus", 60, INT32_MIN, INT32_MAX);
TweakBool forceAlwaysClean("arcade/force_always_clean", false);

// Starting seconds by circuit, before any difficulty adjustment.
TweakInt initial[kCircuits] = {
    {"arcade/0/initial", 146, 0, 240},  {"arcade/1/initial", 108, 0, 240},  {"arcade/2/initial", 109, 0, 240},
    {"arcade/3/initial", 104, 0, 240},  {"arcade/4/initial", 116, 0, 240},  {"arcade/5/initial", 123, 0, 240},
    {"arcade/6/initial", 136, 0, 240},  {"arcade/7/initial", 105, 0, 240},  {"arcade/8/initial", 89, 0, 240},
    {"arcade/9/initial", 126, 0, 240},  {"arcade/10/initial", 102, 0, 240}, {"arcade/11/initial", 115, 0, 240},
    {"arcade/12/initial", 131, 0, 240}, {"arcade/13/initial", 133, 0, 240}, {"arcade/14/initial", 97, 0, 240},
    {"arcade/15/initial", 102, 0, 240}, {"arcade/16/initial", 100, 0, 240},
};

// Added to the circuit's seconds in arcade mode only. By default circuit 8 on legend starts with
// 89 - 4 = 85.
TweakInt difficultyTime[kDifficulties] = {
    {"arcade/difficulty/dummy_time", 0, -100, 100},  {"arcade/difficulty/easy_time", 12, -100, 100},
    {"arcade/difficulty/medium_time", 6, -100, 100}, {"arcade/difficulty/hard_time", 0, -100, 100},
    {"arcade/difficulty/legend_time", -4, -100, 100},
};

// Multiplies the stunt points per frame in arcade mode: at 1.5 a score of 20 earns 30, and the
// dummy level's 0 earns nothing.
TweakFloat difficultyFactor[kDifficulties] = {
    {"arcade/difficulty/dummy", 0.0f, 0.0f, 2.0f}, {"arcade/difficulty/easy", 0.5f, 0.0f, 2.0f},
    {"arcade/difficulty/medium", 1.0f, 0.0f, 2.0f}, {"arcade/difficulty/hard", 1.5f, 0.0f, 2.0f},
    {"arcade/difficulty/legend", 1.6f, 0.0f, 2.0f},
};

TweakInt placeBonus[kPlaces] = {
    {"arcade/position/1st", 50000, 0, 100000}, {"arcade/position/2nd", 30000, 0, 100000},
    {"arcade/position/3rd", 20000, 0, 100000}, {"arcade/position/4th", 10000, 0, 100000},
    {"arcade/position/5th", 5000, 0, 100000},  {"arcade/position/6th", 4000, 0, 100000},
    {"arcade/position/7th", 3000, 0, 100000},  {"arcade/position/8th", 2000, 0, 100000},
    {"arcade/position/9th", 1000, 0, 100000},
};

}  // namespace ArcadeVars
