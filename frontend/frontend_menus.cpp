/*
 * Builds the frontend's two text menus from file-level item tables that the static accessors and
 * the screens share. Params hands a table to the base menu, and Enter then adjusts that same table
 * and the opening selection to the current players and unlocks. Because the tables outlive a
 * visit, each Enter writes its variable line afresh in both directions.
 */
#include "frontend/frontend_menus.h"

#include "career/player_profiles.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/frontend_state.h"
#include "frontend/minigames_menu.h"

namespace {

// Rows stand in the order of the Item enum, because Enter reaches the options row by its enum
// value; a reordering has to change both.
UiMenuItem g_mainItems[MainMenuScreen::kCount + 1] = {
    {UiMenuFlag::kTextId, TextIds::Fe::kPlay, 0},
    {UiMenuFlag::kTextId | 0x100u, TextIds::Fe::kNetworkPlay, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kOptions, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kExtras, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kQuit, 0},
    {},
};

UiMenuItem g_gameModeItems[GameModeMenuScreen::kCount + 1] = {
    {UiMenuFlag::kTextId, TextIds::Fe::kSingleRace, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kChampionship, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kArcade, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kTimeTrial, 0},
    {UiMenuFlag::kTextId, TextIds::Fe::kMiniGames, 0},
    {},
};

}  // namespace

MainMenuScreen::MainMenuScreen() : MenuScreen("MainMenu") { InitFading(); }

void MainMenuScreen::Enter(ScreenParams& params) {
    const bool several = PlayerProfiles::activeCount > 1;
    g_mainItems[kOptions].text = several ? TextIds::Fe::kPlayersOptions : TextIds::Fe::kOptions;
    // Only a selection of 0, the play line, is moved; a remembered 3 (extras) stays. The scroll is
    // set with it so that both name the same row.
    if (several && params.Int(kSelection) == 0) {
        params.SetInt(kSelection, kNetworkPlay);
        params.SetFloat(kScroll, f32(kNetworkPlay));
    }
}

ScreenParams MainMenuScreen::Params() {
    return MenuScreen::Params(Text::Lookup(TextIds::Fe::kMainMenuTitle), g_mainItems, nullptr, 0, kCallerFlags);
}

const UiMenuItem* MainMenuScreen::Items() { return g_mainItems; }

GameModeMenuScreen::GameModeMenuScreen() : MenuScreen("GameModeMenu") { InitFading(); }

void GameModeMenuScreen::Enter(ScreenParams& params) {
    // The mini-games line shows once they are unlocked: by the credits'
    // secret for this run, or for good by a game the player has won.
    if (Frontend::miniGamesUnlocked.Get() || MiniGamesMenu::AnyUnlocked()) {
        g_gameModeItems[kMiniGames] = {UiMenuFlag::kTextId, TextIds::Fe::kMiniGames, 0};
    } else {
        // An empty row here matches the table's closing one, so the list ends after time trial.
        g_gameModeItems[kMiniGames] = {};
    }
    // Must follow the table change: a remembered selection of 4 may now point at the emptied row.
    params.SetInt(kSelection, UiMenu::FixSelection(g_gameModeItems, params.Int(kSelection)));
}

const UiMenuItem* GameModeMenuScreen::Items() { return g_gameModeItems; }

ScreenParams GameModeMenuScreen::Params(i32 selection) {
    return MenuScreen::Params(Text::Lookup(TextIds::Fe::kGameModeTitle), g_gameModeItems, nullptr, selection,
                              kCallerFlags);
}
