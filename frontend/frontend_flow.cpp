#include "frontend/frontend_flow.h"

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/command_line.h"
#include "frontend/frontend_menus.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/race_start.h"
#include "frontend/sound_options_menu.h"
#include "platform/window.h"
#include "race/game_settings.h"
#include "race/race_mode.h"
#include "track/circuit_table.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"

namespace FrontendFlow {

namespace {

using FrontendScreens::Get;
constexpr i32 kPageLayer = 1;
constexpr i32 kAlertLayer = 3;
constexpr i32 kSignOnConfirmMode = 2;

void DestroyGameWindow() { Plat::DestroyWindow(); }

PlayerProfile& CurrentProfile() {
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    return PlayerProfiles::Get(player);
}

void Show(i32 slot, ScreenCallback callback, const ScreenParams& params) {
    if (Screen* s = Get(slot)) ScreenStack::ShowScreen(s, callback, params, -1, kPageLayer, true);
}

// "-host" or "-connect": the session screen stands in for the network start
// from the command line, which comes with network play.
bool CommandLineNetwork() {
    if (!CommandLine::host && !CommandLine::connectAddress[0]) return false;
    Log::Printf("Frontend: network start from the command line\n");
    Show(FrontendScreens::kSession, nullptr, ScreenParams{});
    return true;
}

// The screen before this one on layer 1: the newest record of its history.
const Screen* PreviousPage() { return ScreenStack::PeekHistory(kPageLayer); }

// Back from a set-up: the game-mode menu with this kind's line chosen.
void BackToGameModes(i32 selection) {
    Frontend::returnState = Frontend::kReturnNone;
    if (PreviousPage() != Get(FrontendScreens::kGameModeMenu)) {
        Show(FrontendScreens::kGameModeMenu, OnGameModeMenu, GameModeMenuScreen::Params(selection));
    } else {
        ScreenStack::Back(kPageLayer);
    }
}

void StartKind(RaceStart::Kind kind) {
    PlayerProfile& profile = CurrentProfile();
    const RaceStart::Choices choices = RaceStart::ChoicesOf(kind, profile);
    RaceStart::Write(kind, choices, profile, Frontend::frameCounter);
    if (kind == RaceStart::Kind::kTimeTrial) {
        // No ghost laps are stored yet: the load answers at once that there
        // is none.
        OnGhostLoaded(nullptr, 3);
        return;
    }
    RaceStart::LogStart();
    ShowTransition();
}

void OnSetup(RaceStart::Kind kind, i32 result, i32 gameModeLine) {
    if (result == 100) {
        if (kind == RaceStart::Kind::kTimeTrial) {
            GameSettings::track.Set(u32(RaceStart::ChoicesOf(kind, CurrentProfile()).track));
        }
        Show(FrontendScreens::kSetupOptions, nullptr, ScreenParams{});
        UiCue::Play(UiCue::kSelect);
    } else if (result == 0) {
        StartKind(kind);
    } else if (result < 0) {
        BackToGameModes(gameModeLine);
    }
}

}  // namespace

void ShowTransition() {
    if (Screen* s = Get(FrontendScreens::kRaceTransition)) {
        ScreenStack::ShowScreen(s, [](ScreenParams*, i32) { Frontend::StartRace(); }, ScreenParams{}, -1, kPageLayer,
                                false);
    }
}

void OnChampionshipStandIn(ScreenParams*, i32 result) {
    if (result == 0) {
        ShowChallenges(CircuitTable::kTrainingRow);
    } else if (result == ScreenResult::kBack) {
        ScreenStack::Back(kPageLayer);
    }
}

void (*quitGame)() = DestroyGameWindow;
bool (*commandLineNetwork)() = CommandLineNetwork;

void OnSignOn(ScreenParams*, i32 result) {
    if (result < 0) {
        AskQuit();
        return;
    }
    // The stand-in signs on the first saved profile on the first pad, or a
    // guest when there is none.
    static PlayerProfiles::ListEntry saved[PlayerProfiles::kListSize];
    PlayerProfiles::Enumerate(saved);
    const char* names[PlayerProfiles::kCount] = {saved[0].present ? saved[0].name : "", nullptr, nullptr, nullptr};
    PlayerProfiles::SignOn(names, 0);
    PlayerProfiles::LoadAll([](void*) { Frontend::Resume(); }, nullptr);
}

void AskQuit() {
    static const UiMenuItem answers[] = {{UiMenuFlag::kTextId, TextIds::kYes, 0},
                                         {UiMenuFlag::kTextId, TextIds::kNo, 0},
                                         {}};
    ScreenStack::AlertText text;
    text.format = Text::Lookup(TextIds::Fe::kQuitQuestion);
    ScreenStack::AlertMenu menu;
    menu.items = answers;
    menu.flags = 1;  // "no" first
    ScreenStack::ShowAlert(text, menu, OnQuit, kAlertLayer, -1, 0, 0);
}

void OnQuit(ScreenParams*, i32 result) {
    if (result != 0) return;
    Log::Printf("Frontend: quit\n");
    quitGame();
}

void OnPlayersConfirmed(ScreenParams*, i32 result) {
    if (result >= 0) {
        Show(FrontendScreens::kGameModeMenu, OnGameModeMenu, GameModeMenuScreen::Params(0));
    } else {
        ScreenStack::Back(kPageLayer);
    }
}

void ShowMainMenu() { Show(FrontendScreens::kMainMenu, OnMainMenu, MainMenuScreen::Params()); }

void OnMainMenu(ScreenParams*, i32 result) {
    switch (result) {
    case ScreenResult::kBack:
        Show(FrontendScreens::kSignOn, OnSignOn, ScreenParams{});
        break;
    case MainMenuScreen::kPlay:
        if (PlayerProfiles::activeCount == 1) {
            Show(FrontendScreens::kGameModeMenu, OnGameModeMenu, GameModeMenuScreen::Params(0));
        } else {
            // Several players confirm who plays first (the sign-on's mode 2).
            ScreenParams confirm;
            confirm.SetInt(0, kSignOnConfirmMode);
            Show(FrontendScreens::kSignOn, OnPlayersConfirmed, confirm);
        }
        break;
    case MainMenuScreen::kNetworkPlay: Show(FrontendScreens::kNetworkMenu, nullptr, ScreenParams{}); break;
    case MainMenuScreen::kOptions: SoundOptionsMenu::Show(true); break;
    case MainMenuScreen::kExtras: Show(FrontendScreens::kExtrasMenu, OnExtrasMenu, ScreenParams{}); break;
    case MainMenuScreen::kQuit: AskQuit(); break;
    default: break;
    }
}

void OnGameModeMenu(ScreenParams*, i32 result) {
    switch (result) {
    case ScreenResult::kBack:
        if (PreviousPage() != Get(FrontendScreens::kMainMenu)) {
            ShowMainMenu();
        } else {
            ScreenStack::Back(kPageLayer);
        }
        break;
    case GameModeMenuScreen::kSingleRace: StartSingleRace(); break;
    case GameModeMenuScreen::kChampionship:
        Show(FrontendScreens::kChampionshipMenu, OnChampionshipStandIn, ScreenParams{});
        break;
    case GameModeMenuScreen::kArcade: ShowArcadeSetup(); break;
    case GameModeMenuScreen::kTimeTrial: StartTimeTrial(); break;
    case GameModeMenuScreen::kMiniGames: Show(FrontendScreens::kMiniGamesMenu, nullptr, ScreenParams{}); break;
    default: break;
    }
}

void StartSingleRace() {
    RaceStart::FirstTrackIfNone(RaceStart::Kind::kSingleRace, CurrentProfile());
    Frontend::returnState = Frontend::kReturnSingleRace;
    ShowSingleSetup();
}

void ShowArcadeSetup() {
    PlayerProfile& profile = CurrentProfile();
    RaceStart::FirstTrackIfNone(RaceStart::Kind::kArcade, profile);
    RaceStart::ChosenRider(profile);
    Frontend::returnState = Frontend::kReturnArcade;
    ResumeArcadeSetup();
}

void StartTimeTrial() {
    RaceStart::FirstTrackIfNone(RaceStart::Kind::kTimeTrial, CurrentProfile());
    Frontend::returnState = Frontend::kReturnTimeTrial;
    ShowTimeTrialSetup();
}

void ShowSingleSetup() { Show(FrontendScreens::kSingleRaceSetup, OnSingleSetup, ScreenParams{}); }
void ResumeArcadeSetup() { Show(FrontendScreens::kArcadeSetup, OnArcadeSetup, ScreenParams{}); }
void ShowTimeTrialSetup() { Show(FrontendScreens::kTimeTrialSetup, OnTimeTrialSetup, ScreenParams{}); }

void OnSingleSetup(ScreenParams*, i32 result) {
    OnSetup(RaceStart::Kind::kSingleRace, result, GameModeMenuScreen::kSingleRace);
}
void OnArcadeSetup(ScreenParams*, i32 result) { OnSetup(RaceStart::Kind::kArcade, result, GameModeMenuScreen::kArcade); }
void OnTimeTrialSetup(ScreenParams*, i32 result) {
    OnSetup(RaceStart::Kind::kTimeTrial, result, GameModeMenuScreen::kTimeTrial);
}

void OnGhostLoaded(ScreenParams*, i32 result) {
    Frontend::raceHasGhost = result != 3;
    RaceStart::AddGhosts(CurrentProfile(), result);
    RaceStart::LogStart();
    ShowTransition();
}

void OnExtrasMenu(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        if (PreviousPage() != Get(FrontendScreens::kMainMenu)) {
            ShowMainMenu();
        } else {
            ScreenStack::Back(kPageLayer);
        }
    }
}

}  // namespace FrontendFlow

namespace Frontend {

void ShowTopMenu() {
    if (!SavedSettings::game.loaded) {
        SavedSettings::Load([](void*) { Start(); }, nullptr);
    } else {
        Start();
    }
}

void Start() {
    if (PlayerProfiles::activeCount > 0) {
        Resume();
        return;
    }
    returnState = kReturnNone;
    Log::Printf("Frontend: sign-on\n");
    FrontendFlow::Show(FrontendScreens::kSignOn, FrontendFlow::OnSignOn, ScreenParams{});
}

void Resume() {
    if (ShowNewRecords()) return;
    Log::Printf("Frontend: resume %d\n", int(returnState));
    switch (returnState) {
    case kReturnSingleRace: FrontendFlow::ShowSingleSetup(); return;
    case kReturnCareer:
        if (GameSettings::mode.Get() == GameSettings::kModeTraining) {
            FrontendFlow::ShowChallenges(i32(GameSettings::track.Get()));
        } else {
            FrontendFlow::Show(FrontendScreens::kChampionshipMenu, FrontendFlow::OnChampionshipStandIn, ScreenParams{});
        }
        return;
    case kReturnArcade: FrontendFlow::ResumeArcadeSetup(); return;
    case kReturnTimeTrial: FrontendFlow::ShowTimeTrialSetup(); return;
    case kReturnMiniGames: FrontendFlow::Show(FrontendScreens::kMiniGamesMenu, nullptr, ScreenParams{}); return;
    case kReturnReplayChoice: FrontendFlow::Show(FrontendScreens::kReplayList, nullptr, ScreenParams{}); return;
    default: break;
    }
    if (FrontendFlow::commandLineNetwork()) return;
    FrontendFlow::ShowMainMenu();
}

void StartRace() {
    if (MainLoop::requestMode) MainLoop::requestMode(RaceMode::Init, RaceMode::Update, RaceMode::Render);
}

}  // namespace Frontend
