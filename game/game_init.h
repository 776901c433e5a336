// Game initialisation: an ordered list of steps run once at start-up, ending
// by entering the first game mode.
#pragma once

#include "core/types.h"

namespace Game {

struct InitStep {
    const char* name;
    void (*run)();
};

// The steps in the order they run.
const InitStep* InitSteps(i32* count);
// The step that reads the settings file "velkor.cfg" beside the program,
// when there is one.
void LoadSettingsFile();
// Runs the steps; a step that ends the game (closes the window) is the last.
void Init();

// The first mode by "main/start_mode", or the frontend with "-host"/"-connect".
void EnterFirstMode();

// What the shell hands the floors below it (shell_hooks.cpp): the race's
// ways out and the attract sequence's press-start text, and the autopilot
// on the pads when VELKOR_AUTOPILOT is 1.
void InstallShellHooks();
bool AutopilotSwitch();

}  // namespace Game
