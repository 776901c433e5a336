/*
 * Turns a bike's lap timer into the current-lap and best-lap texts and tells the caller when to
 * show red. Both functions take the lap's age from Elapsed, in frames at 60 a second, and write to
 * buffers of kTextSize characters. Nothing is stored between calls: the freeze and the blink
 * follow from the race frame and the timer.
 */
#include "hud/lap_texts.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "race/state/lap_timer.h"
#include "racers/bike.h"
#include "ui/time_format.h"

namespace LapTimes {

namespace {

TweakFloat g_freezeSeconds("overlays/lap_times/current_lap_freeze_seconds", 3.0f, 0.0f, 10.0f);
TweakFloat g_flashDuration("overlays/lap_times/best_lap_flash_duration", 6.0f, 0.0f, 15.0f);
TweakFloat g_flashPeriod("overlays/lap_times/best_lap_flash_period", 1.0f, 0.0f, 2.0f);

constexpr i32 kDecimals = 2;

// Frames of the lap so far; the race frame counts up from far below 0
// before the lights, so the sum is kept wide and clamped.
i32 Elapsed(const LapTimer& t, i32 raceFrame) {
    const i64 e = i64(raceFrame) - i64(t.lapStart) - i64(t.stoppedFrames);
    return i32(std::clamp<i64>(e, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

bool CurrentLapText(const Bike& bike, i32 raceFrame, char* out, char* split) {
    out[0] = '\0';
    if (split) split[0] = '\0';
    const LapTimer* t = bike.lapTimer;
    if (!t) {
        TimeFormat::FormatTime(out, kTextSize, -1, kDecimals, 0);
        return false;
    }
    const i32 elapsed = Elapsed(*t, raceFrame);
    // At the default 3 seconds the finished lap stays up while elapsed is below 180 frames. A
    // negative lastLap gives way to previousLap, in red.
    if (bike.lapCounter >= 2 && f32(elapsed) < g_freezeSeconds.Get() * 60.0f && !t->flagged) {
        if (t->lastLap >= 0) {
            TimeFormat::FormatTime(out, kTextSize, t->lastLap, kDecimals, 0);
            return false;
        }
        TimeFormat::FormatTime(out, kTextSize, t->previousLap, kDecimals, 0);
        return true;
    }
    // Elapsed has already left the paused frames out, so without a split to carry them they are
    // added back.
    const i32 shown = split ? elapsed : elapsed + t->stoppedFrames;
    TimeFormat::FormatTime(out, kTextSize, shown, kDecimals, 0);
    if (split && t->stoppedFrames != 0) TimeFormat::FormatTimeSigned(split, kTextSize, t->stoppedFrames, kDecimals, 0);
    // Bit 3 of the frame changes every 8 frames, so leaving the track blinks red while an invalid
    // lap stays red.
    return bike.lapInvalid != 0 || (bike.leftTrack != 0 && (raceFrame & 8) != 0);
}

bool BestLapText(const Bike& bike, i32 raceFrame, char* out) {
    out[0] = '\0';
    const LapTimer* t = bike.lapTimer;
    const i32 best = t ? t->bestLap : -1;
    if (t && best >= 0 && best == t->lastLap && bike.lapCounter >= 2) {
        const i32 elapsed = Elapsed(*t, raceFrame);
        const i32 period = i32(std::lround(g_flashPeriod.Get() * 60.0f));
        // With a period of 60 frames the time shows at elapsed 0 to 29 and is blank at 30 to 59.
        // The test for period > 0 must come before the modulo.
        if (f32(elapsed) < g_flashDuration.Get() * 60.0f && period > 0 && elapsed >= 0 &&
            elapsed % period >= period / 2) {
            return false;
        }
    }
    TimeFormat::FormatTime(out, kTextSize, best, kDecimals, 0);
    return false;
}

}  // namespace LapTimes
