// The extras menu: saved replays, the locked rewards, the videos (only
// while "dx/videos" is on) and the credits roll.
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

class ExtrasMenu : public MenuScreen {
public:
    enum Item : i32 { kReplays = 0, kLockedRewards, kVideos, kCredits, kCount };

    ExtrasMenu();
    static ScreenParams Params(i32 selection);
    static const UiMenuItem* Items();

    void Enter(ScreenParams& params) override;
};
