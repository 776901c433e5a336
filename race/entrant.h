// One rider slot of the race set-up, as far as the engine core and the
// physics read it.
#pragma once

#include "core/types.h"

// The race's view of the same kinds: 0 an empty slot, 2 a human rider on
// another machine (its bike never crashes here: its state comes from the
// network), 4 a computer rider run on another machine, 5 a ghost bike
// replayed from stored data (its contact goes on the world's second list).
enum EntrantKind : i32 {
    kEntrantEmpty = 0,
    kEntrantLocalPlayer = 1,
    kEntrantNeverCrashes = 2,
    kEntrantComputer = 3,
    kEntrantComputerNoCrash = 4,
    kEntrantRemotePlayer = 5,
    kEntrantRemoteHuman = kEntrantNeverCrashes,
    kEntrantRemoteComputer = kEntrantComputerNoCrash,
    kEntrantGhost = kEntrantRemotePlayer,
};

struct Entrant {
    // The set-up choices, each -1..1: the tyre compound (-1 soft, 0 medium,
    // 1 hard), the front and back suspension and the wheelbase (steps of
    // 0.2, stored as (n - 5) x 0.2) and the gearing (-1 low, 0, 1 high).
    enum Setup : i32 { kTyres = 0, kFrontSuspension, kBackSuspension, kWheelbase, kGearing, kSetupCount };
    // The rider's ratings, one per blend factor of the bike's parameters.
    static constexpr i32 kRatingCount = 4;
    static constexpr i32 kModelNameSize = 32;

    i32 kind = kEntrantLocalPlayer;
    u8 playerFlag = 0;
    u8 seeThrough = 0;  // no collisions with other bikes
    u8 rainy = 0;       // the race is wet
    i32 controllerIndex = 0;  // the pad of a local player
    f32 forceFeedback[2] = {};  // per wheel, front and rear
    i32 ratings[kRatingCount] = {50, 50, 50, 50};
    // Realism, 0..1 (0 for computer riders); the second is the simulation
    // level.
    f32 realism[3] = {};
    f32 setup[kSetupCount] = {};
    f32 offRoad = 0.0f;
    // The race set-up's divisor of the double-tap decay (taken as at least 1).
    i32 doubleTapSteps = 1;
    i32 profileIndex = -1;
    char model[kModelNameSize] = {};
    i32 gridSlot = 0;  // the start position index
    char name[kModelNameSize] = {};  // shown in lists and results

    bool IsEmpty() const { return kind == kEntrantEmpty; }
    bool IsHuman() const { return kind == kEntrantLocalPlayer || kind == kEntrantRemoteHuman; }
    bool IsComputer() const { return kind == kEntrantComputer || kind == kEntrantComputerNoCrash; }
    f32 SimulationLevel() const { return realism[1]; }
};
