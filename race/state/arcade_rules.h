// The arcade mode's clock to beat and its points for stunts. Every bike owns
// an ArcadeRules record (made by Bike::Construct, reset by
// Bike::ResetForRace) that watches its riding once a race sub-step:
// stunts earn pending points per frame while they last; a stunt that has
// ended for "arcade/time_between_bonus" frames banks them; a fall (or a
// wheel off the road, or a frozen bike) forfeits them. Each lap that a
// player reaches first adds the circuit's time bonus to the limit; when the
// limit runs out the banked points are lost. Finishers get a bonus by place
// and a last clean-section bonus.
//
// Stunt slots: 0 finishing place, 1 clean section, 2 wheelie, 3 endo,
// 4 powerslide, 5 burnout, 6 overtake, 7 jump, 8 kill, 9 time up (its
// pending entry is the time-up flag, its banked entry 1 once time ran out).
//
// Every bank, forfeit, lap bonus, time-up and place bonus goes through
// ArcadeRules::Report, which tells the bike's points display and the one
// listener a program may register.
#pragma once

#include "core/types.h"

struct Bike;

// What the arcade rules read of a bike in one step (ArcadeRules::Read takes
// it from a race bike; tests write it by hand).
struct ArcadeView {
    bool down = false;         // crashed, or a wheel off the road
    bool crashed = false;      // the body shows a crash
    bool frozen = false;       // held where it stands
    bool finished = false;
    bool player = false;       // a human rider (local or over the network)
    bool wheelie = false;
    bool endo = false;
    bool powerslide = false;
    bool burnout = false;
    bool airborne = false;     // neither wheel touches the ground
    i32 section = 0;           // the lap timer's section, counted over laps
    i32 position = 0;          // race position, 0 the leader
    i32 lap = 0;               // the lap being ridden
};

// One event of the scoring, as displays and listeners hear it.
enum class ArcadeEvent : u8 { kBank, kForfeit, kLapBonus, kTimeUp, kPositionBonus };
const char* ArcadeEventName(ArcadeEvent event);

// The arcade points display of one bike (the HUD's overlay, or a stand-in
// until it exists): shows points being earned (Add), forfeited (Update)
// and banked (Remove), and hears each scoring event.
class ArcadePointsDisplay {
public:
    virtual ~ArcadePointsDisplay() = default;
    virtual void Add(i32 slot, i32 points) = 0;
    virtual void Update(i32 slot, i32 points) = 0;
    virtual void Remove(i32 slot, i32 points) = 0;
    virtual void Note(ArcadeEvent event, i32 slot, i32 points) = 0;
};

struct ArcadeRules {
    static constexpr i32 kSlots = 10;
    enum Slot : i32 {
        kPlace = 0, kClean = 1, kWheelie = 2, kEndo = 3, kPowerslide = 4,
        kBurnout = 5, kOvertake = 6, kJump = 7, kKill = 8, kTimeUp = 9,
    };
    static constexpr i32 kKillHold = 120;  // steps in which a victim's fall counts
    static constexpr i32 kJumpFrames = 3;  // frames in the air that make a jump
    static constexpr i32 kCircuits = 17;

    Bike* bike = nullptr;
    u8 active[kSlots] = {};
    i32 countdown[kSlots] = {};
    f32 pending[kSlots] = {};  // pending[kTimeUp] is the time-up flag
    i32 banked[kSlots] = {};
    i32 lost[kSlots] = {};
    i32 total = 0;
    ArcadePointsDisplay* display = nullptr;
    u8 clean = 1;
    i32 lastSection = 0;
    i32 lastPosition = -1;
    i32 lastLap = 0;
    i32 cleanBonus = 0;
    i32 overtakeValue = 0;
    i32 lastEnded = -1;
    i32 combo = 0;
    i32 airFrames = 0;
    u8 cleanDone = 0;
    Bike* victim = nullptr;
    i32 killHold = 0;

    explicit ArcadeRules(Bike* owner) : bike(owner) {}
    bool TimeIsUp() const { return pending[kTimeUp] == 1.0f; }

    // Back to the start of a race (the display stays).
    void Reset();
    // One sub-step of the bike as the view shows it.
    void Update(const ArcadeView& view);
    // This bike hit victim: a fall of the victim in the next kKillHold steps
    // is this bike's kill (not when the victim is down already).
    void NoteCrash(Bike* victimBike);
    // The finishing-place bonus (place 0 = first).
    void AddPositionBonus(i32 place);
    // Tells the display and the listener of an event.
    void Report(ArcadeEvent event, i32 slot, i32 points);

    // The race reset: no lap bonus given yet, the slots' score table and
    // the score factor from the settings.
    static void ResetGlobals();
    // Every race sub-step: each bike's record (nothing while a replay
    // plays); the local players' bikes of a stunt race get a points display.
    static void UpdateAll();
    // The view of a race bike this step.
    static ArcadeView Read(const Bike* b);
    // Whether a race bike's body shows a crash.
    static bool ShowsCrash(const Bike* b);
    // Seconds on the clock at the start, and seconds a lap bonus adds.
    static i32 InitialTime(i32 circuit);
    static i32 TimeBonus(i32 circuit);
    // The score factor of the race (set by ResetGlobals).
    static f32 Factor();
    // The highest lap a time bonus was given for.
    static i32 HighestBonusLap();

    // One listener of the scoring events (null for none).
    using Listener = void (*)(const Bike* bike, ArcadeEvent event, i32 slot, i32 points);
    static Listener listener;
    // Plays a cue of the race's wave bank (by default through the sound
    // core; a test may listen instead).
    static void (*playCue)(u32 sampleId);

private:
    void Forfeit();
    void Bank(i32 slot);
    void DetectStunts(const ArcadeView& view);
    void EarnAndBank(const ArcadeView& view);
    void LapBonus(const ArcadeView& view);
    void Finish(const ArcadeView& view);
};
