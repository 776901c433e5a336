// The race transition: a page with nothing of its own to draw that closes
// the frontend's background and fades the whole frontend out (the fade
// level the frontend's frame reads), then answers by itself once fully
// shown, so that its callback can enter the race. When it ends the fade
// level is full again and, unless its first parameter byte is set, the
// background comes back.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

class RaceTransitionScreen : public Screen {
public:
    RaceTransitionScreen();
    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Exit(ScreenParams& params) override;

    i32 frames;
};
