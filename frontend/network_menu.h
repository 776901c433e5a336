// The network menu: join by address, find a LAN game, host on the LAN or
// the Internet, and split screen on this machine (greyed while fewer than
// two pads are connected). Entering it ends a running session; while one
// still runs, any button only ends it.
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

class NetworkMenu : public MenuScreen {
public:
    enum Item : i32 { kJoinAddress = 0, kFindLan, kHostLan, kHostInternet, kSplitScreen, kCount };

    NetworkMenu();
    static ScreenParams Params(i32 selection);
    static const UiMenuItem* Items();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;

    // Whether pad n is connected (tests replace it).
    static bool (*padConnected)(i32 pad);
};
