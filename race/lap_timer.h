// A bike's lap timer: race time, lap times and the best lap, in race frames
// (1/60 s; -1 none), and whether each lap was ridden cleanly. A small
// stand-in for the full timer (splits, section times and their verdicts)
// with the same Create, Reset and Update, to be replaced by it.
#pragma once

#include "core/types.h"

struct Bike;

struct LapTimer {
    i32 lapStart = 0;      // frame the current lap began
    i32 lastLap = -1;      // time of the last finished lap
    i32 bestLap = -1;      // best valid lap
    i32 lapsDone = 0;      // laps finished
    i32 validLaps = 0;     // of them, ridden without spoiling
    u8 spoiled = 0;        // the current lap has been spoiled
    i32 section = -1;      // the track section the bike is in

    // Allocates the timer and resets it fully; null when memory ran out.
    static LapTimer* Create(Bike* bike);
    // Lap start, section and the spoiled mark cleared; with full the lap
    // records too.
    static void Reset(Bike* bike, bool full);
    // Once a step: a new track section moves the bike's left-track flag to
    // its previous-section copy; a crossing of the line finishes the lap
    // (valid unless lap invalid was seen during it).
    static void Update(Bike* bike);
};
