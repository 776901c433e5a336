// The engine model table: how each kind of engine sounds. Eight rows of 54
// values; a bike's row follows the engine-model code of its parameter set
// (bike/data/engine/EngineModel): 1 row 1, 2 and 3 row 2, 4 row 3, 5 row 4,
// 6 row 5, 7 row 6, 8 and 9 row 7, anything else row 0.
//
// Each row's pitch curves keep the accelerating loop at full revs in top
// gear within the pitch range the mixer plays cleanly (kMaxCleanPitch).
#pragma once

#include "core/types.h"

namespace EngineModels {

constexpr i32 kRowCount = 8;
constexpr i32 kValueCount = 54;
// The loudest pitch a row may ask for: the engine loops' harmonics then
// stay well under half the output rate.
constexpr f32 kMaxCleanPitch = 2.5f;
constexpr f32 kMinCleanPitch = 0.25f;
// The highest gear the pitch curves are designed for.
constexpr i32 kTopGear = 6;

// The fields by index.
enum Field : i32 {
    kSamplePair = 7,     // 0..2: the loops ENGINE_0n_ACCEL / _DECEL
    kVolume = 10,
    kComputerVolume = 11,
    kBackfireSample = 20,    // added to BACKFIRE01
    kBackfireSignal = 21,    // times the threshold: the deceleration that counts
    kBackfireSpeed = 22,     // times the threshold: the speed above which it counts
    kBackfireChance = 23,    // times "burst": the chance a step
    kBackfirePitch = 24,
    kBackfireSpread = 25,
    kBackfireMinRun = 26,
    kBackfireMaxRun = 27,    // times "time"
    kBackfireCoolDown = 29,
    kBackfireDoubled = 30,
    kBackfireSecondPitch = 31,
    kRiseTime = 37,   // steps of the accelerating level's rise (the decelerating loop's fade-in)
    kFallTime = 38,   // ... its fall (the decelerating loop's fade-out)
    kDipSteps = 39,   // the gear-change dip
    kDipFactor = 40,
    kAccelPitchOffset = 41,
    kAccelPitchSlope = 42,
    kDecelPitchOffset = 43,
    kDecelPitchSlope = 44,
    kGearPitch = 45,      // the pitch factor a gear adds
    kGearSmoothing = 46,
    kOffThrottleLevel = 47,
    kAccelVolume = 48,
    kDecelVolume = 49,
};

struct Row {
    const char* name;
    f32 v[kValueCount];
    f32 operator[](i32 field) const { return v[field]; }
};

// The row of an engine-model code.
i32 RowOfCode(i32 code);
const Row& RowAt(i32 row);
inline const Row& ForCode(i32 code) { return RowAt(RowOfCode(code)); }

// The accelerating loop's pitch at full revs in gear (gear factor settled).
f32 TopPitch(const Row& row, i32 gear);

}  // namespace EngineModels
