// The race's announcers: every race update they watch the riders and post
// short lines to the message overlay (a rider crashed, a new leader, the
// leader's new lap, a timing split taken from another rider, a section or
// lap time). Each kind but the lap is filtered by its audience setting
// ("overlays/messages/crash", ".../leader", ".../split", ".../section");
// "overlays/messages/none" silences them all. A jump of the
// race frame by more than two (a restart, a replay seek) starts them over.
#pragma once

#include "core/types.h"
#include "race/state/lap_timer.h"
#include "racers/bikes.h"
#include "ui/colour.h"

struct Bike;

namespace RaceMessages {

// What an audience setting wants of a bike: 0 nobody, 1 every rider, 2
// human riders (local or remote), 3 the local players' riders, 4 human
// riders (in a one-view race the local ones only), 5 every rider but the
// local players'. A bike that has finished is never wanted.
bool Wanted(const Bike* bike, u32 audience);

// One kind of announcement.
class Generator {
public:
    virtual ~Generator() = default;
    virtual void Reset() = 0;
    virtual void Update() = 0;
};

// Two crashes within this many updates give one line; the second waits.
constexpr i32 kCrashQuiet = 120;
// A new leader is announced once he has led this many frames and more.
constexpr i32 kLeaderHold = 60;

class CrashGenerator : public Generator {
public:
    void Reset() override;
    void Update() override;
    u32 announced = 0;  // a bit per bike
    i32 counter = 0;
};

class LeaderGenerator : public Generator {
public:
    void Reset() override;
    void Update() override;
    i32 frames = kLeaderHold;
    const Bike* current = nullptr;
    const Bike* announced = nullptr;
    bool humanInvolved = false;
};

// The leader's new laps after the first: "Lap N of M".
class LapGenerator : public Generator {
public:
    void Reset() override;
    void Update() override;
    i32 lastLap = -1;  // -1: none seen yet
};

// A timing split's race best taken by another rider (tag scoring only):
// the difference to the old time, told to the local riders among the two.
class SplitGenerator : public Generator {
public:
    struct Record {
        i32 split = 0;
        i32 time = -1;
        i32 bike = -1;
        const char* rider = "";
        i32 lastTime = -1;
    };
    void Reset() override;
    void Update() override;
    Record records[LapTimer::kSplitBests];
};

// A bike's section time as it leaves a section, or its lap time at the
// line, in its kind's colour (one-view races only).
class SectionGenerator : public Generator {
public:
    void Reset() override;
    void Update() override;
    i32 lastSection[Bikes::kMax];
};

// The section lines' colours: the race's best, the rider's best, an
// ordinary time, a lap time.
extern const Colour kOverallBestColour, kRiderBestColour, kTimeColour, kLapColour;

// The race's start: the generators made anew and reset.
void Start();
// Every race update (after the race order): the generators' updates, or
// their reset after a jump of the race frame.
void Update();

// Where a line goes (the message overlay; a test listens instead).
extern void (*post)(const char* text);
extern void (*postColoured)(const char* text, const Colour& colour);

}  // namespace RaceMessages
