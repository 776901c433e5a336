// What the race asks of the program's shell, which sits above it: where a
// race goes when it is left, and the attract sequence's press-start text
// over a demo race. The shell fills the table when it starts; an empty
// entry logs and does nothing (a race run without the shell stays put).
#pragma once

#include "core/types.h"

namespace RaceShell {

struct Hooks {
    // The race mode entered again (a new race).
    void (*enterNewRace)() = nullptr;
    // The frontend mode entered.
    void (*enterFrontend)() = nullptr;
    // The attract sequence at its title row.
    void (*startAttract)() = nullptr;
    // The attract sequence's start-pressed flag: a button ended the demo race.
    void (*markStartPressed)() = nullptr;
    // The press-start text's blink counter (held: a skip is under way) and
    // its drawing over the race.
    void (*updateBlink)(bool held) = nullptr;
    void (*drawPressStart)(i32 level) = nullptr;
    // Hides the pointer and puts it back in the window's centre (the debug
    // cameras steer by its movement from there).
    void (*centreCursor)() = nullptr;
};

extern Hooks hooks;

}  // namespace RaceShell
