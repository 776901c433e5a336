// The requirements of a challenge besides its course (box_sequence.h): the
// countdown, object hits, no crash, a minimum speed, staying on the track
// and the clock that runs double off the track.
#pragma once

#include "career/challenge.h"

class CountdownRequirement : public ChallengeRequirement {
public:
    static constexpr u32 kPenaltyCue = 47;
    static constexpr i32 kMaxListeners = 10;
    using Listener = void (*)(f32 seconds);

    // limit is "challenge/time_limit" as it stands now.
    explicit CountdownRequirement(Challenge& owner);
    void Reset() override;
    // While running: rate / 60 seconds pass; "game/timelimit" shows the
    // whole seconds left + 1; below zero with "challenge/timed" on, the
    // challenge fails with the reason text.
    void Update() override;
    bool IsSatisfied() const override { return remaining > 0.0f; }

    void Start() { running = true; }
    // Seconds taken off while running, with the penalty cue, and told to
    // every listener; nothing for 0 or less.
    void Penalise(f32 seconds);
    bool AddListener(Listener listener);
    // The whole seconds left + 1, as the time display shows them.
    i32 ShownSeconds() const;

    f32 remaining = 0;
    f32 elapsed = 0;
    f32 limit = 0;
    bool running = false;
    TextId reasonText;
    Listener listeners[kMaxListeners] = {};
    i32 listenerCount = 0;
    f32 rate = 1.0f;
};

class ObjectHitRequirement : public ChallengeRequirement {
public:
    using ChallengeRequirement::ChallengeRequirement;
    void Reset() override;
    // The pending whole seconds go to the countdown; one step counted.
    void Update() override;
    // A hit of a placed object; only hits of the player's bike count, and
    // only outside the grace period, which every hit of the bike restarts.
    void Hit(bool playerBike);
    bool InGrace() const;

    i32 pending = 0;
    i32 framesSinceHit = 0;
};

class NoCrashRequirement : public ChallengeRequirement {
public:
    using ChallengeRequirement::ChallengeRequirement;
    void Update() override;
};

class MinimumSpeedRequirement : public ChallengeRequirement {
public:
    using ChallengeRequirement::ChallengeRequirement;
    void Reset() override { timer = 0; }
    void Update() override;
    f32 timer = 0;
};

class StayOnTrackRequirement : public ChallengeRequirement {
public:
    using ChallengeRequirement::ChallengeRequirement;
    void Reset() override { timer = 0; }
    void Update() override;
    f32 timer = 0;
};

class OffTrackClockRequirement : public ChallengeRequirement {
public:
    using ChallengeRequirement::ChallengeRequirement;
    void Update() override;
};

namespace ChallengeRules {
// Surfaces 0, 1, 2, 3 and 6 are track; the bike is off it when either
// wheel reports another.
bool OffTrack(const BoxBikeState& bike);
}  // namespace ChallengeRules
