/*
 * Turns box records into trigger boxes and tests the bikes of a step against them. Make picks the
 * class from the record's kind name, fills in the shared geometry and resets the box. Test then
 * reports through BoxOwner, which decides what a pass or failure means for the course. Boxes that
 * judge a stretch of riding keep flags between steps, so they need a Reset before the course is
 * run again.
 */
#include "career/challenges/trigger_box.h"

#include <cstdlib>
#include <cstring>

#include "career/challenges/box_files.h"
#include "career/challenges/challenge_vars.h"
#include "core/text/text_ids.h"

namespace trigger_box {

// The position in this list is the kind's number, so the order must match the kind constants of
// TriggerBox.
constexpr const char* kNames[TriggerBox::kKindCount] = {
    "enter", "direction", "rumblestrip", "powerslide", "start_timer", "wheelie",
    "speed", "follow",    "any_bike_enter", "burnout", "endo",        "brake"};

constexpr i32 kRumbleSurface = 6;

// An empty frame yields a default bike, so the boxes need no test of their own for a missing
// player.
const BoxBikeState& Player(const BoxFrame& frame) {
    static const BoxBikeState none;
    return frame.count > 0 ? frame.bikes[0] : none;
}

bool BothDown(const BoxBikeState& b) { return b.grounded[0] && b.grounded[1]; }

class EnterBox : public TriggerBox {
public:
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        if (Contains(Player(frame).position)) owner.Passed(*this);
    }
};

class DirectionBox : public TriggerBox {
public:
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        const BoxBikeState& b = Player(frame);
        // A positive dot product means the heading is within 90 degrees of the axis. A bike going
        // the wrong way does not fail; it can still turn round inside the box.
        if (Contains(b.position) && Vec3::Dot(b.heading, axis) > 0.0f) owner.Passed(*this);
    }
};

// One wheel on the strip at any step inside is enough. Leaving without it fails, and the inside
// flag keeps a bike that has not yet arrived from failing.
class RumbleStripBox : public TriggerBox {
public:
    void Reset() override { inside = false; }
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        const BoxBikeState& b = Player(frame);
        if (Contains(b.position)) {
            inside = true;
            if (b.surface[0] == kRumbleSurface || b.surface[1] == kRumbleSurface) owner.Passed(*this);
        } else if (inside) {
            owner.Failed(*this, TextIds::kChallengeMissedStrip);
        }
    }
    bool inside = false;
};

class StartTimerBox : public TriggerBox {
public:
    void Reset() override {}
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        const bool in = Contains(Player(frame).position);
        // Unless set to trigger on entering, the box fires on the first step the player is outside
        // it, which is at once if the bike is not in it when the box becomes current.
        if (onEntering ? in : !in) {
            owner.StartCountdown();
            owner.Passed(*this);
        }
    }
    bool onEntering = false;
};

// The wheelie must hold on every step inside, including the first. After leaving, the cue plays
// once, and the pass waits until both wheels are down.
class WheelieBox : public TriggerBox {
public:
    void Reset() override { inside = false, cuePlayed = false; }
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        const BoxBikeState& b = Player(frame);
        if (Contains(b.position)) {
            inside = true;
            if (!b.wheelie) owner.Failed(*this, TextIds::kChallengeWheelie);
        } else if (inside) {
            if (!cuePlayed) {
                owner.Cue(kStuntCue);
                cuePlayed = true;
            }
            if (BothDown(b)) owner.Passed(*this);
        }
    }
    bool inside = false;
    bool cuePlayed = false;
};

class SpeedBox : public TriggerBox {
public:
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        const BoxBikeState& b = Player(frame);
        if (!Contains(b.position)) return;
        // The first step inside settles the result either way, so the speed has to be reached
        // before the box.
        if (b.speed < minimum) {
            owner.Failed(*this, TextIds::kChallengeTooSlow);
        } else {
            owner.Passed(*this);
        }
    }
    f32 minimum = 0;
};

class AnyBikeEnterBox : public TriggerBox {
public:
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        for (i32 i = 0; i < frame.count; ++i) {
            if (Contains(frame.bikes[i].position)) owner.Passed(*this);
        }
    }
};

class BurnoutBox : public TriggerBox {
public:
    void Reset() override { inside = false; }
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        const BoxBikeState& b = Player(frame);
        if (Contains(b.position)) {
            inside = true;
            // One step inside without a burnout fails; the pass comes only on leaving.
            if (!b.burnout) owner.Failed(*this, TextIds::kChallengeBurnout);
        } else if (inside) {
            owner.Passed(*this);
        }
    }
    bool inside = false;
};

class BrakeBox : public TriggerBox {
public:
    // Compared with the squared speed, so the bike counts as stopped below a speed of about 0.032.
    static constexpr f32 kStopped = 0.001f;
    void Reset() override { inside = false; }
    void Test(const BoxFrame& frame, BoxOwner& owner) override {
        const BoxBikeState& b = Player(frame);
        if (Contains(b.position)) {
            inside = true;
            if (b.speedSquared < kStopped) owner.Passed(*this);
        } else if (inside) {
            owner.Failed(*this, TextIds::kChallengeStop);
        }
    }
    bool inside = false;
};

// A kind outside the list, such as the -1 of an unknown name, gives null, which Make passes on to
// its caller.
TriggerBox* New(i32 kind, const BoxFiles::BoxRecord& r) {
    switch (kind) {
    case TriggerBox::kEnter: return new EnterBox;
    case TriggerBox::kDirection: return new DirectionBox;
    case TriggerBox::kRumbleStrip: return new RumbleStripBox;
    case TriggerBox::kPowerSlide: return new PowerSlideBox;
    case TriggerBox::kStartTimer: {
        auto* box = new StartTimerBox;
        box->onEntering = std::strcmp(r.Param("when"), "entering") == 0;
        return box;
    }
    case TriggerBox::kWheelie: return new WheelieBox;
    case TriggerBox::kSpeed: {
        auto* box = new SpeedBox;
        box->minimum = f32(std::atof(r.Param("speed")));
        return box;
    }
    case TriggerBox::kFollow: {
        auto* box = new FollowBox;
        box->delay = f32(std::atof(r.Param("delay")));
        box->minDistance = std::atoi(r.Param("min_distance"));
        return box;
    }
    case TriggerBox::kAnyBikeEnter: return new AnyBikeEnterBox;
    case TriggerBox::kBurnout: return new BurnoutBox;
    case TriggerBox::kEndo: return new EndoBox;
    case TriggerBox::kBrake: return new BrakeBox;
    default: return nullptr;
    }
}

}  // namespace trigger_box

i32 Arrow::KindOf(const char* name) {
    if (std::strcmp(name, "360") == 0) return k360;
    if (std::strcmp(name, "uturn") == 0) return kUturn;
    if (std::strcmp(name, "down") == 0) return kDown;
    return kNone;
}

// s is the axis turned a quarter about the vertical, and the point must lie strictly between both
// pairs of sides; halfHeight is not used. With the centre at the origin, axis (0, 0, 1),
// halfLength 5 and halfWidth 3, s is (1, 0, 0), and the point (2, 40, 4) is inside despite its
// height.
bool TriggerBox::Contains(const Vec3& p) const {
    const Vec3 a = axis;
    const Vec3 s(a.z, 0.0f, -a.x);
    const Vec3 back = centre - a * halfLength, front = centre + a * halfLength;
    const Vec3 right = centre - s * halfWidth, left = centre + s * halfWidth;
    return Vec3::Dot(p - back, a) > 0.0f && Vec3::Dot(p - front, a) < 0.0f && Vec3::Dot(p - right, s) > 0.0f &&
           Vec3::Dot(p - left, s) < 0.0f;
}

i32 TriggerBox::KindOf(const char* name) {
    for (i32 k = 0; k < kKindCount; ++k) {
        if (std::strcmp(trigger_box::kNames[k], name) == 0) return k;
    }
    return -1;
}

const char* TriggerBox::NameOf(i32 kind) { return kind >= 0 && kind < kKindCount ? trigger_box::kNames[kind] : "?"; }

// The caller owns the new box. Null means the record's kind is unknown.
TriggerBox* TriggerBox::Make(const BoxFiles::BoxRecord& r) {
    const i32 kind = KindOf(r.kind);
    TriggerBox* box = trigger_box::New(kind, r);
    if (!box) return nullptr;
    box->kind = kind;
    box->centre = r.centre;
    box->axis = r.axis;
    box->halfWidth = r.half.x;
    box->halfHeight = r.half.y;
    box->halfLength = r.half.z;
    box->arrowNumber = std::atoi(r.Param("arrow"));
    // "arrownum" is read only when "arrow" gives no number from 1 up: 0 and 3 make arrow 3. Zero
    // stands for no arrow.
    if (box->arrowNumber < 1) box->arrowNumber = std::atoi(r.Param("arrownum"));
    if (box->arrowNumber < 1) box->arrowNumber = 0;
    box->Reset();
    return box;
}

// The slide has to be finished before the box is entered, so the first step inside decides. Any
// step without sliding restarts the count, but once done is set it stays.
void PowerSlideBox::Test(const BoxFrame& frame, BoxOwner& owner) {
    const BoxBikeState& b = trigger_box::Player(frame);
    if (Contains(b.position)) {
        if (done) {
            owner.Passed(*this);
        } else {
            owner.Failed(*this, TextIds::kChallengeNoSlide);
        }
        return;
    }
    if (done) return;
    frames = b.sliding ? frames + 1 : 0;
    // The setting is read as a number of steps.
    if (f32(frames) > ChallengeVars::powerslideTrigger.Get()) done = true;
}

void FollowBox::Reset() {
    triggered = false;
    firstCall = true;
    startDistance = 0;
    // Make resets each new box, so merely loading a course with a follow box keeps the countdown
    // from failing the challenge, even if the box is never reached.
    ChallengeVars::timed.Set(false);
}

// Distances count from where the player was on the first test, so a box near the start cannot
// trigger until minDistance has been covered. The first bike to get there starts the follow, once;
// until then the owner is told on each step to hold. The player passes by the same rule, possibly
// on that very step.
void FollowBox::Test(const BoxFrame& frame, BoxOwner& owner) {
    const BoxBikeState& player = trigger_box::Player(frame);
    if (firstCall) {
        startDistance = player.trackDistance;
        firstCall = false;
    }
    if (!triggered) {
        for (i32 i = 0; i < frame.count; ++i) {
            const BoxBikeState& b = frame.bikes[i];
            if (Contains(b.position) && b.trackDistance - startDistance > minDistance) {
                triggered = true;
                owner.StartFollow(delay);
                break;
            }
        }
        if (!triggered) owner.HoldUntimed();
    }
    if (Contains(player.position) && player.trackDistance - startDistance > minDistance) owner.Passed(*this);
}

// The stoppie must last more than kEndoFrames steps in a row, and the pass then waits for both
// wheels to touch down. The steps are counted outside the box as well; the box matters for the
// failure, which comes on leaving it with the stoppie not done.
void EndoBox::Test(const BoxFrame& frame, BoxOwner& owner) {
    const BoxBikeState& b = trigger_box::Player(frame);
    if (done && trigger_box::BothDown(b)) {
        owner.Passed(*this);
        return;
    }
    const bool in = Contains(b.position);
    if (in) inside = true;
    frames = b.stoppie ? frames + 1 : 0;
    if (f32(frames) > kEndoFrames && !done) {
        owner.Cue(kStuntCue);
        done = true;
    }
    if (!in && inside && !done) owner.Failed(*this, TextIds::kChallengeStoppie);
}
