// The frontend's flow on a real screen stack with every frontend screen
// made: Resume by return state (and the command line's network start),
// the new-record notices one a pass, the screens' creation, the
// background's band, the typed chat line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "career/challenge_table.h"
#include "career/mode_settings.h"
#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "career/season_cursor.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/command_line.h"
#include "frontend/career_flow.h"
#include "frontend/challenge_description_screen.h"
#include "frontend/chat_line.h"
#include "frontend/frontend_background.h"
#include "frontend/sound_options_menu.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/network_menu.h"
#include "frontend/player_popups.h"
#include "frontend/rules_editor.h"
#include "frontend/screens/network_options_menu.h"
#include "frontend/screens/race_setup_panel.h"
#include "frontend/track_select_screen.h"
#include "frontend/sign_on_screen.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_game_session.h"
#include "net/net_machine.h"
#include "net/net_race.h"
#include "platform/net/virtual_network.h"
#include "platform/input/input.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/log_capture.h"
#include "ui/alert_screen.h"
#include "ui/bars.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "track/circuit_table.h"
#include "track/instance_vars.h"
#include "ui/screen_stack.h"

namespace frontend_flow_test {

const char* Words(TextId id) {
    switch (id) {
    case TextIds::Fe::kNewBestTime: return "time %1 at %2";
    case TextIds::Fe::kNewBestTimeOf: return "time %1 at %2 by %3";
    case TextIds::Fe::kNewBestScore: return "score %1 at %2";
    case TextIds::Fe::kNewExtraScore: return "extra %1 in %2";
    case TextIds::Fe::kExtraScoreFirst: return "Speed";
    case TextIds::Fe::kExtraScoreFirst + 2: return "Fish";
    case TextIds::kChoosePlayer: return "whose options";
    default: return "";
    }
}

class FrontendFlowTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        SavedSettings::game.loaded = 1;
        FrontendScreens::CreateAll();
        ScreenStack::Init(16);
        SignOn(1);
        Frontend::returnState = Frontend::kReturnNone;
    }
    void TearDown() override {
        FrontendScreens::ForgetAll();
        Stop();
        CommandLine::host = 0;
        CommandLine::connectAddress[0] = '\0';
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) PlayerProfiles::Get(i).Reset();
        PlayerProfiles::activeCount = 0;
    }
    // n guests named "P1".. signed on.
    static void SignOn(i32 n) {
        PlayerProfiles::activeCount = n;
        for (i32 i = 0; i < PlayerProfiles::kCount; ++i) {
            PlayerProfile& p = PlayerProfiles::Get(i);
            p.Reset();
            std::snprintf(p.record.name, sizeof p.record.name, "P%d", int(i + 1));
            PlayerProfiles::active[i] = i;
        }
    }
    static Screen* Page() { return ScreenStack::Active(1) ? ScreenStack::Active(1)->screen : nullptr; }
    // The text of the alert on layer 3, or "" when none shows.
    static std::string AlertShown() {
        const ScreenInstance* a = ScreenStack::Active(3);
        if (!a) return "";
        ScreenStack::AlertText text;
        text.format = a->params.Pointer<const char>(0);
        for (u32 i = 0; i < 4; ++i) text.args[i] = a->params.Pointer<const char>(8 + i);
        return text.Text();
    }
    TestSupport::LogCapture log;
};

// Answers the page's screen with a result, as its input would.
void Answer(i32 result) {
    const ScreenInstance* shown = ScreenStack::Active(1);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->callback, nullptr);
    ScreenParams params = shown->params;
    shown->callback(&params, result);
}

// Back on the rules editor opens its preset list; back there leaves both.
void LeaveTheRules() {
    ScreenInstance* editor = const_cast<ScreenInstance*>(ScreenStack::Active(1));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->screen->Input(editor->params, ScreenEvent::kBack), ScreenResult::kNotHandled);
    ASSERT_EQ(ScreenStack::Active(1)->screen, FrontendScreens::Get(FrontendScreens::kMenu)) << "the preset list";
    Answer(ScreenResult::kBack);
}

void ForgetTheSession() {
    Net::LeaveAtExit();
    Net::Program().current = nullptr;
    Net::Program().session = nullptr;
    Net::Direct().session.isHost = 0;
    Net::Direct().session.active = 0;
}

// Hosting on the LAN or the Internet: the rules editor (left through its
// preset list), each signed-on player's rider on his own pad, then the
// circuit; only then does the session start, on the circuit chosen, and
// its lobby show. Back on a rider or on the circuit gives the set-up up at
// the network menu, no session started.
TEST_F(FrontendFlowTest, HostingChoosesTheRulesEachPlayersRiderAndTheTrackThenStartsTheSession) {
    SignOn(2);
    PlayerProfiles::active[1] = 2;
    Screen* const editor = FrontendScreens::Get(FrontendScreens::kRulesEditor);
    Screen* const riders = FrontendScreens::Get(FrontendScreens::kRiderSelection);
    Screen* const tracks = FrontendScreens::Get(FrontendScreens::kTrackSelection);
    Screen* const menu = FrontendScreens::Get(FrontendScreens::kNetworkMenu);
    const Screen* underTheMenu = nullptr;
    // The set-up to its circuit; returns false when a page differs.
    const auto upToTheTrack = [&](i32 line) {
        FrontendFlow::ShowNetworkMenu();
        underTheMenu = ScreenStack::PeekHistory(1);
        FrontendFlow::OnNetworkMenu(nullptr, line);
        EXPECT_EQ(Page(), editor) << (Page() ? Page()->name : "none");
        EXPECT_TRUE(RulesEditor::hostSetup);
        EXPECT_TRUE(RulesEditor::slotChooserShown);
        EXPECT_EQ(Net::Program().current, &Net::Direct());
        EXPECT_EQ(Net::Direct().advertiseOnline, line == NetworkMenu::kHostInternet ? 1 : 0);
        LeaveTheRules();
        for (i32 rider = 0; rider < 2; ++rider) {
            if (Page() != riders) return false;
            EXPECT_EQ(ScreenStack::Active(1)->player, PlayerProfiles::active[rider]) << "the player's own pad";
            Answer(0);
        }
        EXPECT_FALSE(Net::Direct().session.active) << "no session before the circuit";
        return Page() == tracks;
    };
    for (const i32 line : {i32(NetworkMenu::kHostLan), i32(NetworkMenu::kHostInternet)}) {
        RaceSetupPanel::ChooseCircuit(SavedSettings::currentRules, 3, 1, 0);
        ASSERT_TRUE(upToTheTrack(line)) << (Page() ? Page()->name : "none");
        ScreenParams params = ScreenStack::Active(1)->params;
        EXPECT_EQ(params.Int(TrackSelectScreen::kCircuit), 3) << "the rules' circuit";
        params.SetInt(TrackSelectScreen::kWeather, 2);
        ScreenStack::Active(1)->callback(&params, 5);
        EXPECT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kLobby));
        ASSERT_TRUE(Net::Direct().session.active && Net::Direct().session.isHost);
        EXPECT_EQ(Net::Direct().advertiseOnline, line == NetworkMenu::kHostInternet ? 1 : 0);
        EXPECT_EQ(RaceSetupPanel::CurrentRace(SavedSettings::currentRules).circuit, 5);
        EXPECT_EQ(RaceSetupPanel::CurrentRace(SavedSettings::currentRules).weather, 2);
        ASSERT_NE(Net::Direct().session.local, nullptr);
        EXPECT_EQ(Net::Direct().session.local->riderCount, 2);
        EXPECT_EQ(ScreenStack::PeekHistory(1), underTheMenu) << "a record of the set-up left in the history";
        ForgetTheSession();
    }
    // Back on the circuit, and back on the second player's rider: the
    // network menu, no session, the rules' circuit as it was.
    ASSERT_TRUE(upToTheTrack(NetworkMenu::kHostLan));
    Answer(ScreenResult::kBack);
    EXPECT_EQ(Page(), menu);
    EXPECT_FALSE(Net::Direct().session.active);
    EXPECT_EQ(RaceSetupPanel::CurrentRace(SavedSettings::currentRules).circuit, 5);
    FrontendFlow::OnNetworkMenu(nullptr, NetworkMenu::kHostLan);
    LeaveTheRules();
    Answer(0);
    ASSERT_EQ(Page(), riders);
    Answer(ScreenResult::kBack);
    EXPECT_EQ(Page(), menu);
    EXPECT_FALSE(Net::Direct().session.active);
    EXPECT_NE(log.Text().find("Frontend: the hosting set-up's track selection was left"), std::string::npos);
    EXPECT_NE(log.Text().find("Frontend: the rider selection was left"), std::string::npos);

    // A session that ends in a race: its pop-up's close leaves the race,
    // and the frontend resumes at the network menu.
    FrontendFlow::HostSession(false);
    ASSERT_NE(Net::onSessionEnded, nullptr);
    const u32 flags = Game::flags;
    Game::flags = Game::kFlagRaceRunning;
    Net::onSessionEnded();
    EXPECT_NE(Game::flags & Game::kFlagLeave, 0u);
    EXPECT_EQ(Frontend::returnState, Frontend::kReturnNetworkMenu);
    Game::flags = flags;
    Frontend::Resume();
    EXPECT_EQ(Page(), menu);
    EXPECT_EQ(Frontend::returnState, Frontend::kReturnNone);
    // Entering the network menu ends the session that was current.
    EXPECT_NE(log.Text().find("NetworkMenu: ending the session"), std::string::npos);
    ForgetTheSession();
}

// The split screen's set-up hosts the local session: the rules, each
// player's rider, then the lobby; a race of the session starts behind the
// race intro and is the split screen's, each player riding on his own pad
// under his own name; after it the frontend resumes in the lobby.
TEST_F(FrontendFlowTest, SplitScreenHostsTheLocalSessionWhoseRacesAreEachPlayersOnHisPad) {
    SignOn(2);
    // The second player signed on in the third slot.
    PlayerProfiles::active[1] = 2;
    for (i32 i : {0, 2}) PlayerProfiles::Get(i).inUse = 1;
    FrontendFlow::OnNetworkMenu(nullptr, NetworkMenu::kSplitScreen);
    ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kRulesEditor));
    EXPECT_EQ(Net::Program().current, &Net::Local());
    EXPECT_FALSE(Net::Local().session.active) << "no session before the rules are left";
    ScreenParams params = ScreenStack::Active(1)->params;
    ScreenStack::Active(1)->callback(&params, ScreenResult::kBack);
    for (i32 rider = 0; rider < 2; ++rider) {
        ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kRiderSelection)) << rider;
        EXPECT_EQ(ScreenStack::Active(1)->player, PlayerProfiles::active[rider]) << "the player's own pad";
        params = ScreenStack::Active(1)->params;
        ScreenStack::Active(1)->callback(&params, 0);
    }
    ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kLobby));
    NetSession& s = Net::Local().session;
    ASSERT_TRUE(s.active && s.isHost);
    EXPECT_TRUE(Net::Local().RefusesJoins());
    ASSERT_NE(s.local, nullptr);
    EXPECT_EQ(s.local->riderCount, 2);
    EXPECT_STREQ(s.local->riders[1].name, "P3");
    EXPECT_EQ(Frontend::returnState, Frontend::kReturnNone);

    // The host's start: the race intro first (the machine's state 3).
    ASSERT_TRUE(NetRace::StartRace());
    EXPECT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kRaceTransition));
    EXPECT_EQ(Net::Local().DeriveLocalState(), 3);
    NetRace::Setup();
    EXPECT_EQ(GameSettings::mode.Get(), u32(GameSettings::kModeSplitScreen));
    ASSERT_EQ(Entrants::count, 2);
    std::vector<i32> pads;
    std::vector<std::string> names;
    for (i32 i = 0; i < Entrants::count; ++i) {
        const Entrant& e = Entrants::table[i];
        EXPECT_EQ(e.kind, kEntrantLocalPlayer);
        EXPECT_EQ(e.controllerIndex, e.playerIndex);
        pads.push_back(e.playerIndex);
        names.push_back(e.displayName ? e.displayName : "");
    }
    std::sort(pads.begin(), pads.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(pads, (std::vector<i32>{0, 2}));
    EXPECT_EQ(names, (std::vector<std::string>{"P1", "P3"}));

    // Back from the race: the lobby again, the series on its next race.
    ScreenStack::Init(16);
    Frontend::Resume();
    EXPECT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kLobby));
    Net::LeaveAtExit();
    Net::Program().current = nullptr;
    Net::Program().session = nullptr;
    GameSettings::ResetDefaults();
}

// Two LAN machines: the host's lobby track choice opens on the rules'
// circuit, and the circuit chosen is the one every machine races.
TEST_F(FrontendFlowTest, TheLobbysTrackChoiceIsTheCircuitEveryMachineRaces) {
    FrontendFlow::HostSession(false);
    ModeSettings& rules = SavedSettings::currentRules;
    RaceSetupPanel::ChooseCircuit(rules, 3, 1, 0);
    NetworkOptions::open[NetworkOptions::kTrack](0);
    ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kTrackSelection));
    ScreenParams params = ScreenStack::Active(1)->params;
    EXPECT_EQ(params.Int(TrackSelectScreen::kCircuit), 3) << "the rules' circuit";
    EXPECT_EQ(params.Int(TrackSelectScreen::kWeather), 1);
    params.SetInt(TrackSelectScreen::kWeather, 2);
    ScreenStack::Active(1)->callback(&params, 7);
    const RaceSetupPanel::Race chosen = RaceSetupPanel::CurrentRace(rules);
    EXPECT_EQ(chosen.circuit, 7);
    EXPECT_EQ(chosen.weather, 2);
    Net::LeaveAtExit();
    Net::Program().current = nullptr;
    Net::Program().session = nullptr;

    // The rules as the lobby publishes them, between a host and a client.
    Plat::Udp::VirtualNetwork network(5);
    NetMachine hostMachine(network.AddMachine(Plat::Udp::Ipv4(10, 3, 0, 1)), 41455, 41456);
    NetMachine clientMachine(network.AddMachine(Plat::Udp::Ipv4(10, 3, 0, 2)), 41455, 41456);
    NetDirectSession host(hostMachine), client(clientMachine);
    host.Host(nullptr);
    client.Join(Plat::Udp::Ipv4(10, 3, 0, 1), 41455);
    RaceSetupPanel::Publish(host.session);
    for (int frame = 0; frame < 600; ++frame) {
        host.TickTasks();
        client.TickTasks();
        network.Tick();
    }
    ASSERT_EQ(std::memcmp(client.session.raceSettings, host.session.raceSettings, sizeof host.session.raceSettings), 0);
    for (const NetDirectSession* m : {&host, &client}) {
        NetRace::ApplyRaceRules(m->session);
        EXPECT_EQ(GameSettings::track.Get(), 7u) << m->name;
        EXPECT_EQ(GameSettings::weather.Get(), u32(GameSettings::kWeatherRainy)) << m->name;
    }
    GameSettings::ResetDefaults();
}

// The lobby's track choice left with back: unmoved, the rules stay as they
// are; moved (its circuit, weather or variants), they go back to the
// defaults of their kind of play, the block index taken modulo the six
// kinds (a preset's index too).
TEST_F(FrontendFlowTest, TheLobbysTrackChoiceLeftAfterItMovedBringsBackTheDefaultsOfTheRulesKind) {
    FrontendFlow::HostSession(false);
    Screen* const lobby = FrontendScreens::Get(FrontendScreens::kLobby);
    ASSERT_EQ(Page(), lobby);
    struct Case {
        const char* what;
        u32 word;
        i32 to, index, kind;
        bool reset;
    };
    const Case cases[] = {
        {"unmoved", TrackSelectScreen::kCircuit, 3, 3, 3, false},
        {"circuit", TrackSelectScreen::kCircuit, 4, 3, 3, true},
        {"weather", TrackSelectScreen::kWeather, 2, 1, 1, true},
        {"variants", TrackSelectScreen::kVariant, 1, 5, 5, true},
        {"a preset's index", TrackSelectScreen::kCircuit, 0, 8, 2, true},
    };
    ModeSettings& rules = SavedSettings::currentRules;
    for (const Case& c : cases) {
        rules = SavedSettings::game.record.modes[0];
        RaceSetupPanel::ChooseCircuit(rules, 3, 1, 0);
        rules.bytes[78] = 9;  // the length edited
        const ModeSettings edited = rules;
        RulesEditor::presetIndex = c.index;
        NetworkOptions::open[NetworkOptions::kTrack](0);
        ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kTrackSelection)) << c.what;
        ScreenParams params = ScreenStack::Active(1)->params;
        params.SetInt(c.word, c.to);
        ScreenStack::Active(1)->callback(&params, ScreenResult::kBack);
        EXPECT_EQ(Page(), lobby) << c.what;
        if (!c.reset) {
            EXPECT_TRUE(rules == edited) << c.what;
            EXPECT_EQ(RulesEditor::presetIndex, c.index) << c.what;
            continue;
        }
        const ModeSettings& kind = SavedSettings::game.record.modes[c.kind];
        EXPECT_EQ(RulesEditor::presetIndex, c.kind) << c.what;
        EXPECT_STREQ(rules.name, kind.name) << c.what;
        EXPECT_EQ(std::memcmp(rules.bytes, kind.bytes, 4), 0) << c.what << ": the circuits, weather and variants";
        EXPECT_EQ(std::memcmp(rules.bytes + 75, kind.bytes + 75, 11), 0) << c.what << ": the length and the rules";
        EXPECT_GT(rules.bytes[ModeSettings::kRaceCount], 0) << c.what << ": the kind's races built";
    }
    EXPECT_NE(log.Text().find("Lobby: the track choice was left after it moved"), std::string::npos);
    ForgetTheSession();
}

// A line being typed in the lobby goes when the race intro comes on the
// page layer (the race is entered).
TEST_F(FrontendFlowTest, TheChatEntryClosesUnderTheRaceIntro) {
    FrontendFlow::HostSession(false);
    UiBars::noBarsMode.Set(true);
    Screen* chat = FrontendScreens::Get(FrontendScreens::kChatEntry);
    ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kLobby));
    ScreenStack::ShowScreen(chat, nullptr, ScreenParams{}, -1, ScreenStack::kDefaultLayer, false);
    ScreenStack::Update();
    EXPECT_TRUE(ScreenStack::IsClassShown(chat)) << "over the lobby the line stays";
    ASSERT_TRUE(NetRace::StartRace());
    ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kRaceTransition));
    ScreenStack::Update();
    EXPECT_FALSE(ScreenStack::IsClassShown(chat)) << "the line stays over the race intro";
    UiBars::noBarsMode.Set(false);
    Net::LeaveAtExit();
    Net::Program().current = nullptr;
    Net::Program().session = nullptr;
}

// The career options' first line asks which player first and opens the
// answering player's own settings; the other options line the shared
// options menu.
TEST_F(FrontendFlowTest, TheCareerOptionsOpenTheSettingsAndTheOptions) {
    PlayerProfile& profile = PlayerProfiles::Get(0);
    ASSERT_GE(SeasonCursor::SelectOrCreate(profile, -1), 0);
    FrontendFlow::OnCareerOptions();
    const Screen* options = Page();
    ASSERT_NE(options, nullptr);
    FrontendFlow::OnCareerOption(nullptr, 0);
    EXPECT_EQ(Page(), options) << "the question first";
    EXPECT_EQ(AlertShown(), "whose options");
    const ScreenInstance* question = ScreenStack::Active(3);
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->callback, nullptr);
    ScreenParams answer = question->params;
    question->callback(&answer, 0);
    EXPECT_EQ(Page(), &PlayerOptionsMenu::Get());
    ScreenStack::Back(1);
    EXPECT_EQ(Page(), options);
    FrontendFlow::OnCareerOption(nullptr, 6);
    EXPECT_EQ(Page(), &OptionsMenu::Get());
}

TEST_F(FrontendFlowTest, ResumeShowsTheFlowOfTheReturnState) {
    const std::pair<i32, i32> cases[] = {
        {0, FrontendScreens::kMainMenu},        {1, FrontendScreens::kSingleRaceSetup},
        {2, FrontendScreens::kMainMenu},         {3, FrontendScreens::kArcadeSetup},
        {4, FrontendScreens::kTimeTrialSetup},  {5, FrontendScreens::kMiniGamesMenu},
        {6, FrontendScreens::kReplayList},      {7, FrontendScreens::kNetworkMenu},
        {8, -1 /* the sound options (the music visualiser was left) */},
        {9, -1 /* the same, opened over the player's own options */},
        {10, FrontendScreens::kMainMenu},
    };
    for (bool connect : {false, true}) {
        for (const auto& [state, slot] : cases) {
            // The switches act once: each start is given them anew.
            std::snprintf(CommandLine::connectAddress, sizeof CommandLine::connectAddress, "%s",
                          connect ? "127.0.0.1" : "");
            Frontend::returnState = state;
            Frontend::Resume();
            // With "-connect" the join's rider selection shows over the
            // network menu instead of the main menu. The career without a
            // season goes to the main menu itself.
            const i32 expected = connect && (state == 0 || state == 10) ? FrontendScreens::kRiderSelection : slot;
            const Screen* shown = expected < 0 ? &OptionsMenu::Get() : FrontendScreens::Get(expected);
            EXPECT_EQ(Page(), shown)
                << "state " << state << (connect ? " with -connect" : "") << ": " << (Page() ? Page()->name : "none");
            // Back from those sound options leads to the player's options.
            if (state == 9) {
                EXPECT_EQ(ScreenStack::PeekHistory(1), &PlayerOptionsMenu::Get());
            }
        }
    }
    // The joins started are left: nothing was pumped, nothing was sent.
    Net::LeaveAtExit();
    Net::Program().current = nullptr;
    Net::Program().session = nullptr;
    CommandLine::connectAddress[0] = '\0';
}

TEST_F(FrontendFlowTest, PlayGoesToTheGameModesAfterSeveralPlayersConfirm) {
    FrontendFlow::OnMainMenu(nullptr, 0);
    EXPECT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kGameModeMenu));
    SignOn(2);
    for (i32 i = 0; i < 2; ++i) {
        PlayerProfiles::Get(i).inUse = 1;
        PlayerProfiles::Get(i).guest = 1;
    }
    FrontendFlow::OnMainMenu(nullptr, 0);
    ASSERT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kSignOn));
    // The confirm mode: a title, and the two guests kept as each slot's choice.
    const ScreenParams& words = ScreenStack::Active(1)->params;
    EXPECT_NE(words.words[SignOnScreen::kTitle], 0u);
    EXPECT_EQ(words.Int(SignOnScreen::kChoices), 2);
    EXPECT_EQ(words.Int(SignOnScreen::kChoices + 1), 2);
    EXPECT_EQ(words.Int(SignOnScreen::kChoices + 2), 0);
    FrontendFlow::OnPlayersConfirmed(nullptr, 0);
    EXPECT_EQ(Page(), FrontendScreens::Get(FrontendScreens::kGameModeMenu));
}

TEST_F(FrontendFlowTest, NoticesComeOneAPassTimeBeforeScore) {
    ProfileRecord& r = PlayerProfiles::Get(0).record;
    r.bestTimes[2] = BestTime{1, 1, 5007, 0};
    r.bestScores[2] = BestScore{1, 1, 870};
    r.bestScores[5] = BestScore{1, 1, 120};
    ASSERT_TRUE(Frontend::ShowNewRecords());
    EXPECT_EQ(AlertShown(), "time 1:23.45 at ");
    EXPECT_EQ(r.bestTimes[2].isNew, 0);
    EXPECT_EQ(r.bestScores[2].isNew, 1);
    ASSERT_TRUE(Frontend::ShowNewRecords());
    EXPECT_EQ(AlertShown(), "score 870 at ");
    ASSERT_TRUE(Frontend::ShowNewRecords());
    EXPECT_EQ(AlertShown(), "score 120 at ");
    EXPECT_FALSE(Frontend::ShowNewRecords());
}

TEST_F(FrontendFlowTest, WithTwoPlayersTheTimeNoticeNamesThePlayer) {
    SignOn(2);
    PlayerProfiles::Get(1).record.bestTimes[0] = BestTime{1, 1, 3600, 0};
    ASSERT_TRUE(Frontend::ShowNewRecords());
    EXPECT_EQ(AlertShown(), "time 1:00.00 at  by P2");
}

// Each extra's score gets a pass of its own (the notice's close brings the
// next): none is hidden under the one after it.
TEST_F(FrontendFlowTest, ExtraScoresAreShownOneAPass) {
    ProfileRecord& r = PlayerProfiles::Get(0).record;
    r.miniGameScores[0] = BestScore{1, 1, 40};
    r.miniGameScores[2] = BestScore{1, 1, 9};
    ASSERT_TRUE(Frontend::ShowNewRecords());
    EXPECT_EQ(AlertShown(), "extra 40 in Speed");
    EXPECT_EQ(r.miniGameScores[2].isNew, 1);
    ASSERT_TRUE(Frontend::ShowNewRecords());
    EXPECT_EQ(AlertShown(), "extra 9 in Fish");
    EXPECT_FALSE(Frontend::ShowNewRecords());
}

TEST_F(FrontendFlowTest, EveryScreenSlotIsMadeInItsOrder) {
    for (i32 i = 0; i < FrontendScreens::kSlotCount; ++i) {
        ASSERT_NE(FrontendScreens::Get(i), nullptr) << FrontendScreens::Name(i);
    }
    EXPECT_EQ(FrontendScreens::Get(FrontendScreens::kBackground)->layer, 0);
    EXPECT_EQ(FrontendScreens::Get(FrontendScreens::kLogo)->layer, 2);
    EXPECT_EQ(FrontendScreens::Get(FrontendScreens::kAlert), &AlertScreen::Get());
    EXPECT_EQ(FrontendScreens::Get(FrontendScreens::kSlotCount), nullptr);
}

// A screen that cannot be made ends the game with a message, never leaving
// an empty slot for a later show to trip over.
TEST(FrontendScreensDeathTest, AScreenThatCannotBeMadeIsAFatalError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FrontendScreens::alloc = [](size_t) -> void* { return nullptr; };
            FrontendScreens::CreateAll();
            std::exit(0);
        },
        testing::ExitedWithCode(1), "out of memory");
}

TEST_F(FrontendFlowTest, TheBackgroundStartsWithItsBandShown) {
    alignas(FrontendBackground) unsigned char block[sizeof(FrontendBackground)];
    std::memset(block, 0, sizeof block);
    auto* background = new (block) FrontendBackground();
    EXPECT_EQ(background->bandShown, 1);
    EXPECT_EQ(background->videoLevel, 1.0f);
    EXPECT_EQ(background->videoLevelTarget, 1.0f);
}

TEST(ChatLineTest, ATypedCharacterIsAppendedAsItsUtf8Bytes) {
    struct Case {
        std::string before;
        u32 code;
        bool taken;
        std::string after;
    };
    const std::string full(ChatLine::kMaxChars, 'x');
    const std::string almost(ChatLine::kMaxChars - 1, 'x');
    // 88 two-byte characters: 176 bytes, under the buffer's 256.
    std::string wide;
    for (size_t i = 0; i + 1 < ChatLine::kMaxChars; ++i) wide += "\xC3\xA9";
    const Case cases[] = {
        {"ab", 'c', true, "abc"},
        {"ab", 0xE9, true, "ab\xC3\xA9"},
        {"", 0x3042, true, "\xE3\x81\x82"},
        {"", 0x1F600, true, "\xF0\x9F\x98\x80"},
        {"ab", ' ', false, "ab"},
        {"ab", '\n', false, "ab"},
        {"ab", 0x110000, false, "ab"},
        {full, 'y', false, full},
        {almost, 'y', true, almost + "y"},
        {wide, 0xE9, true, wide + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        char line[ChatLine::kBytes] = {};
        std::snprintf(line, sizeof line, "%s", c.before.c_str());
        EXPECT_EQ(ChatLine::AppendTyped(line, sizeof line, c.code), c.taken) << c.code;
        EXPECT_EQ(std::string(line), c.after) << c.code;
    }
    // A buffer without room for the bytes and the end refuses.
    char small[4] = "ab";
    EXPECT_FALSE(ChatLine::AppendTyped(small, sizeof small, 0xE9));
    EXPECT_STREQ(small, "ab");
    EXPECT_TRUE(ChatLine::AppendTyped(small, sizeof small, 'c'));
    EXPECT_STREQ(small, "abc");
}

}  // namespace frontend_flow_test
