#include "career/challenge_clock.h"

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"

namespace Challenges {

ChallengeInstance* instance = nullptr;

namespace challenge_clock {
TweakBool g_timed("challenge/timed", false);
TweakFloat g_grace("challenge/requirements/instance/grace", 3.0f, 0.0f, 60.0f);
}  // namespace challenge_clock

TweakBool& timed = challenge_clock::g_timed;

// The instance record's own view, when no running challenge answers.
f32 InstanceRecordScore() { return instance ? instance->score : 0.0f; }

bool InstanceRecordInGrace() { return instance && f32(instance->timerFrames) < challenge_clock::g_grace.Get() * 60.0f; }

}  // namespace Challenges

bool ChallengeInstance::AddCallback(TimeChanged fn) {
    for (i32 i = 0; i < callbackCount; ++i) {
        if (callbacks[i] == fn) return true;
    }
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
