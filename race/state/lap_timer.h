// A bike's lap timer: its race time, lap times, split times and track-section
// times, all in race frames (1/60 s; -1 none), and the verdict on each split
// against the bike's own best and the race's. The HUD, the race order and
// the results read it.
//
// Once a step (LapTimer::Update, from the bike's update):
//   1. Timing begins at race frame 0 (with a pit-lane start, outside
//      qualifying, when the bike's lap count first passes 0); that step
//      does nothing else.
//   2. A held bike moves its lap start a frame later. Until the bike has
//      finished the race time counts, and its two lap bits say how many laps
//      its finish lap lies behind the leader's (0..3).
//   3. Split progress: each new split passed gives the split's time from the
//      lap start and a verdict: plain, the bike's best, or the race's best
//      (which a no-record lap does not offer its time to). The line itself
//      is the last split and lights the three split highlights.
//   4. Lap end: the lap time; a lap under 30 seconds is flagged; the bests
//      are lowered (not by a computer rider's qualifying lap, a no-record lap
//      or, for the best lap, a flagged one); a local player's best-lap
//      setting follows a new best it beats.
//   5. Track sections: each section left is timed; a human rider's clean
//      time is offered to the track's section bests.
//   6. Finished: timing stops. Every step a local player's best-lap setting
//      is the timer's best lap, and the verdicts are packed.
// A spoiled lap (the bike's lap invalid) marks the lap no-record; at the lap
// end the no-record mark goes (unless a ghost rides) and the left-track flag
// moves to its previous-section copy at every new section.
#pragma once

#include "core/memory/record_heap.h"
#include "core/types.h"

struct Bike;

struct LapTimer : RecordHeap::Allocated {
    // Split points the timer keeps (the line is one more).
    static constexpr i32 kSplitPoints = 3;
    static constexpr i32 kSplitBests = kSplitPoints + 1;
    static constexpr i32 kSectionBests = 21;
    // A lap shorter than this is flagged.
    static constexpr i32 kShortestLap = 1800;
    // The race time's laps-behind bits; readers drop them with the mask.
    static constexpr u32 kLapBits = 0x60000000u;
    static constexpr u32 kTimeMask = 0x9FFFFFFFu;
    static constexpr u32 kLapBitsShift = 29;
    static constexpr i32 kMostLapsBehind = 3;

    enum Verdict : i32 { kNoVerdict = 0, kPlain = 1, kPersonalBest = 2, kRaceBest = 3 };

    u32 raceTime = 0;     // frames since timing began, with the lap bits
    i32 lastLap = 0;      // -1 when the last lap was flagged
    i32 bestLap = -1;     // the reference best, then the best lap ridden
    i32 lapStart = 0;     // frame the lap began
    i32 stoppedFrames = 0;
    i32 previousLap = 0;
    i32 raceBestLap = -1;
    u8 flagged = 0;  // the no-record mark at the last lap end
    i32 bestSplits[kSplitBests];
    i32 progress = 0;           // split progress this step
    i32 previousProgress = -1;  // the highest progress reached before; -1 unset
    i32 lastSplit = -1;
    i32 lastSplitTime = -1;
    i32 splitVerdict = kNoVerdict;
    i32 section = -1;  // the last section reached, counted over laps
    i32 sectionEntry = -1;
    i32 lastSectionTime = -1;
    i32 sectionHere = -1;  // the section of the lap the bike was in last step
    i32 sectionBests[kSectionBests];
    u8 timingActive = 0;
    i32 endFrame = 0;  // "game/timelimit" in frames
    u32 splitVerdicts[kSplitPoints] = {};
    i32 splitFrames[kSplitPoints] = {};
    i32 splitHighlights[kSplitPoints] = {};
    u32 packedVerdicts = 0;  // verdict 0 | verdict 1 << 2 | verdict 2 << 4
    // Laps finished, and of them the laps that counted for the best lap.
    i32 lapsDone = 0;
    i32 validLaps = 0;

    // The race time in frames, without the lap bits.
    u32 Time() const { return raceTime & kTimeMask; }
    // Laps the bike's finish lap lies behind the leader's.
    i32 LapsBehind() const { return i32((raceTime & kLapBits) >> kLapBitsShift); }

    // Allocates the bike's timer and resets it fully; null when memory ran
    // out.
    static LapTimer* Create(Bike* bike);
    // Race time 0, no splits, sections or verdicts, timing inactive, the
    // bike's lap marks cleared; the lap starts now (at 0 with full). A full
    // reset also takes the reference best (a computer rider's season time
    // in qualifying, a local player's best-lap setting in a time trial),
    // the last lap 0, the bike's split bests and the time limit's end frame.
    static void Reset(Bike* bike, bool full);
    // Once a step; nothing while a replay plays.
    static void Update(Bike* bike);
    // The split segment of the lap the bike is in: 0 before the first split
    // point, the number of split points past the last.
    static i32 SplitIndex(const Bike* bike);
    // The split points the timer uses (the track's, at most kSplitPoints).
    static i32 SplitPoints();

    // The race's best time at each split (the line the last), with the bike
    // that set it; -1 none.
    struct BestSplit {
        i32 bike = -1;
        i32 time = -1;
    };
    static void ResetBestSplits();
    static BestSplit GetBestSplit(i32 k);
    // Records a smaller time, unless the bike's entrant is a ghost.
    static void UpdateBestSplit(i32 k, const BestSplit& split);
    // Puts split k back as a replay keyframe recorded it.
    static void SetBestSplit(i32 k, const BestSplit& split);
};
