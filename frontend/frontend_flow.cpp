#include "frontend/frontend_flow.h"

#include "career/player_profiles.h"
#include "career/record_layout.h"
#include "career/saved_settings.h"
#include "career/unlockables.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/command_line.h"
#include "frontend/extras_menu.h"
#include "frontend/career_flow.h"
#include "frontend/frontend_menus.h"
#include "frontend/minigames_menu.h"
#include "frontend/network_menu.h"
#include "frontend/player_popups.h"
#include "frontend/frontend_screens.h"
#include "frontend/screens/race_options_menu.h"
#include "frontend/frontend_state.h"
#include "frontend/locked_rewards_screen.h"
#include "frontend/race_start.h"
#include "frontend/rider_select.h"
#include "frontend/setup_screen.h"
#include "frontend/sign_on_flow.h"
#include "frontend/sign_on_screen.h"
#include "frontend/sound_options_menu.h"
#include "platform/window.h"
#include "race/state/game_settings.h"
#include "race/race_mode.h"
#include "race/replay_files.h"
#include "track/circuit_table.h"
#include "ui/alert_screen.h"
#include "ui/popups.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"

namespace FrontendFlow {

namespace {

using FrontendScreens::Get;
using FrontendScreens::kPageLayer;
using FrontendScreens::kAlertLayer;
constexpr i32 kSignOnConfirmMode = 2;
void DestroyGameWindow() { Plat::DestroyWindow(); }

PlayerProfile& CurrentProfile() {
    const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
    return PlayerProfiles::Get(player);
}

void Show(i32 slot, ScreenCallback callback, const ScreenParams& params) {
    if (Screen* s = Get(slot)) ScreenStack::ShowScreen(s, callback, params, -1, kPageLayer, true);
}

// "-host" or "-connect": the network session starts.
bool CommandLineNetwork() {
    if (!CommandLine::host && !CommandLine::connectAddress[0]) return false;
    Log::Printf("Frontend: network start from the command line\n");
    return Online::StartFromCommandLine();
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

// The mini-games menu: an unlocked game starts after the race transition;
// back returns to the game-mode menu on its mini-games line.
void OnMiniGamesMenu(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        BackToGameModes(GameModeMenuScreen::kMiniGames);
        return;
    }
    if (result < 0 || result >= MiniGamesMenu::kCount || !MiniGamesMenu::Unlocked(result)) return;
    if (Screen* s = Get(FrontendScreens::kRaceTransition)) {
        ScreenStack::ShowScreen(
            s, [](ScreenParams*, i32) { MiniGamesMenu::StartGame(MiniGamesMenu::rememberedResult); }, ScreenParams{},
            -1, kPageLayer, false);
    }
}

void StartKind(RaceStart::Kind kind) {
    PlayerProfile& profile = CurrentProfile();
    const RaceStart::Choices choices = RaceStart::ChoicesOf(kind, profile);
    RaceStart::Write(kind, choices, profile, Frontend::frameCounter);
    if (kind == RaceStart::Kind::kTimeTrial) {
        // The player's ghost of the circuit (asked first when there is one).
        Ghost::Load([](void*, i32 result) { OnGhostLoaded(nullptr, result); }, nullptr);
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
        Show(FrontendScreens::kSetupOptions, nullptr, RaceOptionsMenu::Params(i32(kind), &CurrentProfile()));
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

void (*quitGame)() = DestroyGameWindow;

void ShowRiderSelection(PlayerProfile& profile, bool career) {
    ScreenParams params;
    params.SetPointer(RiderSelect::kWordProfile, &profile);
    params.SetInt(RiderSelect::kWordFlags, career ? i32(RiderSelect::kCareerList) : 0);
    Show(FrontendScreens::kRiderSelection, OnRiderChosen, params);
}

void OnRiderChosen(ScreenParams*, i32 result) {
    if (result >= 0 || result == ScreenResult::kBack) ScreenStack::Back(kPageLayer);
}
bool (*commandLineNetwork)() = CommandLineNetwork;

void OnSignOn(ScreenParams* params, i32 result) {
    if (result < 0) {
        AskQuit();
        return;
    }
    // Each ready slot's choice: a profile's name, or an empty one for a guest.
    const char* names[PlayerProfiles::kCount] = {};
    for (i32 i = 0; i < PlayerProfiles::kCount && params; ++i) {
        names[i] = params->Pointer<const char>(SignOnScreen::kNames + u32(i));
    }
    PlayerProfiles::SignOn(names, 0);
    Log::Printf("Sign-on: %d signed on\n", int(PlayerProfiles::activeCount));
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
    menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" first; back answers no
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
        // Back to the sign-on: everybody signs off, each slot showing the
        // profile its player was signed on under.
        Log::Printf("Frontend: sign-on\n");
        SignOnFlow::ShowWithSlots(OnSignOn, nullptr, true);
        break;
    case MainMenuScreen::kPlay:
        if (PlayerProfiles::activeCount == 1) {
            Show(FrontendScreens::kGameModeMenu, OnGameModeMenu, GameModeMenuScreen::Params(0));
        } else {
            // Several players confirm who plays.
            SignOnFlow::ShowConfirm([] { OnPlayersConfirmed(nullptr, 0); }, kSignOnConfirmMode);
        }
        break;
    case MainMenuScreen::kNetworkPlay: Show(FrontendScreens::kNetworkMenu, OnNetworkMenu, NetworkMenu::Params(0)); break;
    case MainMenuScreen::kOptions:
        // One player gets their own options; several share the options menu.
        if (PlayerProfiles::activeCount == 1) {
            PlayerPopups::ShowPlayerSettings();
        } else {
            SoundOptionsMenu::Show(true);
        }
        break;
    case MainMenuScreen::kExtras: Show(FrontendScreens::kExtrasMenu, OnExtrasMenu, ExtrasMenu::Params(0)); break;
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
    case GameModeMenuScreen::kChampionship: StartCareer(); break;
    case GameModeMenuScreen::kArcade: ShowArcadeSetup(); break;
    case GameModeMenuScreen::kTimeTrial: StartTimeTrial(); break;
    case GameModeMenuScreen::kMiniGames: ShowMiniGamesMenu(); break;
    default: break;
    }
}

void ShowMiniGamesMenu() { Show(FrontendScreens::kMiniGamesMenu, OnMiniGamesMenu, MiniGamesMenu::Params()); }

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

void ShowSingleSetup() { Show(FrontendScreens::kSingleRaceSetup, OnSingleSetup, SingleRaceSetupScreen::MakeParams(0)); }
void ResumeArcadeSetup() { Show(FrontendScreens::kArcadeSetup, OnArcadeSetup, ArcadeSetupScreen::MakeParams(0)); }
void ShowTimeTrialSetup() {
    Show(FrontendScreens::kTimeTrialSetup, OnTimeTrialSetup, TimeTrialSetupScreen::MakeParams(0));
}

void OnSingleSetup(ScreenParams*, i32 result) {
    OnSetup(RaceStart::Kind::kSingleRace, result, GameModeMenuScreen::kSingleRace);
}
void OnArcadeSetup(ScreenParams*, i32 result) { OnSetup(RaceStart::Kind::kArcade, result, GameModeMenuScreen::kArcade); }
void OnTimeTrialSetup(ScreenParams*, i32 result) {
    OnSetup(RaceStart::Kind::kTimeTrial, result, GameModeMenuScreen::kTimeTrial);
}

void OnGhostLoaded(ScreenParams*, i32 result) {
    // Only a loaded ghost rides: none, a refused or a declined load leave
    // the ghost entrant without a recorded bike.
    Frontend::raceHasGhost = result == 0;
    RaceStart::AddGhosts(CurrentProfile(), result);
    RaceStart::LogStart();
    ShowTransition();
}

// Back from a menu behind the main menu: the main menu, or a step back
// when it is the page before.
void BackToMainMenu() {
    if (PreviousPage() != Get(FrontendScreens::kMainMenu)) {
        ShowMainMenu();
    } else {
        ScreenStack::Back(kPageLayer);
    }
}

void OnExtrasMenu(ScreenParams*, i32 result) {
    switch (result) {
    case ScreenResult::kBack: BackToMainMenu(); break;
    case ExtrasMenu::kReplays: ShowReplayList(); break;
    case ExtrasMenu::kLockedRewards:
        // Whose rewards: the player chooser asks when several are signed on.
        Popup::ShowWithCallback([](ScreenParams*, i32 player) { LockedRewardsScreen::Show(player); }, 0,
                                Popup::kAskSetup);
        break;
    case ExtrasMenu::kVideos:
        // Whose videos: the player chooser asks when several are signed on.
        Popup::ShowWithCallback([](ScreenParams*, i32) { ShowVideoGallery(); }, 0, Popup::kAskSetup);
        break;
    case ExtrasMenu::kCredits: Show(FrontendScreens::kCredits, nullptr, ScreenParams{}); break;
    default: break;
    }
}

void OnNetworkMenu(ScreenParams*, i32 result) {
    switch (result) {
    case ScreenResult::kBack: BackToMainMenu(); break;
    case NetworkMenu::kJoinAddress: ShowAddressEntry(); break;
    case NetworkMenu::kFindLan: FindLanSessions(); break;
    case NetworkMenu::kHostLan: ShowHostRules(false); break;
    case NetworkMenu::kHostInternet: ShowHostRules(true); break;
    case NetworkMenu::kSplitScreen:
        // Two players at least: the others sign on first.
        if (PlayerProfiles::activeCount > 1) {
            ShowSplitScreenSetup();
        } else {
            SignOnFlow::ShowConfirm(ShowSplitScreenSetup, PlayerProfiles::kSignOnTwoPlayers);
        }
        break;
    default: break;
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
    // A notice shown clears its flag (a reward shown is granted): the
    // profiles are saved soon after, so a quit before the next race does
    // not bring the notice back at the next sign-on.
    if (ShowNewRecords()) {
        ScreenStack::RequestSave();
        return;
    }
    // The rewards the last race earned: one announcement a resume, each
    // leading back here through the top menu.
    Unlockables::FrontendCalls calls;
    calls.showTopMenu = ShowTopMenu;
    calls.playVideos = FrontendFlow::PlayRewardVideos;
    if (Unlockables::Apply(true, calls)) {
        ScreenStack::RequestSave();
        return;
    }
    Log::Printf("Frontend: resume %d\n", int(returnState));
    switch (returnState) {
    case kReturnSingleRace: FrontendFlow::ShowSingleSetup(); return;
    case kReturnCareer: FrontendFlow::ResumeCareer(); return;
    case kReturnArcade: FrontendFlow::ResumeArcadeSetup(); return;
    case kReturnTimeTrial: FrontendFlow::ShowTimeTrialSetup(); return;
    case kReturnMiniGames: FrontendFlow::ShowMiniGamesMenu(); return;
    case kReturnReplayChoice: FrontendFlow::ShowReplayList(); return;
    case kReturnNetworkMenu:
        returnState = kReturnNone;
        FrontendFlow::ShowNetworkMenu();
        return;
    case kReturnSoundOptions:
    case kReturnPlayerSoundOptions: {
        // Back from the music visualiser: its sound options over the main
        // menu, and over the player's own options when it came from there.
        const bool overPlayerOptions = returnState == kReturnPlayerSoundOptions;
        returnState = kReturnNone;
        FrontendFlow::ShowMainMenu();
        if (overPlayerOptions) PlayerPopups::ShowPlayerSettings();
        SoundOptionsMenu::Show(true);
        return;
    }
    default: break;
    }
    if (FrontendFlow::ResumeNetworkSession()) return;
    if (FrontendFlow::commandLineNetwork()) return;
    FrontendFlow::ShowMainMenu();
}

void StartRace() {
    if (MainLoop::requestMode) MainLoop::requestMode(RaceMode::Init, RaceMode::Update, RaceMode::Render);
}

}  // namespace Frontend
