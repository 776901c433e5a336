// One rider slot of the race set-up, as far as the engine core reads it.
#pragma once

#include "core/types.h"

enum EntrantKind : i32 {
    kEntrantLocalPlayer = 1,
    kEntrantComputer = 3,
    kEntrantComputerNoCrash = 4,
    kEntrantRemotePlayer = 5,
};

struct Entrant {
    i32 kind = kEntrantLocalPlayer;
    i32 controllerIndex = 0;  // the pad of a local player
    f32 forceFeedback[2] = {};  // per wheel, front and rear
};
