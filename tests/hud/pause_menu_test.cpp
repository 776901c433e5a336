// The pause menu's lists by game mode and situation, and its items'
// actions: back resumes, a question answered no changes nothing, quit and
// restart set the race's flags, and a player's options reach his bike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/text_ids.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/player_popups.h"
#include "frontend/screens/control_style.h"
#include "hud/qualify_monitor.h"
#include "race/replay.h"
#include "frontend/screens/player_list_screen.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "net/net_race.h"
#include "tests/hud/race_screens_fixture.h"

namespace pause_menu_test {

using namespace PauseMenu;
using HudTest::RaceScreensTest;

std::vector<Item> List(const Situation& s) {
    Item out[kCapacity];
    const i32 n = Build(s, out);
    return std::vector<Item>(out, out + n);
}

constexpr u32 kAllScreens = ~0u;

TEST(PauseMenuList, ItemsByModeAndSituation) {
    struct Case {
        const char* name;
        Situation s;
        std::vector<Item> expected;
    };
    Situation gpReplay;
    gpReplay.mode = GameSettings::kModeGpRace;
    gpReplay.storeReplay = true;
    Situation gpReplayScreens = gpReplay;
    gpReplayScreens.screens = kAllScreens;
    Situation training;
    training.mode = GameSettings::kModeTraining;
    Situation practice;
    practice.mode = GameSettings::kModeGpPractice;
    practice.screens = kAllScreens;
    Situation qualifyScoring;
    qualifyScoring.mode = GameSettings::kModeLan;
    qualifyScoring.scoringMode = GameSettings::kScoreQualify;
    Situation direct;
    direct.mode = GameSettings::kModeLan;
    direct.directSession = true;
    direct.hosting = true;
    direct.screens = kAllScreens;
    Situation directClient = direct;
    directClient.hosting = false;
    Situation directNoList = direct;
    directNoList.screens = kAllScreens & ~(1u << kSessionSettings);
    Situation split;
    split.mode = GameSettings::kModeSplitScreen;
    split.twoViewports = true;
    const Case cases[] = {
        // The replay screen is not in the race: its item is left out.
        {"gp_race, replays stored", gpReplay, {kTitle, kLeave, kEnd, kOptions}},
        {"gp_race with every screen", gpReplayScreens, {kTitle, kLeave, kEnd, kOptions, kReplay}},
        {"training", training, {kTitle, kLeave, kTrainingEnd, kOptions}},
        {"practice", practice, {kTitle, kLeave, kEnd, kReposition, kOptions, kBikeSetup}},
        // Without the qualifying monitor the qualifying item is left out.
        {"qualifying scoring", qualifyScoring, {kTitle, kEnd, kOptions}},
        {"direct session, host", direct, {kTitle, kEnd, kSession, kSessionSettings, kOptions}},
        {"direct session, client", directClient, {kTitle, kEnd, kSession, kOptions}},
        // Without the player list's screen the settings item is left out.
        {"direct session, host, no list", directNoList, {kTitle, kEnd, kSession, kOptions}},
        {"split screen", split, {kTitle, kLeave, kEnd, kOptions, kLayout}},
    };
    for (const Case& c : cases) EXPECT_EQ(List(c.s), c.expected) << c.name;
}

TEST(PauseMenuList, NoSituationFillsMoreThanElevenItems) {
    Item out[kCapacity + 1];
    for (i32 mode = 0; mode <= i32(GameSettings::kModeDemo); ++mode) {
        for (u32 bits = 0; bits < 32; ++bits) {
            for (i32 scoring = 0; scoring < 4; ++scoring) {
                Situation s;
                s.mode = mode;
                s.scoringMode = scoring;
                s.directSession = bits & 1;
                s.hosting = bits & 2;
                s.twoViewports = bits & 4;
                s.storeReplay = bits & 8;
                s.screens = (bits & 16) ? kAllScreens : 0;
                out[kCapacity - 1] = out[kCapacity] = kItemKinds;
                const i32 n = Build(s, out);
                EXPECT_LE(n, kCapacity - 1) << mode << " " << bits;
                EXPECT_EQ(out[kCapacity - 1], kItemKinds) << "the end item's slot was written";
                EXPECT_EQ(out[kCapacity], kItemKinds);
            }
        }
    }
    // The longest list: a hosted time trial of qualifying scoring with
    // every screen.
    Situation longest;
    longest.mode = GameSettings::kModeTimeTrial;
    longest.scoringMode = GameSettings::kScoreQualify;
    longest.directSession = longest.hosting = longest.twoViewports = longest.storeReplay = true;
    longest.screens = kAllScreens;
    EXPECT_EQ(List(longest).size(), size_t(kCapacity - 1));
}

class PauseActionsTest : public RaceScreensTest {
protected:
    void OpenPause() {
        Race::ShowPauseScreen(0);
        ASSERT_TRUE(ScreenStack::IsClassShown(&PauseScreen::Get()));
    }
    i32 Index(Item kind) {
        const PauseScreen& page = PauseScreen::Get();
        for (i32 i = 0; i < page.count; ++i) {
            if (page.kinds[i] == kind) return i;
        }
        return -1;
    }
    void Choose(Item kind) {
        ScreenStack::Update();
        ScreenParams& params = const_cast<ScreenInstance*>(ScreenStack::Active(1))->params;
        const i32 i = Index(kind);
        ASSERT_GE(i, 0);
        params.SetInt(MenuScreen::kSelection, i);
        params.SetFloat(MenuScreen::kScroll, f32(i));
        PauseScreen::Get().Input(params, ScreenEvent::kConfirm);
    }
};

TEST_F(PauseActionsTest, BackResumesAndClosesThePause) {
    GameSettings::mode.Set(GameSettings::kModeGpRace);
    OpenPause();
    EXPECT_EQ(PauseActions::pendingPlayer, 0);
    ScreenStack::Update();
    ScreenParams& params = const_cast<ScreenInstance*>(ScreenStack::Active(1))->params;
    PauseScreen::Get().Input(params, ScreenEvent::kBack);
    EXPECT_FALSE(ScreenStack::IsClassShown(&PauseScreen::Get()));
    EXPECT_EQ(PauseActions::pendingPlayer, -1);
}

TEST_F(PauseActionsTest, AnsweringNoChangesNothing) {
    for (const Item kind : {kLeave, kEnd}) {
        Game::flags = Game::kFlagRaceRunning;
        HudTest::g_answer = 1;
        OpenPause();
        Choose(kind);
        EXPECT_EQ(Game::flags, u32(Game::kFlagRaceRunning)) << kind;
        EXPECT_TRUE(ScreenStack::IsClassShown(&PauseScreen::Get()));
        EXPECT_EQ(HudTest::g_recorded, 0);
        // Backing out of the question answers past the last answer.
        HudTest::g_answer = 2;
        Choose(kind);
        EXPECT_EQ(Game::flags, u32(Game::kFlagRaceRunning)) << kind;
    }
}

TEST_F(PauseActionsTest, QuitSetsQuitLeaveAndFrozenAndFinishes) {
    OpenPause();
    Choose(kEnd);
    const u32 bits = Game::kFlagQuit | Game::kFlagLeave | Game::kFlagFrozen;
    EXPECT_EQ(Game::flags & bits, bits);
    EXPECT_FALSE(Game::flags & Game::kFlagRestart);
    EXPECT_TRUE(PauseActions::raceQuit);
    EXPECT_TRUE(ScreenStack::IsClassShown(&RaceScreens::Blank::Get()));
    EXPECT_EQ(HudTest::g_recorded, 1);
}

TEST_F(PauseActionsTest, RestartSetsRestartAndLeaveAndRecordsTheResults) {
    OpenPause();
    Choose(kLeave);
    EXPECT_EQ(Game::flags & (Game::kFlagRestart | Game::kFlagLeave), u32(Game::kFlagRestart | Game::kFlagLeave));
    EXPECT_FALSE(Game::flags & Game::kFlagQuit);
    EXPECT_TRUE(ScreenStack::IsClassShown(&RaceScreens::Blank::Get()));
    EXPECT_EQ(HudTest::g_recorded, 1);
}

TEST_F(PauseActionsTest, TheBikeIsRebuiltOnlyWhenItsSetupChanged) {
    struct Case {
        i32 modified;
        i32 rebuilds;
    };
    Bike* bike = Bikes::table[0];
    for (const Case c : {Case{0, 0}, Case{1, 1}}) {
        HudTest::g_rebuilds = 0;
        PauseActions::pendingPlayer = 0;
        PlayerProfiles::Get(0).setupModified = c.modified;
        bike->noRecord = 0;
        Replay::Reset(false);
        PauseActions::ApplyPendingOptions();
        EXPECT_EQ(HudTest::g_rebuilds, c.rebuilds) << c.modified;
        EXPECT_EQ(PlayerProfiles::Get(0).setupModified, 0);
        EXPECT_EQ(PauseActions::pendingPlayer, -1);
        // A rebuilt bike's lap sets no best; the ghost's recording starts
        // again and the held lap is asked to play.
        EXPECT_EQ(bike->noRecord, c.rebuilds) << c.modified;
        EXPECT_EQ(Ghost::PlaybackPending(), c.rebuilds == 1) << c.modified;
        EXPECT_FALSE(Ghost::Recording());
    }
    Replay::Reset(false);
    bike->noRecord = 0;
    // A player without a bike just stops waiting.
    PauseActions::pendingPlayer = 3;
    PlayerProfiles::Get(3).setupModified = 1;
    PauseActions::ApplyPendingOptions();
    EXPECT_EQ(PauseActions::pendingPlayer, -1);
    EXPECT_EQ(HudTest::g_rebuilds, 1);
    PlayerProfiles::Get(3).setupModified = 0;
}

// Back to the qualifying monitor from a qualifying round's pause: yes
// applies the player's options (a changed set-up rebuilds the bike and
// marks its lap as setting no best), then the lap starts clean at the
// monitor; no leaves the mark and the pause.
TEST_F(PauseActionsTest, BackToTheMonitorClearsTheBikesNoRecordMark) {
    GameSettings::mode.Set(GameSettings::kModeLan);
    GameSettings::scoringMode.Set(GameSettings::kScoreQualify);
    Bike* bike = Bikes::table[0];
    struct Case {
        i32 answer;
        u8 noRecord;
        bool monitor;
    };
    for (const Case c : {Case{1, 1, false}, Case{0, 0, true}}) {
        OpenPause();
        ASSERT_GE(Index(kQualify), 0);
        // A set-up changed in the pause's bike set-up, a lap that sets no best.
        PlayerProfiles::Get(0).setupModified = 1;
        bike->noRecord = 1;
        HudTest::g_answer = c.answer;
        HudTest::g_rebuilds = 0;
        Choose(kQualify);
        EXPECT_EQ(bike->noRecord, c.noRecord) << c.answer;
        EXPECT_EQ(HudTest::g_rebuilds, c.monitor ? 1 : 0) << c.answer;
        EXPECT_EQ(ScreenStack::IsClassShown(&QualifyMonitorScreen::Get()), c.monitor) << c.answer;
        EXPECT_EQ(ScreenStack::IsClassShown(&PauseScreen::Get()), !c.monitor) << c.answer;
        ScreenStack::CloseClass(&PauseScreen::Get());
        ScreenStack::CloseClass(&QualifyMonitorScreen::Get());
        for (i32 i = 0; i < 30; ++i) ScreenStack::Update();
    }
    bike->noRecord = 0;
}

// The pause's options page as the race opens it: its controller item runs
// the controls action, which shows the controller page of the player who
// paused (the chooser finds him), or of player 0 when nobody is found.
TEST_F(PauseActionsTest, TheOptionsControllerItemShowsThePausePlayersControllerPage) {
    FrontendScreens::CreateForRace();
    const Screen* page = FrontendScreens::Get(FrontendScreens::kControlStyle);
    ASSERT_NE(page, nullptr);
    PlayerPopups::InitScreens();
    const auto shownFor = [&]() -> i32 {
        for (i32 i = 0; i < 30 && ScreenStack::GetScreen(1) != page; ++i) ScreenStack::Update();
        if (ScreenStack::GetScreen(1) != page) return -2;
        return ScreenStack::Active(1)->params.Int(ControlStyleScreen::kPlayer);
    };
    for (const i32 player : {0, 1}) {
        Race::ShowPauseScreen(player);
        Choose(kOptions);
        for (i32 i = 0; i < 30 && ScreenStack::GetScreen(1) != &PlayerOptionsMenu::Get(); ++i) ScreenStack::Update();
        ASSERT_EQ(ScreenStack::GetScreen(1), &PlayerOptionsMenu::Get()) << player;
        EXPECT_EQ(PlayerOptionsMenu::Get().player, player);
        // The page's controller row, chosen as the stack passes it on.
        const ScreenInstance* options = ScreenStack::Active(1);
        ScreenParams params = options->params;
        options->callback(&params, PlayerOptionsMenu::kController);
        EXPECT_EQ(shownFor(), player);
        ScreenStack::CloseClass(page);
        for (i32 i = 0; i < 30; ++i) ScreenStack::Update();
    }
    // Nobody to find: the chooser asks, and its answer shows player 0's.
    ScreenStack::SetCurrentPlayer(-1);
    HudTest::g_answer = 0;
    PauseActions::Controls();
    EXPECT_EQ(shownFor(), 0);
    FrontendScreens::ForgetAll();
}

// A network race's pause page, as the race shows it: the rows come from the
// running session through PauseMenu::Current, each with its text.
class NetworkPauseTest : public PauseActionsTest {
protected:
    void SetUp() override {
        PauseActionsTest::SetUp();
        GameSettings::mode.Set(GameSettings::kModeLan);
        savedReplay_ = GameSettings::storeReplay.Get();
        GameSettings::storeReplay.Set(false);
        // The race's own player list, as its screen set-up installs it.
        savedList_ = PlayerListScreen::instance;
        PlayerList::UseRaceScreens();
    }
public:
    struct Row {
        Item kind;
        TextId text;
    };

protected:
    void TearDown() override {
        Net::LeaveAtExit();
        Net::Program().current = nullptr;
        Net::Program().session = nullptr;
        PlayerListScreen::instance = savedList_;
        GameSettings::storeReplay.Set(savedReplay_);
        PauseActionsTest::TearDown();
    }
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        const PauseScreen& page = PauseScreen::Get();
        for (i32 i = 0; i < page.count; ++i) rows.push_back({page.kinds[i], TextId(page.items[i].text)});
        return rows;
    }

private:
    bool savedReplay_ = true;
    PlayerListScreen* savedList_ = nullptr;
};

bool operator==(const NetworkPauseTest::Row& a, const NetworkPauseTest::Row& b) {
    return a.kind == b.kind && a.text == b.text;
}

TEST_F(NetworkPauseTest, TheSessionsItemsAreRowsOfTheRunningSessionsPage) {
    enum class Run { kNone, kHost, kClient };
    struct Case {
        const char* name;
        Run run;
        std::vector<Row> rows;
    };
    const Row title{kTitle, TextIds::kPauseContinue}, quit{kEnd, TextIds::kPauseQuit},
        leave{kSession, TextIds::kPauseLeaveSession}, settings{kSessionSettings, TextIds::kPauseSessionSettings},
        restart{kLeave, TextIds::kPauseRestart}, options{kOptions, TextIds::kPauseOptions};
    const Case cases[] = {
        {"no session", Run::kNone, {title, restart, quit, options}},
        {"hosting the direct session", Run::kHost, {title, quit, leave, settings, options}},
        {"a client of the direct session", Run::kClient, {title, quit, leave, options}},
    };
    for (const Case& c : cases) {
        NetDirectSession& direct = Net::Direct();
        if (c.run == Run::kHost) direct.Host(nullptr);
        if (c.run == Run::kClient) {
            direct.Activate();
            direct.Start(false);
        }
        // The race's settings as the session's set-up writes them.
        if (c.run != Run::kNone) {
            NetRace::ApplyRaceRules(direct.session);
            EXPECT_EQ(GameSettings::mode.Get(), GameSettings::kModeLan) << c.name;
        }
        std::vector<Row> rows = c.rows;
        if (GameSettings::storeReplay.Get()) rows.push_back({kReplay, TextIds::kPauseReplay});
        OpenPause();
        EXPECT_EQ(Rows(), rows) << c.name;
        PauseActions::Resume();
        ScreenStack::Update();
        Net::LeaveAtExit();
    }
}

TEST_F(NetworkPauseTest, LeavingTheSessionClosesItThenQuitsTheRace) {
    NetDirectSession& direct = Net::Direct();
    direct.Host(nullptr);
    ASSERT_TRUE(NetRace::SessionActive());
    // No: the session and the race go on.
    HudTest::g_answer = 1;
    OpenPause();
    Choose(kSession);
    EXPECT_TRUE(NetRace::SessionActive());
    EXPECT_FALSE(Game::flags & Game::kFlagLeave);
    // Yes: the close waits on the busy indicator, then the race is quit.
    HudTest::g_answer = 0;
    Choose(kSession);
    for (i32 i = 0; i < 60 && Net::Program().current; ++i) {
        Net::Pump();
        ScreenStack::Update();
    }
    EXPECT_EQ(Net::Program().current, nullptr);
    EXPECT_FALSE(direct.session.active);
    const u32 bits = Game::kFlagQuit | Game::kFlagLeave | Game::kFlagFrozen;
    EXPECT_EQ(Game::flags & bits, bits);
    EXPECT_TRUE(PauseActions::raceQuit);
}

// The time trial's ghost item: the pause player's profile choice, shown as
// its value, chosen only against a stored ghost lap, and stepped in place.
TEST_F(PauseActionsTest, TheTimeTrialsGhostItemStepsThePlayersChoice) {
    GameSettings::mode.Set(GameSettings::kModeTimeTrial);
    const bool savedGhost = Frontend::raceHasGhost;
    i32& choice = PlayerProfiles::Get(0).record.timeTrial.ghostRider;
    const i32 savedChoice = choice;
    choice = 1;
    for (const bool stored : {false, true}) {
        Frontend::raceHasGhost = stored;
        OpenPause();
        const i32 i = Index(kGhost);
        ASSERT_GE(i, 0) << stored;
        const UiMenuItem& item = PauseScreen::Get().items[i];
        EXPECT_TRUE(item.flags & UiMenuFlag::kValueItem);
        EXPECT_EQ(!UiMenu::Selectable(item), !stored);
        char text[64];
        UiMenu::ItemText(item, text, sizeof text);
        EXPECT_NE(std::string(text).find(':'), std::string::npos) << text;
        PauseActions::Resume();
        ScreenStack::Update();
    }
    OpenPause();
    Choose(kGhost);
    EXPECT_EQ(choice, 0);
    Choose(kGhost);
    EXPECT_EQ(choice, 1);
    EXPECT_TRUE(ScreenStack::IsClassShown(&PauseScreen::Get()));
    // Another mode has no ghost item.
    PauseActions::Resume();
    ScreenStack::Update();
    GameSettings::mode.Set(GameSettings::kModeGpRace);
    OpenPause();
    EXPECT_EQ(Index(kGhost), -1);
    choice = savedChoice;
    Frontend::raceHasGhost = savedGhost;
}

TEST_F(PauseActionsTest, ThePauseLockKeepsThePauseClosed) {
    Race::pauseLock = true;
    Race::ShowPauseScreen(0);
    EXPECT_FALSE(ScreenStack::IsClassShown(&PauseScreen::Get()));
}

}  // namespace pause_menu_test
