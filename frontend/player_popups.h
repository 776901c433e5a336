// The pop-ups of one player's own settings, opened from the frontend and,
// later, the race's pause menu:
//   - the player options: the sound options, the controller page, and four
//     value items bound to the player's profile and the settings record
//     (vibration, rider names, riding assistance, the split-screen layout);
//   - the bike setup: the five settings of the bike set-up being edited,
//     storing it under a typed name, and the list of stored set-ups. Back
//     marks the profile's set-up changed when any of the five moved.
// Both are menu pages on layer 1 shown with history; back returns to the
// page below them.
#pragma once

#include "core/types.h"
#include "ui/menu_screen.h"

class PlayerOptionsMenu : public MenuScreen {
public:
    enum Item : i32 { kSound = 0, kController, kRumble, kNameDisplay, kAssist, kSplit, kItemCount };
    PlayerOptionsMenu();
    static PlayerOptionsMenu& Get();
    // The player whose options the page shows (-1: nobody, all disabled).
    i32 player = -1;
};

class BikeSetupMenu : public MenuScreen {
public:
    enum Item : i32 { kGears = 0, kTyres, kSuspension, kSteering, kBrakes, kStore, kList, kItemCount };
    BikeSetupMenu();
    static BikeSetupMenu& Get();
    void Enter(ScreenParams& params) override;
    i32 player = -1;
    // The five settings as the page opened.
    i32 opened[5] = {};
};

namespace PlayerPopups {

void InitScreens();
// For the stack's current player, or the only active local player. The
// controller item runs `controller` when given (the race's pause asks for
// the player there), else shows the page's player's controller page.
void ShowPlayerSettings(void (*controller)() = nullptr);
// The same for a given player (-1: every item disabled).
void ShowPlayerSettingsFor(i32 player, void (*controller)() = nullptr);
// Asks first, whoever holds a button, which player the settings are for
// (the player chooser's options title); the player who answers gets them.
void AskAndShow();
// The controller page (control style, option and rumble) of a player; the
// refusal cue where the page was not made.
void ShowControllerPage(i32 player);
// Asks which player (the chooser's title for a set-up), then shows that
// player's set-up; callback gets the page's -2 when it is left.
void ShowBikeSetup(ScreenCallback callback);
// The set-up page for a player at once.
void ShowBikeSetupFor(i32 player, ScreenCallback callback);

}  // namespace PlayerPopups
