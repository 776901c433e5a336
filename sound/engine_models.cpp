#include "sound/engine_models.h"

namespace EngineModels {

namespace {

// What one row is made of; Make spreads it over the row's 54 values.
struct Design {
    const char* name;
    i32 samplePair;
    f32 volume, computerVolume;
    f32 accelOffset, accelSlope, decelOffset, decelSlope;
    f32 gearPitch, gearSmoothing;
    f32 riseTime, fallTime, dipSteps, dipFactor, offThrottleLevel;
    f32 accelVolume, decelVolume;
    // Backfires: sample, signal (a change of velocity per step, per step),
    // speed (per step), chance, pitch, spread, runs,
    // cool-down, doubled, second pitch.
    i32 backfireSample;
    f32 signal, speed, chance, pitch, spread, minRun, maxRun, coolDown;
    i32 doubled;
    f32 secondPitch;
};

constexpr Row Make(const Design& d) {
    Row r{d.name, {}};
    r.v[kSamplePair] = f32(d.samplePair);
    r.v[kVolume] = d.volume;
    r.v[kComputerVolume] = d.computerVolume;
    r.v[kBackfireSample] = f32(d.backfireSample);
    r.v[kBackfireSignal] = d.signal;
    r.v[kBackfireSpeed] = d.speed;
    r.v[kBackfireChance] = d.chance;
    r.v[kBackfirePitch] = d.pitch;
    r.v[kBackfireSpread] = d.spread;
    r.v[kBackfireMinRun] = d.minRun;
    r.v[kBackfireMaxRun] = d.maxRun;
    r.v[kBackfireCoolDown] = d.coolDown;
    r.v[kBackfireDoubled] = f32(d.doubled);
    r.v[kBackfireSecondPitch] = d.secondPitch;
    r.v[kRiseTime] = d.riseTime;
    r.v[kFallTime] = d.fallTime;
    r.v[kDipSteps] = d.dipSteps;
    r.v[kDipFactor] = d.dipFactor;
    r.v[kAccelPitchOffset] = d.accelOffset;
    r.v[kAccelPitchSlope] = d.accelSlope;
    r.v[kDecelPitchOffset] = d.decelOffset;
    r.v[kDecelPitchSlope] = d.decelSlope;
    r.v[kGearPitch] = d.gearPitch;
    r.v[kGearSmoothing] = d.gearSmoothing;
    r.v[kOffThrottleLevel] = d.offThrottleLevel;
    r.v[kAccelVolume] = d.accelVolume;
    r.v[kDecelVolume] = d.decelVolume;
    return r;
}

// Rows 0..2 are the three loops as they stand (a four, a big twin, a
// triple); the others are fours that rev to different ceilings, from the
// lazy road four to the screaming short-stroke one. A gear adds only a few
// per cent of pitch, settling over a few steps, so that the revs' fall at a
// change up is heard as a fall.
const Row kRows[kRowCount] = {
    Make({"four", 0, 1.0f, 0.8f, 0.45f, 1.2f, 0.4f, 1.0f, 0.05f, 0.9f, 8, 14, 6, 0.45f, 0.3f, 1.0f, 0.9f,
          0, 0.0012f, 0.3f, 0.5f, 1.0f, 0.08f, 4, 20, 30, 0, 0.0f}),
    Make({"twin", 1, 1.0f, 0.8f, 0.35f, 0.9f, 0.3f, 0.75f, 0.04f, 0.9f, 10, 18, 8, 0.4f, 0.35f, 1.0f, 1.0f,
          1, 0.0009f, 0.25f, 0.7f, 0.9f, 0.1f, 3, 24, 24, 1, 0.12f}),
    Make({"triple", 0, 1.0f, 0.8f, 0.45f, 1.1f, 0.4f, 0.95f, 0.05f, 0.9f, 8, 15, 6, 0.45f, 0.3f, 1.0f, 0.9f,
          0, 0.0012f, 0.3f, 0.55f, 1.05f, 0.08f, 4, 20, 28, 0, 0.0f}),
    Make({"four-tall", 2, 0.95f, 0.8f, 0.5f, 1.2f, 0.45f, 1.0f, 0.05f, 0.9f, 7, 13, 5, 0.5f, 0.3f, 1.0f, 0.85f,
          1, 0.0012f, 0.3f, 0.5f, 1.1f, 0.08f, 4, 18, 30, 0, 0.0f}),
    Make({"four-high", 2, 0.95f, 0.8f, 0.5f, 1.3f, 0.45f, 1.1f, 0.04f, 0.9f, 6, 12, 5, 0.5f, 0.28f, 1.0f, 0.85f,
          0, 0.0015f, 0.3f, 0.45f, 1.15f, 0.07f, 4, 16, 32, 1, 0.08f}),
    Make({"four-wide", 0, 1.0f, 0.8f, 0.45f, 1.15f, 0.4f, 0.95f, 0.05f, 0.9f, 8, 14, 6, 0.45f, 0.32f, 1.0f, 0.9f,
          1, 0.0012f, 0.3f, 0.5f, 0.95f, 0.09f, 4, 20, 30, 0, 0.0f}),
    Make({"four-short", 2, 0.9f, 0.8f, 0.55f, 1.35f, 0.5f, 1.15f, 0.04f, 0.9f, 5, 11, 4, 0.55f, 0.25f, 1.0f, 0.8f,
          0, 0.0015f, 0.35f, 0.45f, 1.2f, 0.06f, 3, 16, 34, 1, 0.1f}),
    Make({"four-long", 1, 1.0f, 0.8f, 0.5f, 1.0f, 0.45f, 0.85f, 0.06f, 0.9f, 9, 16, 7, 0.42f, 0.33f, 1.0f, 0.95f,
          1, 0.0011f, 0.28f, 0.6f, 0.92f, 0.1f, 3, 22, 26, 0, 0.0f}),
};

}  // namespace

i32 RowOfCode(i32 code) {
    switch (code) {
        case 1: return 1;
        case 2: case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        case 7: return 6;
        case 8: case 9: return 7;
        default: return 0;
    }
}

const Row& RowAt(i32 row) { return kRows[row >= 0 && row < kRowCount ? row : 0]; }

f32 TopPitch(const Row& row, i32 gear) {
    const i32 gi = gear > 1 ? gear - 1 : 0;
    return row[kAccelPitchSlope] * (1.0f + f32(gi) * row[kGearPitch]) + row[kAccelPitchOffset];
}

}  // namespace EngineModels
