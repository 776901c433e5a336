// The waiting-for-players screen at the start of a network race: it holds
// the race in its starting-grid phase until every machine is ready (the
// host starts 41 frames later; a client when the host has started), lists
// the riders not ready yet, lets the host start without them and offers
// the network quit. After the start its next input closes it (or hands
// over to the qualifying monitor in a qualifying round).
#pragma once

#include "core/types.h"
#include "hud/waiting_players.h"
#include "ui/screen.h"

class WaitingScreen : public FadingScreen {
public:
    WaitingScreen();
    static WaitingScreen& Get();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    WaitingPlayers::State state;
    bool firstTick = false;
};

namespace WaitingScreens {
// Shows the screen with no callback (the race's screen set-up).
void Show();
// Whether a network race holds for its players (the race's modes of a
// session).
bool Wanted();
}  // namespace WaitingScreens
