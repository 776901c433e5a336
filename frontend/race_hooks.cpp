// The calls the race and its screens make up into the frontend, installed
// when the program starts: the race and the HUD stand below the frontend
// and are handed these instead of including it.
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/player_popups.h"
#include "frontend/screens/player_list_screen.h"
#include "hud/frontend_pages.h"
#include "race/race_mode.h"

namespace race_hooks {

bool Install() {
    RaceMode::createFrontendScreens = FrontendScreens::CreateForRace;
    FrontendPages::initScreens = PlayerPopups::InitScreens;
    FrontendPages::showPlayerSettings = PlayerPopups::ShowPlayerSettings;
    FrontendPages::showControllerPage = PlayerPopups::ShowControllerPage;
    FrontendPages::showBikeSetupFor = PlayerPopups::ShowBikeSetupFor;
    FrontendPages::useRaceScreens = PlayerList::UseRaceScreens;
    FrontendPages::sessionSettingsShown = [] { return PlayerListScreen::instance != nullptr; };
    FrontendPages::openSessionSettings = PlayerList::Open;
    FrontendPages::raceHasGhost = [] { return Frontend::raceHasGhost; };
    FrontendPages::returnsToCareer = [] { return Frontend::returnState == Frontend::kReturnCareer; };
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace race_hooks
