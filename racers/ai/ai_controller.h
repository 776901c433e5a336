// The computer rider: one controller per bike that, once a race step, reads
// the bike, its body, its place on the racing spline and the other bikes and
// writes a whole set of rider controls into a pad state. It plans a speed
// from the curvature of the spline ahead, keeps a lateral offset from the
// racing line to pass or follow other bikes, steers at two points ahead on
// that offset line and turns the speed error into throttle, brake and lean.
// A rider that has finished the race shows off now and then (wheelies,
// circles, burn-outs).
//
// The controllers are updated one after another on the main thread and
// share their working values (ai_plan.h); each keeps its own accelerator
// and brake targets, so that a rider inside the speed dead band holds its
// own last decision, not the one of the rider updated before it.
#pragma once

#include "core/maths/vec3.h"
#include "core/memory/record_heap.h"
#include "core/types.h"

struct Bike;
struct ByteBuffer;
struct PadState;

class AiController : public RecordHeap::Allocated {
public:
    enum Routine : i32 {
        kFree = 0,
        kStarting = 1,
        kWheelie = 2,
        kCircleLeft = 3,
        kCircleRight = 4,
        kBurnOut = 5,
        kRecovering = 6,
    };
    // Replays carry ten words: accel, brake, turn, lean, line offset,
    // routine, routine timer, catch-up group, speed and acceleration
    // multipliers.
    static constexpr u32 kSavedWords = 10;

    explicit AiController(Bike* owner) : bike(owner) {}

    // The race reset: controls and offset 0, starting with timer 1, group
    // 0, both multipliers 0.85, start frame 0.
    void Reset();
    // Routine n; the timer becomes 1 for starting and recovering, 0 for
    // free, and stays otherwise.
    void SetRoutine(i32 n);
    // One step: writes the controls into pad (left untouched before the
    // start frame).
    void Update(PadState* pad);
    // After the controls are formed: the routine timers and, for a finished
    // rider, the show-off choice.
    void UpdateRoutine(f32 targetSpeed);

    void Save(ByteBuffer* buffer) const;
    // A word whose read fails is skipped (the field keeps its value). The
    // accelerator and brake targets restart from the loaded demands.
    void Load(ByteBuffer* buffer);

    Bike* bike;
    f32 accel = 0, brake = 0;  // 0..1, smoothed
    f32 turn = 0, lean = 0;    // -1..1, smoothed
    f32 lineOffset = 0;        // from the racing line, in lateral units
    i32 routine = kStarting;
    f32 routineTimer = 1.0f;
    i32 catchUpGroup = 0;      // -1 none
    f32 speedMultiplier = 0.85f;
    f32 accelMultiplier = 0.85f;
    i32 startFrame = 0;        // the race frame before which nothing is done
    // This controller's last accelerator and brake decisions, kept through
    // the speed dead band.
    f32 accelTarget = 0, brakeTarget = 0;

    // What the last update steered at and the bikes it watched (those in
    // its path first): kept for the race's debug drawing, never read back.
    static constexpr i32 kMostWatched = 20;
    Vec3 steeredAt[2];
    const Bike* watched[kMostWatched] = {};
    i32 watchedCount = 0;
    i32 inPathCount = 0;
};
