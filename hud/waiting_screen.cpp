/*
 * Drives the wait at the start of a network race on both host and client. Show puts up the one
 * shared screen and Enter clears its state; then Tick applies the WaitingPlayers rules until
 * StartTheRace sets state.started and moves the race clock on. That flag keeps Tick from doing it
 * twice and tells Input to leave the screen. A forced start takes a longer way: Input opens the
 * alert, OnForceStart changes the counter in the same state, and a later Tick starts the race.
 */
#include "hud/waiting_screen.h"

#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "hud/pause_actions.h"
#include "hud/qualify_monitor.h"
#include "hud/race_screen_draw.h"
#include "net/net.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "ui/alert_screen.h"
#include "ui/colour.h"
#include "ui/menu.h"
#include "ui/screen_stack.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"
#include "ui/ui_services.h"

namespace waiting_screen {

constexpr f32 kNamePoints = 18.0f;
// The kind of camera the views cut to: a fixed trackside camera picked at
// random.
constexpr i32 kRandomFixedCamera = 8;
// The layer of the yes-or-no alerts over the race's screens.
constexpr i32 kAlertLayer = 3;

// Kept outside the function because the alert menu is given a pointer to these items, which must
// stay valid after AskForceStart returns.
UiMenuItem g_answers[3];

// Null unless a session is active and has its local player. Callers ask again each time instead of
// keeping the pointer, as the session may end between two calls.
NetSession* Session() {
    NetGameSession* game = Net::Program().current;
    return game && game->session.active && game->session.local ? &game->session : nullptr;
}

bool Qualifying() { return GameSettings::scoringMode.Get() == GameSettings::kScoreQualify; }

const char* Lookup(TextId id) {
    const char* text = Text::Lookup(id);
    return text ? text : "";
}

void StartTheRace(WaitingScreen& screen) {
    // HostTick has already set this on the host, but ClientStarted changes nothing, so without
    // this line a client would advance the start phase on every tick.
    screen.state.started = true;
    RaceClock::NextStartPhase();
    Log::Printf("Race: the players are ready; the start goes on\n");
}

void OnForceStart(ScreenParams*, i32 answer) {
    // 0 is the place of "yes" in g_answers; any other answer leaves the wait as it was.
    if (answer != 0) return;
    NetSession* s = Session();
    if (!s) return;
    const i32 rejected = WaitingPlayers::ForceStart(WaitingScreen::Get().state, *s, Qualifying());
    Log::Printf("Race: the host starts without %d machines\n", rejected);
}

void AskForceStart() {
    g_answers[0] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kYes, 0};
    g_answers[1] = UiMenuItem{UiMenuFlag::kTextId, TextIds::kNo, 0};
    g_answers[2] = UiMenuItem{};
    ScreenStack::AlertText text;
    text.format = Lookup(TextIds::kWaitingStartQuestion);
    ScreenStack::AlertMenu menu;
    menu.items = g_answers;
    menu.flags = ScreenStack::kAlertBackAllowed | 1u;  // "no" selected first
    ScreenStack::ShowAlert(text, menu, OnForceStart, kAlertLayer, -1, 0, 0);
}

}  // namespace waiting_screen

WaitingScreen::WaitingScreen() : FadingScreen("WaitingPlayers", 1, kPausesRace | kRaceBackground) {}

WaitingScreen& WaitingScreen::Get() {
    static WaitingScreen screen;
    return screen;
}

void WaitingScreen::Enter(ScreenParams&) {
    // The same screen object serves each race, so a started flag left from the last one would make
    // Input leave the screen at once.
    state = WaitingPlayers::State{};
    firstTick = true;
    flags = (flags & ~u32(kPausesRace)) | kStopsRiderPads;
}

void WaitingScreen::Tick(ScreenParams&) {
    using namespace waiting_screen;
    if (firstTick) {
        for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
            if (Camera* c = Cameras::active[i]) c->requestedKind = kRandomFixedCamera;
        }
        firstTick = false;
    }
    const ScreenInstance* shown = ScreenStack::FindClassLayer(this, nullptr, false);
    NetSession* s = Session();
    // The ready count does not run during a fade: the transition has to be exactly 0 first.
    if (!shown || shown->transition != 0.0f || state.started || !s) return;
    if (s->isHost) {
        const bool topMost = ScreenStack::GetScreen(ScreenStack::kDefaultLayer) == this;
        if (WaitingPlayers::HostTick(state, *s, Qualifying(), topMost)) StartTheRace(*this);
    } else if (WaitingPlayers::ClientStarted(*s)) {
        StartTheRace(*this);
    }
}

i32 WaitingScreen::Input(ScreenParams&, u32 event) {
    using namespace waiting_screen;
    // Once the race has started, whichever event arrives leads off the screen, before the host's
    // question or the quit is considered.
    if (state.started) {
        if (Qualifying()) {
            QualifyMonitor::Show();
        } else {
            ScreenStack::CloseScreen(layer);
        }
        return 0;
    }
    const NetSession* s = Session();
    if (s && s->isHost && (event & ScreenEvent::kThird)) {
        UiCue::Play(UiCue::kSelect);
        AskForceStart();
        return 0;
    }
    if (event & ScreenEvent::kBack) {
        PauseActions::Quit();
        return ScreenResult::kNotHandled;
    }
    return ScreenResult::kNotHandled;
}

void WaitingScreen::Draw(ScreenParams&, f32 transition, bool isTop) {
    using namespace waiting_screen;
    const f32 saved = RacePage::Begin(Lookup(TextIds::kWaitingTitle), "", transition);
    const NetSession* s = Session();
    if (s && s->isHost) {
        const char* prompts[] = {Lookup(TextIds::kWaitingQuit), Lookup(TextIds::kWaitingStartNow)};
        // The letters pair with the prompts in order: B quits, Y starts now.
        RacePage::Prompts(isTop, prompts, "BY", 2);
    } else {
        const char* prompts[] = {Lookup(TextIds::kWaitingQuit)};
        RacePage::Prompts(isTop, prompts, "B", 1);
    }
    const TextStyle white = TextStyle::Sized(kNamePoints, Colours::white);
    const char* names[WaitingPlayers::kMaxListed] = {};
    const i32 listed = s ? WaitingPlayers::NotReadyNames(*s, names) : 0;
    for (i32 k = 0; k < listed; ++k) {
        f32 x = 0.0f, y = 0.0f;
        WaitingPlayers::NamePosition(k, &x, &y);
        UiText::DrawLine(Vec2{x, y}, white, names[k] ? names[k] : "", 0);
    }
    // The same spot as NamePosition(0), so the text stands where the first name would. It is also
    // shown when there is no session.
    if (listed == 0) UiText::DrawLine(Vec2{0.125f, 0.215f}, white, Lookup(TextIds::kWaitingText), 0);
    RacePage::End(saved);
}

namespace WaitingScreens {

void Show() {
    Log::Printf("Race: waiting for the players\n");
    ScreenStack::ShowScreen(&WaitingScreen::Get(), nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, true);
}

bool Wanted() {
    const i32 mode = i32(GameSettings::mode.Get());
    return (mode == GameSettings::kModeLan || mode == GameSettings::kModeLive) && waiting_screen::Session();
}

}  // namespace WaitingScreens
