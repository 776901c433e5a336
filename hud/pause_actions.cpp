/*
 * Carries out the pause menu's choices and gives a player's changed options to his bike.
 * Restarting, quitting, leaving a session and going to the qualifying monitor first ask through
 * Ask, and the matching On... callback goes on only for answer 0. Resuming, restarting and
 * quitting all pass through ApplyPendingOptions, which uses up pendingPlayer, so changes made
 * during the pause reach the bike whichever way it ends. The race itself is restarted or ended by
 * setting bits in Game::flags.
 */
#include "hud/pause_actions.h"

#include <algorithm>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "hud/frontend_pages.h"
#include "hud/pause_menu.h"
#include "hud/qualify_monitor.h"
#include "hud/reposition.h"
#include "hud/race_screens.h"
#include "net/net.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "race/replay.h"
#include "ui/popups.h"
#include "ui/value_items.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"

namespace PauseActions {

i32 pendingPlayer = -1;
bool raceQuit = false;
void (*rebuildBike)(Bike* bike) = RebuildBike;
void (*recordPlayerResults)() = RecordPlayerResults;

namespace pause_actions {

constexpr i32 kAlertLayer = 3;

// Kept outside Ask because the alert's menu is given this array's address. The third entry is the
// empty item that ends the list.
UiMenuItem g_answers[3];

// Describes the race as a whole; the rider's position and the number of local players are filled
// in by RecordPlayerResults.
RaceFacts Facts() {
    RaceFacts facts;
    facts.gameMode = i32(GameSettings::mode.Get());
    facts.circuit = i32(GameSettings::track.Get());
    facts.aiDifficulty = i32(GameSettings::aiDifficulty.Get());
    facts.demo = GameSettings::mode.Get() == GameSettings::kModeDemo;
    return facts;
}

// The first bike whose entrant has the player's index. Empty table slots and bikes without an
// entrant are skipped, and null means no bike matched.
Bike* BikeOfPlayer(i32 player) {
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* b = Bikes::table[i];
        if (b && b->entrant && b->entrant->playerIndex == player) return b;
    }
    return nullptr;
}

// Yes and no; yes (answer 0) runs the action.
void Ask(TextId message, ScreenCallback onAnswer) {
    g_answers[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kYes, 0};
    g_answers[1] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kNo, 0};
    g_answers[2] = UiMenuItem{};
    ScreenStack::AlertText text;
    text.format = Text::Lookup(message);
    ScreenStack::AlertMenu menu;
    menu.items = g_answers;
    menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" selected first
    ScreenStack::ShowAlert(text, menu, onAnswer, kAlertLayer, -1, 0, 0);
}

void OnRestart(ScreenParams*, i32 answer) {
    if (answer != 0) return;
    ApplyPendingOptions();
    Game::flags |= Game::kFlagRestart | Game::kFlagLeave;
    RaceScreens::ShowBlank();
    recordPlayerResults();
}

// Shared by the plain quit and the session close, so both apply the pending options and set the
// same flags before the race's finish.
void QuitNow() {
    ApplyPendingOptions();
    raceQuit = true;
    Game::flags |= Game::kFlagQuit | Game::kFlagLeave | Game::kFlagFrozen;
    RaceScreens::Finish();
}

void OnQuit(ScreenParams*, i32 answer) {
    if (answer != 0) return;
    QuitNow();
}

void OnLeaveSession(ScreenParams*, i32 answer) {
    if (answer != 0) return;
    NetGameSession* game = Net::Program().current;
    // The session is looked up when the answer comes, not when the question was asked: if it has
    // ended meanwhile there is nothing to close, and the race is quit at once.
    if (!game || !game->session.active) {
        QuitNow();
        return;
    }
    Log::Printf("Pause: leaving the %s session\n", game->name);
    // The pause stays until the close is done; then the race is quit.
    game->End([] { QuitNow(); });
}

EnumOption g_onOff[3];

// The time trial's ghost choice: chosen, it steps to the next answer in
// place.
class GhostSettingItem final : public EnumValueItem {
public:
    // The stored value is clamped before it steps, so an out-of-range one still lands on a valid
    // answer: with two options 0 becomes 1, 1 becomes 0, and 5 is taken as 1 and becomes 0.
    void Activate(std::uintptr_t) override {
        const i32 n = OptionCount();
        if (!value || n <= 0) return;
        *value = (std::clamp(*value, 0, n - 1) + 1) % n;
        Log::Printf("Pause: ghost rider %s\n", *value ? "on" : "off");
    }
};

GhostSettingItem g_ghost;

}  // namespace pause_actions
using namespace pause_actions;

void RebuildBike(Bike* bike) {
    Bike::LoadParams(bike, "");
    Bike::Reset(bike);
}

// The first loop counts the local players, because each record written by the second needs the
// full total. The second also takes bikes of other kinds, provided their player index has a
// profile.
void RecordPlayerResults() {
    RaceFacts facts = Facts();
    const auto ofPlayer = [](const Bike* b) {
        return b && b->entrant && b->entrant->playerIndex >= 0 && b->entrant->playerIndex < PlayerProfiles::kCount;
    };
    facts.activeLocalPlayers = 0;
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (ofPlayer(Bikes::table[i]) && Bikes::table[i]->entrant->kind == kEntrantLocalPlayer) ++facts.activeLocalPlayers;
    }
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!ofPlayer(b)) continue;
        // The place counts only for a rider who saw the flag.
        facts.position = Bike::IsPastLapLimit(b) ? b->racePosition : -1;
        PlayerProfiles::Get(b->entrant->playerIndex).RecordRaceResult(facts, RaceRider{});
    }
}

// Every path past the first check sets pendingPlayer back to -1, so a second call does nothing
// until another player is marked.
void ApplyPendingOptions() {
    if (pendingPlayer < 0) return;
    Bike* bike = BikeOfPlayer(pendingPlayer);
    if (!bike || pendingPlayer >= PlayerProfiles::kCount) {
        pendingPlayer = -1;
        return;
    }
    PlayerProfile& profile = PlayerProfiles::Get(pendingPlayer);
    const ControllerChoice choice = profile.ApplyOptions(Facts(), false);
    bike->entrant->SetSetup(choice.setup.Pack());
    Bike::SetPlayerControlled(bike, bike->entrant->kind == kEntrantLocalPlayer);
    if (profile.setupModified) {
        // Cleared before the rebuild so that one set-up change rebuilds the bike once.
        profile.setupModified = 0;
        rebuildBike(bike);
        // The lap ridden on the old set-up sets no best, and a ghost lap
        // being recorded starts again.
        bike->noRecord = 1;
        Ghost::BikeRebuilt();
    }
    pendingPlayer = -1;
}

// The options go to the bike before the pause closes, so the race does not resume on the old ones.
void Resume() {
    ApplyPendingOptions();
    ScreenStack::CloseClass(&PauseScreen::Get());
    // The race is nobody's again: a screen it shows later answers every
    // local player.
    ScreenStack::SetCurrentPlayer(-1);
}

void Restart() {
    Ask(GameSettings::mode.Get() == GameSettings::kModeTraining ? TextIds::kAskRestartTraining : TextIds::kAskRestart,
        OnRestart);
}

// Only the wording depends on the mode; each question leads to OnQuit.
void Quit() {
    TextId message = TextIds::kAskQuit;
    switch (GameSettings::mode.Get()) {
    case GameSettings::kModeGpPractice: message = TextIds::kAskQuitPractice; break;
    case GameSettings::kModeGpQualify: message = TextIds::kAskQuitQualify; break;
    case GameSettings::kModeTraining: message = TextIds::kAskQuitTraining; break;
    default: break;
    }
    Ask(message, OnQuit);
}

void OnQualifyMonitor(ScreenParams*, i32 answer) {
    if (answer != 0) return;
    // Read before Resume, which closes the pause screen and sets the current player to -1. The
    // no-record mark below is cleared after it, because applying a changed set-up inside Resume
    // sets that mark.
    const i32 player = PauseScreen::Get().player;
    Resume();
    // Back at the monitor the lap starts clean: a rebuild's mark goes.
    if (Bike* bike = BikeOfPlayer(player)) bike->noRecord = 0;
    ::QualifyMonitor::Show();
}

void LeaveSession() { Ask(TextIds::Lobby::kLeaveQuestion, OnLeaveSession); }

void ShowQualifyMonitor() { Ask(TextIds::kAskQualifyMonitor, OnQualifyMonitor); }

void Reposition() { ::Reposition::Show(); }

void Options() { FrontendPages::showPlayerSettings(Controls); }

void Controls() {
    // The chooser may hand over a negative player, which becomes player 0.
    Popup::ShowWithCallback([](ScreenParams*, i32 player) { FrontendPages::showControllerPage(std::max(player, 0)); },
                            0, Popup::kAskOptions);
}

void BikeSetup() { FrontendPages::showBikeSetupFor(PauseScreen::Get().player, nullptr); }

// There is one shared item: each call points it at the given player's profile, so an item returned
// earlier changes with it, and StepGhostSetting acts on the player last asked for. A player
// outside the profiles gets null and leaves the item as it was.
MenuValueItem* GhostSetting(i32 player) {
    if (player < 0 || player >= PlayerProfiles::kCount) return nullptr;
    g_onOff[0] = EnumOption{TextIds::kOff, nullptr, 0};
    g_onOff[1] = EnumOption{TextIds::kOn, nullptr, 1};
    g_onOff[2] = EnumOption{};
    g_ghost.label = TextIds::RaceOptions::kGhost;
    g_ghost.options = g_onOff;
    g_ghost.offset = 0;
    g_ghost.value = &PlayerProfiles::Get(player).record.timeTrial.ghostRider;
    return &g_ghost;
}

void StepGhostSetting() {
    // Until GhostSetting has succeeded once the item has no value, and stepping does nothing.
    if (g_ghost.value) g_ghost.Activate(0);
}

void ToggleSplitLayout() {
    i32& layout = SavedSettings::game.record.splitOrientation;
    layout = layout ? 0 : 1;
}

}  // namespace PauseActions
