// The network menu's sessions: hosting on the LAN or the Internet (the
// race rules, each player's rider, the circuit), the LAN search and the
// session screen listing its finds, joining a typed address,
// the split screen's local session (every signed-on player at this
// machine, no other machine let in), and the start from the command line
// ("-host", "-connect ADDRESS -port PORT"). A started or joined session
// shows the lobby, a race of the session starts behind the race intro and
// comes back to it; leaving it goes back to the network menu.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "career/player_profiles.h"
#include "career/roster.h"
#include "career/saved_settings.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/text/text_ids.h"
#include "core/tweak/command_line.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/network_menu.h"
#include "frontend/race_start.h"
#include "frontend/rider_select.h"
#include "frontend/rules_editor.h"
#include "frontend/screens/control_style.h"
#include "frontend/screens/lobby_screen.h"
#include "frontend/screens/network_options_menu.h"
#include "frontend/screens/network_session_screen.h"
#include "frontend/screens/player_list_screen.h"
#include "frontend/screens/race_options_menu.h"
#include "frontend/screens/race_setup_panel.h"
#include "frontend/track_select_screen.h"
#include "hud/qualify_monitor.h"
#include "net/ip_entry_screen.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_game_session.h"
#include "net/net_local_view.h"
#include "net/net_race.h"
#include "net/net_rider_looks.h"
#include "race/state/race_clock.h"
#include "ui/screen_stack.h"

namespace FrontendFlow {

namespace {

using FrontendScreens::kPageLayer;

// The address and port the entry edits; kept between entries.
u32 g_joinIp = 0;
u16 g_joinPort = IpEntry::kDefaultPort;

// The profile of this machine's rider i (its i-th signed-on player).
PlayerProfile* ActiveProfile(i32 i) {
    if (i < 0 || i >= PlayerProfiles::activeCount || i >= PlayerProfiles::kCount) return nullptr;
    return &PlayerProfiles::Get(PlayerProfiles::active[i]);
}

// The rider this machine's rider i rides: the one its player chose, or,
// when an earlier player here already rides that one, the next roster
// rider nobody here rides (two players on one rider could not tell their
// bikes apart). The profile keeps its choice.
RosterRider* RiderOf(i32 i) {
    PlayerProfile* profile = ActiveProfile(i);
    if (!profile) return nullptr;
    RosterRider* chosen = RaceStart::ChosenRider(*profile);
    const auto taken = [i](const RosterRider* r) {
        for (i32 j = 0; j < i; ++j) {
            if (RiderOf(j) == r) return true;
        }
        return false;
    };
    if (!chosen || !taken(chosen)) return chosen;
    i32 first = 0;
    while (first < Roster::kRiders && Roster::GetRider(first) != chosen) ++first;
    for (i32 k = 1; k <= Roster::kRiders; ++k) {
        RosterRider* other = Roster::GetRider((first + k) % Roster::kRiders);
        if (other && !taken(other)) return other;
    }
    return chosen;
}

// The riders this machine brings to a session: its signed-on players.
class FrontendNetView final : public NetLocalView {
public:
    i32 RiderCount() const override { return PlayerProfiles::activeCount > 0 ? PlayerProfiles::activeCount : 1; }
    const char* RiderName(i32 i) const override {
        const PlayerProfile* profile = ActiveProfile(i);
        if (!profile) return "Player";
        const char* name = profile->record.name;
        return name[0] ? name : "Player";
    }
    RiderLook Look(i32 i) const override {
        PlayerProfile* profile = ActiveProfile(i);
        if (!profile) return RiderLook{};
        RiderLook look = NetRiderLooks::FromRider(RiderOf(i));
        // Every machine sets the player's bike up as the profile has it.
        look.setupWord = profile->setup.Pack();
        return look;
    }
    PlayerProfile* Profile(i32 i) const override { return ActiveProfile(i); }
    // 1 while the lobby shows, 3 while the race intro does.
    i32 FrontendState() const override {
        const Screen* page = ScreenStack::GetScreen(kPageLayer);
        if (!page) return 2;
        if (page == FrontendScreens::Get(FrontendScreens::kLobby)) return 1;
        return page == FrontendScreens::Get(FrontendScreens::kRaceTransition) ? 3 : 2;
    }
    // In a race: the race clock's phase; the qualifying monitor, or another
    // screen that stops the race.
    i32 StartPhase() const override { return RaceClock::phase; }
    i32 BlockingScreen() const override {
        if (ScreenStack::IsClassShown(&QualifyMonitorScreen::Get())) return 2;
        return ScreenStack::AnyScreenWithFlags(Screen::kPausesRace, false) ? 1 : 0;
    }
};

FrontendNetView g_view;

// An ended session's pop-up has closed: back to the network menu (in a
// race, once the race is left for the frontend).
void OnSessionEnded() {
    if (Game::flags & Game::kFlagRaceRunning) {
        Log::Printf("Frontend: the session ended in a race; leaving for the network menu\n");
        Frontend::returnState = Frontend::kReturnNetworkMenu;
        Game::flags |= Game::kFlagLeave;
        return;
    }
    Screen* menu = FrontendScreens::Get(FrontendScreens::kNetworkMenu);
    if (menu && ScreenStack::GetScreen(kPageLayer) != menu) ShowNetworkMenu();
}

void ShowLobby() {
    Net::Direct().joinDone = nullptr;
    if (Screen* lobby = FrontendScreens::Get(FrontendScreens::kLobby))
        ScreenStack::ShowScreen(lobby, nullptr, ScreenParams{}, -1, kPageLayer, false);
}

// A race this machine rides in, entered from the frontend: the race intro
// (the race transition) fades the lobby out, then the race is set up. Out
// of the frontend it is set up at once.
void EnterRaceThroughIntro() {
    Screen* intro = FrontendScreens::Get(FrontendScreens::kRaceTransition);
    if (!(Game::flags & Game::kFlagFrontend) || !intro) {
        NetRace::Setup();
        return;
    }
    Log::Printf("Frontend: the race intro\n");
    ScreenStack::ShowScreen(intro, [](ScreenParams*, i32) { NetRace::Setup(); }, ScreenParams{}, -1, kPageLayer,
                            false);
}

PlayerProfile* ProfileOf(i32 player) {
    if (player >= 0 && player < PlayerProfiles::kCount && PlayerProfiles::Get(player).inUse)
        return &PlayerProfiles::Get(player);
    if (PlayerProfiles::activeCount > 0) return &PlayerProfiles::Get(PlayerProfiles::active[0]);
    return nullptr;
}

void ShowPage(i32 slot, const ScreenParams& params, ScreenCallback callback) {
    if (Screen* s = FrontendScreens::Get(slot)) ScreenStack::ShowScreen(s, callback, params, -1, kPageLayer, true);
}

void BackOnPage(ScreenParams*, i32) { ScreenStack::Back(kPageLayer); }

// Before a join, a hosted session or a split-screen race each signed-on
// player in turn chooses the rider he brings (the choice goes into his
// profile); back on any of them gives it up and goes back to the screen it
// was asked from.
std::function<void()> g_afterRiders;
i32 g_ridersChosen = 0;

void ChooseNextRider(bool first);

void OnJoinRiderChosen(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) {
        Log::Printf("Frontend: the rider selection was left\n");
        g_afterRiders = nullptr;
        ScreenStack::Back(kPageLayer);
        return;
    }
    if (result < 0) return;
    ++g_ridersChosen;
    ChooseNextRider(false);
}

void ChooseNextRider(bool first) {
    Screen* select = FrontendScreens::Get(FrontendScreens::kRiderSelection);
    const i32 players = PlayerProfiles::activeCount;
    if (!select || g_ridersChosen >= players) {
        if (!first) ScreenStack::Back(kPageLayer);
        std::function<void()> then = std::move(g_afterRiders);
        g_afterRiders = nullptr;
        if (then) then();
        return;
    }
    const i32 player = PlayerProfiles::active[g_ridersChosen];
    ScreenParams params;
    params.SetPointer(RiderSelect::kWordProfile, &PlayerProfiles::Get(player));
    params.SetInt(RiderSelect::kWordFlags, 0);
    Log::Printf("Frontend: rider selection, player %d\n", player);
    // One history record for the whole round: back leaves to where it began.
    ScreenStack::ShowScreen(select, OnJoinRiderChosen, params, player, kPageLayer, first);
}

void ChooseRidersThen(std::function<void()> then) {
    g_afterRiders = std::move(then);
    g_ridersChosen = 0;
    ChooseNextRider(true);
}

// The host's track choice, in the hosting set-up and from the lobby's
// options: the track selection opens on the circuit, the weather and the
// variants of the rules' current race, which it remembers; a circuit
// chosen becomes the rules' one circuit, which the lobby publishes to
// every machine of the session.
RaceSetupPanel::Race g_trackOpenedOn;

void ShowTrackChoice(ScreenCallback callback) {
    const RaceSetupPanel::Race race = RaceSetupPanel::CurrentRace(SavedSettings::currentRules);
    g_trackOpenedOn = race;
    const u32 panels = TrackSelectScreen::kCircuitPanel | TrackSelectScreen::kWeatherPanel;
    const ScreenParams params = TrackSelectScreen::Params(race.circuit, race.weather, race.variants, panels);
    ShowPage(FrontendScreens::kTrackSelection, params, callback);
}

void TakeTrackChoice(const ScreenParams& params, i32 circuit) {
    RaceSetupPanel::ChooseCircuit(SavedSettings::currentRules, circuit, params.Int(TrackSelectScreen::kWeather),
                                  params.Int(TrackSelectScreen::kVariant));
}

// Whether the choice was moved off what it opened on.
bool TrackChoiceMoved(const ScreenParams& params) {
    return params.Int(TrackSelectScreen::kCircuit) != g_trackOpenedOn.circuit ||
           params.Int(TrackSelectScreen::kWeather) != g_trackOpenedOn.weather ||
           params.Int(TrackSelectScreen::kVariant) != g_trackOpenedOn.variants;
}

// The lobby's track choice. Left with back after its choice was moved, the
// rules go back to the defaults of their kind of play.
void OnTrackChosen(ScreenParams* params, i32 result) {
    if (result >= 0 && params) {
        TakeTrackChoice(*params, result);
        Log::Printf("Lobby: circuit %d chosen\n", int(result));
    }
    if (result == ScreenResult::kBack && params && TrackChoiceMoved(*params)) {
        Log::Printf("Lobby: the track choice was left after it moved; the rules are their kind's defaults\n");
        RulesEditor::LoadKindDefaults();
    }
    if (result >= 0 || result == ScreenResult::kBack) ScreenStack::Back(kPageLayer);
}

void ChooseTrack() { ShowTrackChoice(OnTrackChosen); }

// What the session screen, the lobby and the network options menu open.
void WireNetworkScreens() {
    NetSessionScreen::host = []() { ShowHostRules(false); };
    NetSessionScreen::join = [](i32 index) {
        ChooseRidersThen([index]() {
            Net::Direct().joinDone = ShowLobby;
            Net::Direct().JoinListed(index);
        });
    };
    NetSessionScreen::search = []() { Net::Direct().StartSearch(NetSessionScreen::OnSearchDone); };
    Lobby::startRace = [] { NetRace::StartRace(); };
    Lobby::left = []() { ShowNetworkMenu(); };
    Lobby::openOptions = NetworkOptions::Show;
    using namespace NetworkOptions;
    open[kPlayers] = [](i32) { PlayerList::Open(); };
    open[kRules] = [](i32) {
        ShowPage(FrontendScreens::kRulesEditor, RulesEditor::MakeParams(false, true), nullptr);
    };
    open[kRider] = [](i32 player) {
        if (PlayerProfile* profile = ProfileOf(player)) ShowRiderSelection(*profile, false);
    };
    open[kControls] = [](i32 player) {
        ShowPage(FrontendScreens::kControlStyle, ControlStyleScreen::Params(player < 0 ? 0 : player), BackOnPage);
    };
    ridesCreatedRider = [](i32 player) {
        PlayerProfile* profile = ProfileOf(player);
        return profile && RaceOptionsMenu::DevelopedRider(*profile) != nullptr;
    };
    open[kCreateRider] = [](i32 player) {
        if (PlayerProfile* profile = ProfileOf(player)) RaceOptionsMenu::ShowRiderEditor(*profile);
    };
    open[kCredits] = [](i32 player) {
        if (PlayerProfile* profile = ProfileOf(player)) RaceOptionsMenu::ShowCredits(*profile);
    };
    open[kTrack] = [](i32) { ChooseTrack(); };
}

void UseFrontendView() {
    NetLocalViews::installed = &g_view;
    Net::onSessionEnded = OnSessionEnded;
    NetRace::enterRace = EnterRaceThroughIntro;
    WireNetworkScreens();
}

void JoinTarget(u32 ip, u16 port) {
    UseFrontendView();
    ChooseRidersThen([ip, port]() {
        NetDirectSession& direct = Net::Direct();
        direct.joinDone = ShowLobby;
        direct.Join(ip, port);
    });
}

void OnAddressEntered(ScreenParams*, i32 result) {
    if (result != 0) return;
    JoinTarget(g_joinIp, g_joinPort);
}

}  // namespace

bool ResumeNetworkSession() {
    if (!NetRace::SessionActive()) return false;
    NetRace::AfterRace();
    Log::Printf("Frontend: back in the lobby after the race\n");
    UseFrontendView();
    ShowLobby();
    return true;
}

void ShowNetworkMenu() {
    if (Screen* s = FrontendScreens::Get(FrontendScreens::kNetworkMenu))
        ScreenStack::ShowScreen(s, OnNetworkMenu, NetworkMenu::Params(0), -1, kPageLayer, true);
}

void ShowAddressEntry() {
    Screen* s = FrontendScreens::Get(FrontendScreens::kAddressEntry);
    if (!s) return;
    ScreenParams params;
    params.SetInt(IpEntryScreen::kTitle, i32(TextIds::Net::kAddressTitle));
    params.SetPointer(IpEntryScreen::kAddress, &g_joinIp);
    params.SetPointer(IpEntryScreen::kPort, &g_joinPort);
    ScreenStack::ShowScreen(s, OnAddressEntered, params, -1, ScreenStack::kDefaultLayer, false);
}

void FindLanSessions() {
    UseFrontendView();
    NetDirectSession& direct = Net::Direct();
    direct.SetTargetAddress(0);
    direct.StartSearch([]() {
        Log::Printf("Frontend: the search found %d sessions\n", Net::Direct().foundCount);
        Screen* list = FrontendScreens::Get(FrontendScreens::kSession);
        if (!list) return;
        ScreenStack::ShowScreen(
            list,
            [](ScreenParams*, i32 result) {
                if (result == ScreenResult::kBack) ScreenStack::Back(kPageLayer);
            },
            NetSessionScreen::Params(), -1, kPageLayer, true);
    });
}

void HostSession(bool online) {
    UseFrontendView();
    NetDirectSession& direct = Net::Direct();
    direct.Activate();
    direct.advertiseOnline = online ? 1 : 0;
    direct.Host(ShowLobby);
}

namespace {

// Whether the hosting set-up under way advertises on the Internet.
bool g_hostOnline = false;

// The hosting set-up's last step: the circuit. Chosen, the session starts
// under the network menu and shows its lobby; back gives the set-up up at
// the network menu.
void OnHostTrackChosen(ScreenParams* params, i32 result) {
    if (result == ScreenResult::kBack) {
        Log::Printf("Frontend: the hosting set-up's track selection was left\n");
        ScreenStack::Back(kPageLayer);
        return;
    }
    if (result < 0 || !params) return;
    TakeTrackChoice(*params, result);
    Log::Printf("Frontend: hosting on circuit %d\n", int(result));
    ScreenStack::Back(kPageLayer);
    HostSession(g_hostOnline);
}

// After the rules, each signed-on player's rider on his own pad, then the
// circuit.
void ChooseHostRidersAndTrack() {
    ChooseRidersThen([] { ShowTrackChoice(OnHostTrackChosen); });
}

}  // namespace

void ShowHostRules(bool online) {
    g_hostOnline = online;
    UseFrontendView();
    NetDirectSession& direct = Net::Direct();
    direct.Activate();
    direct.advertiseOnline = online ? 1 : 0;
    Screen* editor = FrontendScreens::Get(FrontendScreens::kRulesEditor);
    if (!editor) {
        ChooseHostRidersAndTrack();
        return;
    }
    Log::Printf("Frontend: race rules for hosting\n");
    // The editor pops its own record and goes back to the network menu
    // after calling this with back; the riders and the circuit are chosen
    // under that menu.
    ScreenStack::ShowScreen(
        editor,
        [](ScreenParams*, i32 result) {
            if (result == ScreenResult::kBack) ChooseHostRidersAndTrack();
        },
        RulesEditor::MakeParams(true, true, TextIds::Fe::kHostSetup), -1, kPageLayer, true);
}

namespace {

// The set-up's end: the local session with every signed-on player, its
// lobby; back to the network menu when the players are too few for it.
void HostLocalSession() {
    const i32 players = PlayerProfiles::activeCount;
    if (players < 2) {
        Log::Printf("Frontend: a split-screen session needs two players, %d signed on\n", int(players));
        ShowNetworkMenu();
        return;
    }
    UseFrontendView();
    // After each race the frontend comes back to the session's lobby.
    Frontend::returnState = Frontend::kReturnNone;
    Net::Local().Host(ShowLobby);
}

void ChooseSplitScreenRiders(ScreenParams*, i32 result) {
    if (result == ScreenResult::kBack) ChooseRidersThen(HostLocalSession);
}

}  // namespace

void ShowSplitScreenSetup() {
    Log::Printf("Frontend: split-screen set-up for %d players\n", int(PlayerProfiles::activeCount));
    UseFrontendView();
    Net::Local().Activate();
    Screen* editor = FrontendScreens::Get(FrontendScreens::kRulesEditor);
    if (!editor) {
        ChooseRidersThen(HostLocalSession);
        return;
    }
    // As for hosting, the rules are confirmed by leaving the editor through
    // its preset list; the riders are chosen under the network menu.
    ScreenStack::ShowScreen(editor, ChooseSplitScreenRiders,
                            RulesEditor::MakeParams(true, true, TextIds::Fe::kSplitScreenSetup), -1, kPageLayer, true);
}

}  // namespace FrontendFlow

namespace Online {

namespace {

// The switches act once per program run.
void ForgetNetworkSwitches() {
    CommandLine::host = 0;
    CommandLine::connectAddress[0] = '\0';
    CommandLine::port[0] = '\0';
}

}  // namespace

bool StartFromCommandLine() {
    if (CommandLine::host) {
        ForgetNetworkSwitches();
        Log::Printf("Frontend: hosting from the command line\n");
        FrontendFlow::ShowHostRules(true);
        return true;
    }
    if (!CommandLine::connectAddress[0]) return false;
    u32 ip = 0;
    u16 port = IpEntry::kDefaultPort;
    char text[sizeof CommandLine::connectAddress + sizeof CommandLine::port + 2];
    // A port of 0 (or none) joins the game port.
    const bool ownPort = CommandLine::port[0] && std::strtol(CommandLine::port, nullptr, 10) != 0;
    if (ownPort) {
        std::snprintf(text, sizeof text, "%s:%s", CommandLine::connectAddress, CommandLine::port);
    } else {
        std::snprintf(text, sizeof text, "%s", CommandLine::connectAddress);
    }
    ForgetNetworkSwitches();
    if (!IpEntry::Accept(text, &ip, &port)) {
        Log::Printf("Frontend: \"%s\" is no address to join\n", text);
        FrontendFlow::ShowNetworkMenu();
        return true;
    }
    Log::Printf("Frontend: joining %s from the command line (port %d)\n", text, int(port));
    FrontendFlow::ShowNetworkMenu();
    FrontendFlow::JoinTarget(ip, port);
    return true;
}

}  // namespace Online
