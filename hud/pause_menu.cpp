/*
 * Decides which items the pause menu offers, shows them and runs the one chosen. On entry, Current
 * gathers the state of the race, Build turns it into an ordered list of item kinds, and ItemFor
 * gives each kind its text or value. The screen keeps kinds and items in the same order, so the
 * row that Input gets back leads to the kind for RunAction. The work behind a choice is mostly in
 * PauseActions.
 */
#include "hud/pause_menu.h"

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "hud/frontend_pages.h"
#include "hud/pause_actions.h"
#include "hud/replay_screen.h"
#include "net/net.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "net/net_race.h"
#include "race/state/camera.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "ui/screen_stack.h"

namespace PauseMenu {

namespace pause_menu_items {

// Each screen is one bit, at the position of its item's number, so item numbers must stay below
// 32.
bool Has(const Situation& s, Item item) { return (s.screens >> item) & 1u; }

}  // namespace pause_menu_items
using namespace pause_menu_items;

// Depends on the situation alone, and the order of the add calls is the order on screen. An
// offline time trial with one viewport, a stored replay and every screen bit set gives kTitle,
// kLeave, kEnd, kReposition, kOptions, kBikeSetup, kReplay, kGhost: eight items. The returned
// count is at most kCapacity - 1.
i32 Build(const Situation& s, Item out[kCapacity]) {
    i32 n = 0;
    // The end item of the menu needs the last slot: nothing is written
    // past kCapacity - 1 whatever the situation asks for.
    auto add = [&](Item item) {
        if (n < kCapacity - 1) out[n++] = item;
    };
    add(kTitle);
    // Qualifying comes first in this chain: it offers the monitor where other races offer a
    // restart, even if its screen bit is missing.
    if (s.scoringMode == GameSettings::kScoreQualify) {
        if (Has(s, kQualify)) add(kQualify);
    } else if (s.mode == GameSettings::kModeTraining) {
        add(kLeave);
        add(kTrainingEnd);
    } else if (!s.directSession) {
        add(kLeave);
    }
    // Training has added its own end item above, so this one would be a second quit.
    if (s.mode != GameSettings::kModeTraining) add(kEnd);
    if (s.directSession && Has(s, kSession)) add(kSession);
    if ((s.mode == GameSettings::kModeGpPractice || s.mode == GameSettings::kModeTimeTrial) && Has(s, kReposition)) {
        add(kReposition);
    }
    if (s.directSession && s.hosting && Has(s, kSessionSettings)) add(kSessionSettings);
    add(kOptions);
    if (s.mode == GameSettings::kModeGpPractice || s.mode == GameSettings::kModeGpQualify ||
        s.mode == GameSettings::kModeTimeTrial) {
        add(kBikeSetup);
    }
    if (s.twoViewports) add(kLayout);
    if (s.storeReplay && Has(s, kReplay)) add(kReplay);
    if (s.mode == GameSettings::kModeTimeTrial && Has(s, kGhost)) add(kGhost);
    return n;
}

Situation Current() {
    Situation s;
    s.mode = i32(GameSettings::mode.Get());
    s.scoringMode = i32(GameSettings::scoringMode.Get());
    s.directSession = NetRace::SessionActive() && NetRace::DirectSession();
    const NetGameSession* session = Net::Program().current;
    // The current session may be null, so it is tested before its fields; only an active session
    // run by this machine counts as hosting.
    s.hosting = NetRace::SessionActive() && session && session->session.active && session->session.isHost;
    // Stacked or side by side: a choice for two views only.
    s.twoViewports = Cameras::activeCount == 2;
    s.storeReplay = GameSettings::storeReplay.Get();
    // These three screens are always present; whether their items appear is then up to the mode,
    // scoring and replay tests in Build.
    s.screens = (1u << kQualify) | (1u << kReposition) | (1u << kReplay);
    // The ghost item's value: the pause player's profile choice.
    if (PauseActions::GhostSetting(ScreenStack::CurrentPlayer())) s.screens |= 1u << kGhost;
    // A running session can be closed from the race; its settings are the
    // player list, when the race has its screen.
    if (s.directSession) s.screens |= 1u << kSession;
    if (FrontendPages::sessionSettingsShown()) s.screens |= 1u << kSessionSettings;
    return s;
}

}  // namespace PauseMenu

namespace pause_menu_items {

// The replay item cannot be chosen before this race frame.
constexpr i32 kReplayFirstFrame = 31;

UiMenuItem TextItem(TextId id) { return UiMenuItem{UiMenuFlag::kTextId, id, 0}; }

// The kinds stay the same in every mode; training only changes the wording of continue and
// restart. The selectable state is settled here, when the pause is entered.
UiMenuItem ItemFor(PauseMenu::Item kind, i32 mode, i32 player) {
    using namespace PauseMenu;
    const bool training = mode == GameSettings::kModeTraining;
    switch (kind) {
    case kTitle: return TextItem(training ? TextIds::kPauseContinueTraining : TextIds::kPauseContinue);
    case kQualify: return TextItem(TextIds::kPauseQualify);
    case kReposition: return TextItem(TextIds::kPauseReposition);
    case kLeave: return TextItem(training ? TextIds::kPauseRestartTraining : TextIds::kPauseRestart);
    case kTrainingEnd: return TextItem(TextIds::kPauseQuitTraining);
    case kEnd: return TextItem(TextIds::kPauseQuit);
    case kOptions: return TextItem(TextIds::kPauseOptions);
    case kBikeSetup: return TextItem(TextIds::kPauseBikeSetup);
    case kLayout: return TextItem(TextIds::kPauseLayout);
    case kSession: return TextItem(TextIds::kPauseLeaveSession);
    case kSessionSettings: return TextItem(TextIds::kPauseSessionSettings);
    case kGhost: {
        // Stepped only in a time trial against a stored ghost lap.
        UiMenuItem item{UiMenuFlag::kValueItem, std::uintptr_t(PauseActions::GhostSetting(player)), 0};
        if (!FrontendPages::raceHasGhost()) item.flags |= UiMenuFlag::kUnselectable;
        return item;
    }
    case kReplay: {
        UiMenuItem item = TextItem(TextIds::kPauseReplay);
        // At frame 30 the item is shown but cannot be chosen; from frame 31 it can.
        if (RaceClock::frame < kReplayFirstFrame) item.flags |= UiMenuFlag::kUnselectable;
        return item;
    }
    default: return TextItem(TextIds::kPauseContinue);
    }
}

void RunAction(PauseMenu::Item kind) {
    using namespace PauseMenu;
    switch (kind) {
    case kTitle: PauseActions::Resume(); break;
    case kQualify: PauseActions::ShowQualifyMonitor(); break;
    case kReposition: PauseActions::Reposition(); break;
    case kLeave: PauseActions::Restart(); break;
    // Both end items run the same action, which picks its question by the mode.
    case kTrainingEnd:
    case kEnd: PauseActions::Quit(); break;
    case kOptions: PauseActions::Options(); break;
    case kBikeSetup: PauseActions::BikeSetup(); break;
    case kLayout: PauseActions::ToggleSplitLayout(); break;
    case kReplay: ReplayUi::ShowFromPause(); break;
    case kSession: PauseActions::LeaveSession(); break;
    case kSessionSettings: FrontendPages::openSessionSettings(); break;
    case kGhost: PauseActions::StepGhostSetting(); break;
    default: break;
    }
}

}  // namespace pause_menu_items

PauseScreen::PauseScreen() : MenuScreen("PauseScreen") {
    layer = 1;
    flags = kPausesRace | kRaceBackground;
}

// The one instance, made on the first call; PauseActions closes it and reads its player through
// here.
PauseScreen& PauseScreen::Get() {
    static PauseScreen screen;
    return screen;
}

void PauseScreen::Enter(ScreenParams& params) {
    using namespace pause_menu_items;
    // Stored for the length of the pause, so the bike set-up and qualifying monitor actions serve
    // the player who was current on entry.
    player = ScreenStack::CurrentPlayer();
    count = PauseMenu::Build(PauseMenu::Current(), kinds);
    const i32 mode = i32(GameSettings::mode.Get());
    for (i32 i = 0; i < count; ++i) items[i] = ItemFor(kinds[i], mode, player);
    // The empty item ends the list; Build's limit of kCapacity - 1 leaves the slot for it.
    items[count] = UiMenuItem{};
    params = MenuScreen::Params(Text::Lookup(TextIds::kPauseTitle), items, nullptr, 0, kCallerFlags);
}

i32 PauseScreen::Input(ScreenParams& params, u32 event) {
    using namespace pause_menu_items;
    const i32 result = MenuScreen::Input(params, event);
    // Only a result that is a row of this menu may index kinds; the range test also keeps out
    // negative results. Back resumes the race just as the title item does.
    if (result >= 0 && result < count) {
        RunAction(kinds[result]);
    } else if (result == ScreenResult::kBack) {
        PauseActions::Resume();
    }
    // The chosen action has already closed this screen or opened another, so the row is not passed
    // on as a result.
    return ScreenResult::kNotHandled;
}
