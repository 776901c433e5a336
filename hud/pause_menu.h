// The pause screen of a race: a menu page built for the game mode each time
// it is shown, one action per item. Confirm runs the chosen item's action;
// back resumes. An item whose screen the race does not have is left out.
#pragma once

#include "core/types.h"
#include "ui/menu.h"
#include "ui/menu_screen.h"

namespace PauseMenu {

// The items a pause menu can hold, in the order they are listed.
enum Item : i32 {
    kTitle = 0,     // resumes
    kQualify,       // back to the qualifying monitor
    kLeave,         // restarts the race
    kTrainingEnd,   // training's second item: ends it as kEnd does
    kEnd,           // quits the race
    kSession,       // closes the direct-connection session, then quits
    kReposition,
    kSessionSettings,  // the host's list of the session's riders
    kOptions,
    kBikeSetup,
    kLayout,        // the split-screen layout
    kReplay,
    kGhost,         // a value item of the time trial
    kItemKinds
};

// What the list depends on.
struct Situation {
    i32 mode = 0;         // "game/mode"
    i32 scoringMode = 0;  // "game/scoring_mode"
    bool directSession = false;  // a direct-connection session is active
    bool hosting = false;        // and this machine hosts it
    bool twoViewports = false;
    bool storeReplay = false;
    // The screens the race has (a bit per Item whose screen exists: the
    // qualifying monitor, the reposition, the replay, the session's close
    // and its player list, the ghost item's value).
    u32 screens = 0;
};

// Items a menu holds at most, the end item included.
constexpr i32 kCapacity = 12;

// Fills out (kCapacity kinds) for the situation; returns how many (at most
// kCapacity - 1: the menu's end item needs the last slot).
i32 Build(const Situation& situation, Item out[kCapacity]);

// The situation of the race being run.
Situation Current();

}  // namespace PauseMenu

class PauseScreen : public MenuScreen {
public:
    PauseScreen();
    static PauseScreen& Get();

    void Enter(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;

    // The player the page was opened for.
    i32 player = -1;
    i32 count = 0;
    PauseMenu::Item kinds[PauseMenu::kCapacity] = {};
    UiMenuItem items[PauseMenu::kCapacity] = {};
};
