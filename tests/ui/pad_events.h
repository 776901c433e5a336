// Screen tests write a pad's words straight: an update reads the bits as
// pressed (and repeating) on pad 0, the next one reads nothing.
#pragma once

#include "core/input/pads.h"
#include "core/types.h"
#include "ui/screen_stack.h"

namespace UiTest {

inline void SetPad(i32 pad, u32 pressed, u32 repeat) {
    Pads::Get(pad)->pressed = pressed;
    Pads::Get(pad)->repeat = repeat;
}

inline void ReleasePads() {
    for (i32 i = 0; i < Pads::Count(); ++i) SetPad(i, 0, 0);
}

// One stack update with the bits pressed on pad 0.
inline void UpdateWithPress(u32 pressed) {
    SetPad(0, pressed, pressed);
    ScreenStack::Update();
    ReleasePads();
}

}  // namespace UiTest
