// The frontend's two own menus: the main menu (play, network play,
// options, extras, quit) and the game-mode menu (single race,
// championship, arcade, time trial, mini-games).
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

class MainMenuScreen : public MenuScreen {
public:
    enum Item : i32 { kPlay = 0, kNetworkPlay, kOptions, kExtras, kQuit, kCount };
    MainMenuScreen();
    // The options line says whose options they are; with several players
    // signed on the cursor starts on network play.
    void Enter(ScreenParams& params) override;
    static ScreenParams Params();
    static const UiMenuItem* Items();
};

class GameModeMenuScreen : public MenuScreen {
public:
    enum Item : i32 { kSingleRace = 0, kChampionship, kArcade, kTimeTrial, kMiniGames, kCount };
    GameModeMenuScreen();
    // The mini-games line only while "debugcheat/minigames_unlocked" is on
    // or the current player has a mini-game unlocked.
    void Enter(ScreenParams& params) override;
    static ScreenParams Params(i32 selection);
    static const UiMenuItem* Items();
};
