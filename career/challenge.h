// A challenge: a short task on a circuit played as a race in the training
// mode, read from the folder "challenges/<identifier>/" of its table entry
// (career/challenge_table.h): "game.cfg" (its settings), "boxes" and
// "arrows" (its course), "instances" and "start". While such a race runs
// one Challenge exists; every step each of its requirements checks its
// condition, and the first report of success or failure ends it, sets its
// state flags, runs its action lists and plays its cue.
//
// The race mode calls Load when the circuit has loaded, Restart on every
// restart, Tick every step and Draw in each view; force feedback, the
// sound and the bike controls read the state flags of Challenges::current.
#pragma once

#include "career/challenges/trigger_box.h"
#include "core/text/text.h"
#include "core/types.h"

struct TrackView;
struct Contact;
class Challenge;
class CountdownRequirement;
class ObjectHitRequirement;

// One condition of a challenge, checked every step while it runs.
class ChallengeRequirement {
public:
    explicit ChallengeRequirement(Challenge& owner) : challenge(owner) {}
    virtual ~ChallengeRequirement() = default;
    virtual void Reset() {}
    virtual void Update() {}
    virtual void Draw(const TrackView& view) { (void)view; }
    virtual bool IsSatisfied() const { return true; }
    virtual bool AllowsFailure() const { return true; }

    Challenge& challenge;
};

class Challenge {
public:
    // State flags: 0 running; bit 0 ended, 0x10 failed.
    static constexpr u32 kEnded = 0x01;
    static constexpr u32 kFailed = 0x10;
    static constexpr u32 kFailedFlags = 0x11;
    static constexpr u32 kSucceededFlags = 0x21;
    static constexpr u32 kSucceedCue = 43;
    static constexpr u32 kFailCue = 44;
    // The word the result screens are registered with.
    static constexpr u32 kScreenArgument = 0xBEEFCACCu;
    static constexpr i32 kMaxActions = 30;
    static constexpr i32 kMaxRequirements = 10;
    static constexpr i32 kMaxBikes = 20;

    using Action = void (*)(u32 argument);
    struct ActionList {
        Action functions[kMaxActions] = {};
        u32 arguments[kMaxActions] = {};
        i32 count = 0;
        bool Add(Action function, u32 argument);
        void Run() const;
    };

    Challenge() = default;
    ~Challenge();
    Challenge(const Challenge&) = delete;
    Challenge& operator=(const Challenge&) = delete;

    // Appends a requirement (owned from then on); false when the list is full.
    bool Add(ChallengeRequirement* requirement);
    // The requirements the settings ask for, in their fixed order: the
    // countdown, the course (from folder, when "challenge/boxes" is on),
    // object hits, no crash, the minimum speed and staying on the track
    // (when switched on), and the off-track clock.
    void CreateRequirements(const char* folder);

    // Running again: no reason, flags 0, every requirement reset.
    void Reset();
    // While running, every requirement's update in list order.
    void Tick();
    void Draw(const TrackView& view);

    // The reports. Fail asks every other requirement whether it allows the
    // failure; an ended challenge ignores both.
    void Fail(ChallengeRequirement* caller, TextId why);
    void Succeed(ChallengeRequirement* caller);

    bool Ended() const { return (flags & kEnded) != 0; }
    const BoxBikeState& Player() const { return bikes[0]; }
    BoxFrame Frame() const { return BoxFrame{bikes, bikeCount}; }

    u32 flags = 0;
    // The bikes ride damped while this is set (race/state/challenge_flags.h,
    // kDamping). No challenge of the game sets it: made clear with the
    // challenge, and kept over restarts.
    u8 damping = 0;
    TextId reason = Text::kNoText;
    ActionList onFail, onSuccess, onEnd;
    ChallengeRequirement* requirements[kMaxRequirements] = {};
    i32 requirementCount = 0;
    CountdownRequirement* countdown = nullptr;
    ObjectHitRequirement* objectHit = nullptr;
    // The name the log gives it ("<circuit>_<number>").
    char name[64] = "challenge";
    // The race's bikes as the requirements read them this step; bikes[0]
    // is the player's (at least one entry, standing still, without bikes).
    BoxBikeState bikes[kMaxBikes];
    i32 bikeCount = 1;
    // Steps since the challenge ended.
    i32 stepsEnded = 0;
};

namespace Challenges {

// Null when no challenge runs.
extern Challenge* current;

// Game mode 6 with a challenge made.
bool IsActive();
// The race mode's entry points (see above); all but Load do nothing
// unless a challenge is active.
void Load();
void Restart();
void Tick();
void Draw(const TrackView& view);

// The queries of the race's screens and HUD, asked while a challenge exists.
u32 GetStateFlags();
TextId GetReason();
// The countdown's remaining seconds (0 without a countdown).
f32 GetInstanceScore();
// Whether the grace period after a counted object hit runs.
bool GetTimerValue();
// The rate the countdown runs at (1 steady; the time display flashes at
// any other, e.g. off the track); 1 without a countdown.
f32 GetClockRate();
// Lists a function the countdown tells of every penalty (seconds taken
// off); one listed already is not added again. False without a countdown
// or when its list is full.
bool AddPenaltyListener(void (*listener)(f32 seconds));
// The player's current season and the current challenge ("game/track",
// "challenge/number"): the latest gain 1 when it was not passed before
// (0 when it was), and its mark set.
void NotePassedBefore();
void MarkPassed();
// A hit of a placed object, as the placed objects' collisions report it.
void ObjectHit(bool playerBike);
// The placed objects' hook (registered by Load): a hit counts for the
// player when the player's bike is either side of the contact.
void ObjectHook(Contact* contact, void* argument);

// What a challenge takes from outside (tests replace them): the race's
// bikes of a step into the challenge, and a cue played.
extern void (*readBikes)(Challenge& challenge);
extern void (*playCue)(u32 sample);
// The result screens of a passed and a failed challenge. The HUD stands
// above the career and installs them when the program starts
// (hud/hud_hooks.cpp); until then no screen shows.
extern void (*showPassed)();
extern void (*showFailed)();

}  // namespace Challenges
