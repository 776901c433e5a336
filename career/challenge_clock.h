// The clock of a timed challenge as the HUD reads it: the instance
// requirement's remaining time (seconds), its steady flag (the display
// flashes unless it is 1) and the functions it calls with a time change
// (at most ten; one already listed is not added again). "challenge/timed"
// says whether the current challenge runs against the clock; the timer
// requirement's grace period is "challenge/requirements/instance/grace"
// seconds. Null instance: no timed challenge.
#pragma once

#include "career/challenge.h"
#include "core/types.h"

class TweakBool;

struct ChallengeInstance {
    using TimeChanged = void (*)(f32 change);
    static constexpr i32 kMaxCallbacks = 10;
    TimeChanged callbacks[kMaxCallbacks] = {};
    i32 callbackCount = 0;
    f32 score = 0.0f;        // seconds left
    f32 second = 1.0f;       // 1: the clock shows steady
    i32 timerFrames = 0;     // frames the timer requirement has counted

    // Adds the function unless listed; false (left out, logged) when the
    // list is full.
    bool AddCallback(TimeChanged fn);
    // Calls every listed function with the change.
    void TimeChangedBy(f32 change) const;
};

namespace Challenges {

// The current challenge's instance requirement; null without one.
extern ChallengeInstance* instance;
extern TweakBool& timed;
// The instance record's remaining seconds (0 without one) and whether its
// timer is still in its grace period: what GetInstanceScore and
// GetTimerValue answer when no running challenge has a clock of its own.
f32 InstanceRecordScore();
bool InstanceRecordInGrace();

}  // namespace Challenges
