/*
 * Judges the player's bike once per step, a sixtieth of a second, against the rules that are not
 * part of the course. The countdown is the shared centre: object hits take seconds off it, the
 * off-track clock sets its rate, and the minimum speed waits for its elapsed time. The rules that
 * can fail the challenge do so through Challenge::Fail, which another requirement may refuse, so
 * they ask again on later steps while the cause lasts.
 */
#include "career/challenges/requirements.h"

#include "career/challenges/challenge_vars.h"
#include "core/text/text_ids.h"
#include "race/state/race_end_settings.h"

namespace requirements {
constexpr f32 kStep = 1.0f / 60.0f;
}  // namespace requirements

bool ChallengeRules::OffTrack(const BoxBikeState& bike) {
    for (i32 s : bike.surface) {
        if (!(s == 0 || s == 1 || s == 2 || s == 3 || s == 6)) return true;
    }
    return false;
}

CountdownRequirement::CountdownRequirement(Challenge& owner)
    : ChallengeRequirement(owner), limit(ChallengeVars::timeLimit.Get()), reasonText(TextIds::kChallengeOutOfTime) {}

// Starts from the limit stored at construction, so later changes of the setting have no effect.
// The clock stands still until Start.
void CountdownRequirement::Reset() {
    remaining = limit;
    elapsed = 0;
    running = false;
    rate = 1.0f;
}

// The cast drops the fraction: 12.4 seconds left show as 13, and 0.4 as 1.
i32 CountdownRequirement::ShownSeconds() const { return i32(remaining) + 1; }

void CountdownRequirement::Update() {
    if (!running) return;
    const f32 d = rate / 60.0f;
    remaining -= d;
    elapsed += d;
    GameSettings::timeLimit.Set(ShownSeconds());
    // With timed off the clock simply runs on below zero.
    if (remaining < 0.0f && ChallengeVars::timed.Get()) challenge.Fail(this, reasonText);
}

// ObjectHitRequirement calls this on every step, mostly with 0, so the first test also keeps the
// cue silent. Running out of time is left for the next Update to find.
void CountdownRequirement::Penalise(f32 seconds) {
    if (!(seconds > 0.0f) || !running) return;
    Challenges::playCue(kPenaltyCue);
    remaining -= seconds;
    for (i32 i = 0; i < listenerCount; ++i) listeners[i](seconds);
}

bool CountdownRequirement::AddListener(Listener listener) {
    for (i32 i = 0; i < listenerCount; ++i) {
        // Adding a listener twice succeeds but keeps one entry, so it is told only once per
        // penalty.
        if (listeners[i] == listener) return true;
    }
    if (listenerCount >= kMaxListeners || !listener) return false;
    listeners[listenerCount++] = listener;
    return true;
}

void ObjectHitRequirement::Reset() {
    // Starts with the grace period already over, so the first hit counts: 2 seconds give 120
    // steps, and 120 > 120 is false.
    framesSinceHit = i32(ChallengeVars::hitGrace.Get() * 60.0f);
    pending = 0;
}

bool ObjectHitRequirement::InGrace() const { return ChallengeVars::hitGrace.Get() * 60.0f > f32(framesSinceHit); }

void ObjectHitRequirement::Hit(bool playerBike) {
    if (!playerBike) return;
    // Only whole seconds are kept: half a second a hit never costs time.
    if (!InGrace()) pending = i32(f32(pending) + ChallengeVars::instancePenalty.Get());
    framesSinceHit = 0;
}

void ObjectHitRequirement::Update() {
    // Hits made while the countdown stands still are dropped, since Penalise ignores them and
    // pending is cleared anyway.
    if (challenge.countdown) challenge.countdown->Penalise(f32(pending));
    pending = 0;
    ++framesSinceHit;
}

void NoCrashRequirement::Update() {
    if (challenge.Player().crashed) challenge.Fail(this, TextIds::kChallengeCrashed);
}

void MinimumSpeedRequirement::Update() {
    const CountdownRequirement* countdown = challenge.countdown;
    // Elapsed time is the countdown's own: it grows only while that runs, and twice as fast off
    // the track, which shortens the warm-up.
    if (!countdown || countdown->elapsed < ChallengeVars::warmUpSeconds.Get()) return;
    if (challenge.Player().speed < ChallengeVars::minimumSpeed.Get()) {
        timer += requirements::kStep;
        if (timer > ChallengeVars::slowGraceSeconds.Get()) challenge.Fail(this, TextIds::kChallengeTooSlow);
    } else {
        // Only an unbroken slow spell counts; one step at the minimum speed or above starts the
        // grace time over.
        timer = 0;
    }
}

void StayOnTrackRequirement::Update() {
    if (ChallengeRules::OffTrack(challenge.Player())) {
        timer += requirements::kStep;
        if (timer > ChallengeVars::offTrackGrace.Get()) challenge.Fail(this, TextIds::kChallengeOffTrack);
    } else {
        timer = 0;
    }
}

void OffTrackClockRequirement::Update() {
    if (challenge.countdown) challenge.countdown->rate = ChallengeRules::OffTrack(challenge.Player()) ? 2.0f : 1.0f;
}
