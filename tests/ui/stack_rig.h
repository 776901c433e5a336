// A screen stack in its own memory level over the pads, in the frontend,
// for the tests that drive screens; and its end.
#pragma once

#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "platform/input/input.h"
#include "ui/screen_stack.h"

namespace UiTest {

inline void StartStack() {
    App::active = 1;
    Pads::Init();
    Mem::MainContext().Push(0);
    Game::flags = Game::kFlagFrontend;
    ScreenStack::Init(16);
}

// Also lets go of the keyboard's text entry flags.
inline void StopStack() {
    if (ScreenStack::Initialised()) Mem::MainContext().Pop();
    Pads::Shutdown();
    Plat::Input::Shutdown();
    App::active = 0;
    Game::flags = 0;
    Pads::textEntry = 0;
    Pads::confirmSuppressed = 0;
}

}  // namespace UiTest
