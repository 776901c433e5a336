// Entering a game mode: a mode is an (init, update, render) triple.
#pragma once

#include "core/main_loop.h"

struct GameMode {
    MainLoop::ModeFn init;
    MainLoop::ModeFn update;
    MainLoop::ModeFn render;
};

namespace MainLoop {
// Switches to the mode: the old mode's update and render stop, the mode's
// init runs, then its update and render are installed.
void EnterMode(ModeFn init, ModeFn update, ModeFn render);
}  // namespace MainLoop
