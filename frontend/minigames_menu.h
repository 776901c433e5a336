// The mini-games menu of the game-mode menu: the six games (speed, pinball,
// fish and the three cupid levels), greyed with their unlock hint until the
// player wins them. Choosing an unlocked one goes through the race
// transition into its game's mode; coming back selects it again.
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

class MiniGamesMenu : public MenuScreen {
public:
    enum Item : i32 { kSpeed = 0, kPinball, kFish, kCupid1, kCupid2, kCupid3, kCount };

    MiniGamesMenu();
    // The first selection: the remembered one when coming back from a game.
    static ScreenParams Params();
    static const UiMenuItem* Items();
    // Whether the current player has won the game of an item.
    static bool Unlocked(i32 item);
    // True when the current player has any of the games.
    static bool AnyUnlocked();
    // The unlock hint of an item ("" when there is none).
    static const char* Hint(i32 item);
    // The hint box's alpha at a screen transition (-1..1): 1 - |transition|.
    static f32 HintAlpha(f32 transition);
    // Enters the game of an unlocked item (after the transition); false for
    // a locked or unknown one.
    static bool StartGame(i32 item);

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The selection at the last input and the game last started.
    static i32 rememberedSelection;
    static i32 rememberedResult;
};
