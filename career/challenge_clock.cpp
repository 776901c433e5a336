/*
 * Keeps the current instance record, answers score and grace queries from it or with zero and
 * false when it is null, and passes time changes to its listed functions.
 */
#include "career/challenge_clock.h"

#include "core/shell/log.h"
#include "career/challenges/challenge_vars.h"
#include "core/tweak/tweak_kinds.h"

namespace Challenges {

ChallengeInstance* instance = nullptr;

TweakBool& timed = ChallengeVars::timed;

// The instance record's own view, when no running challenge answers.
f32 InstanceRecordScore() { return instance ? instance->score : 0.0f; }

// Grace is in seconds, the timer in frames: 2 seconds cover counts 0 to 119.
bool InstanceRecordInGrace() { return instance && f32(instance->timerFrames) < ChallengeVars::hitGrace.Get() * 60.0f; }

}  // namespace Challenges

bool ChallengeInstance::AddCallback(TimeChanged fn) {
    for (i32 i = 0; i < callbackCount; ++i) {
        if (callbacks[i] == fn) return true;
    }
    // Tested after the duplicate search, so a listed function still gets true when full.
    if (callbackCount >= kMaxCallbacks) {
        Log::Printf("Challenges: the time-change list is full; a function is left out\n");
        return false;
    }
    callbacks[callbackCount++] = fn;
    return true;
}

void ChallengeInstance::TimeChangedBy(f32 change) const {
    for (i32 i = 0; i < callbackCount && i < kMaxCallbacks; ++i) {
        if (callbacks[i]) callbacks[i](change);
    }
}
