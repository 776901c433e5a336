// The trigger boxes of a challenge's course: vertical prisms without top or
// bottom, each of one kind that asks something of the bike inside it (to
// enter it, in a direction, at a speed, in a wheelie, stoppie, burnout or
// power slide, over a rumble strip, or braking to a stop; one kind starts
// the countdown, one races a leading bike). Only the course's current box
// is tested, once a step, against the race's bikes as BoxFrame gives them;
// the box reports to its owner (the box sequence of challenge_object.h).
#pragma once

#include "core/maths/vec3.h"
#include "core/text/text.h"
#include "core/types.h"

class Texture;
namespace BoxFiles {
struct BoxRecord;
}

// What the boxes read of one bike in a step.
struct BoxBikeState {
    Vec3 position;
    Vec3 heading{0, 0, 1};
    f32 speed = 0;         // miles per hour, as the speedometer reads it
    f32 speedSquared = 0;  // of the velocity, in distance per step
    bool burnout = false;
    bool wheelie = false;
    bool stoppie = false;
    bool sliding = false;
    bool crashed = false;  // the rider has come off
    bool grounded[2] = {true, true};  // front, rear
    i32 surface[2] = {1, 1};
    i32 trackDistance = 0;  // laps x 65536 + lap position from the start line
};

// The race's bikes of a step; bikes[0] is the player's.
struct BoxFrame {
    const BoxBikeState* bikes = nullptr;
    i32 count = 0;
};

// A guiding arrow over the track: its anchor on the ground, its picture.
struct Arrow {
    enum Kind : i32 { k360 = 0, kUturn = 1, kDown = 2, kNone = 3 };
    Vec3 anchor;
    Texture* texture = nullptr;
    i32 number = 0;
    i32 kind = kNone;

    // "360", "uturn", "down"; any other name kNone.
    static i32 KindOf(const char* name);
};

class TriggerBox;

// What a box reports to, and the services it asks for.
class BoxOwner {
public:
    virtual ~BoxOwner() = default;
    virtual void Passed(TriggerBox& box) = 0;
    virtual void Failed(TriggerBox& box, TextId reason) = 0;
    virtual void StartCountdown() = 0;
    // The follow box's leader has gone: the countdown runs from delay
    // seconds, with the follow text as its reason, and may fail.
    virtual void StartFollow(f32 delay) = 0;
    // "challenge/timed" held off while the leader is awaited.
    virtual void HoldUntimed() = 0;
    virtual void Cue(u32 sample) = 0;
};

class TriggerBox {
public:
    enum Kind : i32 {
        kEnter = 0, kDirection, kRumbleStrip, kPowerSlide, kStartTimer, kWheelie, kSpeed, kFollow, kAnyBikeEnter,
        kBurnout, kEndo, kBrake, kKindCount
    };
    // The sample of a stunt held long enough, and of a change of arrow.
    static constexpr u32 kStuntCue = 46;
    // A stoppie held longer than this many steps is done.
    static constexpr f32 kEndoFrames = 19.8f;

    virtual ~TriggerBox() = default;
    virtual void Reset() {}
    virtual void Test(const BoxFrame& frame, BoxOwner& owner) = 0;

    // Whether the point lies inside the box seen from above: its height is
    // not tested, and points on the sides count as outside.
    bool Contains(const Vec3& p) const;

    // The box of a record; null for an unknown kind. Made with new.
    static TriggerBox* Make(const BoxFiles::BoxRecord& record);
    // The kind of a name, -1 when none.
    static i32 KindOf(const char* name);
    static const char* NameOf(i32 kind);

    i32 kind = kEnter;
    Vec3 centre;
    Vec3 axis{0, 0, 1};
    f32 halfWidth = 0, halfHeight = 0, halfLength = 0;
    // The arrow the box's "arrow" (or "arrownum") parameter names, 0 none.
    i32 arrowNumber = 0;
    const Arrow* arrow = nullptr;
};

// The kinds with state of their own, for tests that look inside.
class PowerSlideBox : public TriggerBox {
public:
    void Reset() override { done = false, frames = 0; }
    void Test(const BoxFrame& frame, BoxOwner& owner) override;
    bool done = false;
    i32 frames = 0;
};

class FollowBox : public TriggerBox {
public:
    // Not triggered, and "challenge/timed" off until the leader has gone.
    void Reset() override;
    void Test(const BoxFrame& frame, BoxOwner& owner) override;
    f32 delay = 0;
    i32 minDistance = 0;
    bool triggered = false;
    bool firstCall = true;
    i32 startDistance = 0;
};

class EndoBox : public TriggerBox {
public:
    void Reset() override { frames = 0, inside = false, done = false; }
    void Test(const BoxFrame& frame, BoxOwner& owner) override;
    i32 frames = 0;
    bool inside = false;
    bool done = false;
};
