// The screens that end a challenge, an arcade race and a qualifying
// session, and the race's announcers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/challenge.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "hud/challenge_screens.h"
#include "hud/pause_actions.h"
#include "hud/pause_menu.h"
#include "hud/qualify_monitor.h"
#include "hud/race_messages.h"
#include "hud/reposition.h"
#include "hud/stunt_results.h"
#include "race/state/arcade_rules.h"
#include "race/state/camera.h"
#include "racers/race_order.h"
#include "tests/hud/race_screens_fixture.h"

namespace race_end_screens_test {

using HudTest::RaceScreensTest;

// Drives the race-end screens and the race's message generators in process, on the bikes, entrants
// and timers of the shared fixture. The screen tests open a screen on the global stack, send it
// events through Press and read the result, the game flags and what the stack shows next. The
// message fixtures further down replace the posting hooks with ones that collect text, then move
// the race clock and the generators on together with Steps. Stack, clock, cameras, settings and
// hooks are global, so what a test changes has to be put back before the next one.
class RaceEndScreens : public RaceScreensTest {
protected:
    void SetUp() override {
        RaceScreensTest::SetUp();
        RaceScreens::Init();
        // Assigned, not or-ed in, so a leave or restart bit from an earlier test cannot satisfy
        // the checks here.
        Game::flags = Game::kFlagRaceRunning;
    }
    void TearDown() override {
        // A test may have put a camera from its own stack frame here; clearing it in TearDown also
        // covers a test that an ASSERT ended early.
        Cameras::activeCount = 0;
        Cameras::active[0] = nullptr;
        RaceOrder::count = 0;
        RaceScreensTest::TearDown();
    }
    // The top screen of layer 1 answers the event; its callback hears it.
    i32 Press(u32 event) {
        const ScreenInstance* top = ScreenStack::Active(1);
        // An empty layer gives the same answer as a screen that ignores the event, so a test
        // expecting kNotHandled should first make sure its screen is up.
        if (!top) return ScreenResult::kNotHandled;
        // The callback is handed this local copy, not the parameters held by the stack.
        ScreenParams params = top->params;
        const i32 result = top->screen->Input(params, event);
        if (result != ScreenResult::kNotHandled && top->callback) top->callback(&params, result);
        return result;
    }
};

TEST_F(RaceEndScreens, ThePassedScreenLetsTheRaceRunAndFinishesOnConfirm) {
    ChallengeScreens::ShowPassed();
    ASSERT_EQ(ScreenStack::GetScreen(1), &ChallengePassedScreen::Get());
    const u32 flags = ChallengePassedScreen::Get().flags;
    EXPECT_FALSE(flags & Screen::kPausesRace) << "the race runs under it";
    EXPECT_TRUE(flags & Screen::kHoldsRaceSound);
    EXPECT_FALSE(ScreenStack::AnyScreenWithFlags(Screen::kPausesRace, false));
    EXPECT_EQ(Press(ScreenEvent::kBack), ScreenResult::kNotHandled);
    EXPECT_FALSE(Game::flags & Game::kFlagLeave);
    EXPECT_EQ(Press(ScreenEvent::kConfirm), 1);
    EXPECT_TRUE(Game::flags & Game::kFlagLeave);
    // Passing leaves without a restart; the failed screen below sets both bits.
    EXPECT_FALSE(Game::flags & Game::kFlagRestart);
    EXPECT_EQ(ScreenStack::GetScreen(1), &RaceScreens::Blank::Get());
    EXPECT_EQ(HudTest::g_recorded, 1);
}

TEST_F(RaceEndScreens, TheFailedScreenHoldsThePauseAndAnyAnswerLeavesTheRace) {
    ChallengeScreens::ShowFailed();
    ASSERT_EQ(ScreenStack::GetScreen(1), &ChallengeFailedScreen::Get());
    EXPECT_TRUE(ChallengeFailedScreen::Get().flags & Screen::kRaceBackground);
    EXPECT_TRUE(Race::pauseLock);
    // The lock taken by the failed screen has to turn this request away, or the pause menu would
    // cover it.
    Race::ShowPauseScreen(0);
    EXPECT_FALSE(ScreenStack::IsClassShown(&PauseScreen::Get())) << "no pause over it";
    // Confirm goes unanswered here and back gives 1, the reverse of the passed screen.
    EXPECT_EQ(Press(ScreenEvent::kConfirm), ScreenResult::kNotHandled);
    EXPECT_FALSE(Game::flags & Game::kFlagLeave);
    EXPECT_EQ(Press(ScreenEvent::kBack), 1);
    EXPECT_FALSE(Race::pauseLock);
    // Masked to the two bits under test, as the race-running flag from SetUp may still be set.
    EXPECT_EQ(Game::flags & (Game::kFlagLeave | Game::kFlagRestart), u32(Game::kFlagLeave | Game::kFlagRestart));
    EXPECT_EQ(ScreenStack::GetScreen(1), &RaceScreens::Blank::Get());
    // A challenge's end puts nothing on the stack by itself.
    RaceScreens::Init();
    GameSettings::mode.Set(GameSettings::kModeTraining);
    // Init has just emptied layer 1, where the blank screen stood, so a null there shows that the
    // training mode added nothing.
    RaceScreens::ShowEndScreen();
    EXPECT_EQ(ScreenStack::GetScreen(1), nullptr);
}

TEST_F(RaceEndScreens, StuntResultsShowTheLocalPlayersBikeOrTheFirst) {
    ArcadeRules player(&bikes_[0]), other(&bikes_[1]);
    for (i32 s = 0; s < ArcadeRules::kSlots; ++s) {
        // Slot s holds 10 * (s + 1) for the player and s + 1 for the other bike, so a value tells
        // both its bike and its slot: slot 3 of the player is 40.
        player.banked[s] = 10 * (s + 1);
        other.banked[s] = s + 1;
    }
    player.total = 550;
    other.total = 55;
    bikes_[0].arcade = &player;
    bikes_[1].arcade = &other;
    // The local player's bike comes second on purpose: getting it back shows that Pick searches
    // for it and does not just take the first entry.
    Bike* all[] = {&bikes_[1], &bikes_[0]};
    EXPECT_EQ(StuntResultsScreen::Pick(all, 2), &bikes_[0]);
    entrants_[0].kind = kEntrantComputer;
    EXPECT_EQ(StuntResultsScreen::Pick(all, 2), &bikes_[1]) << "no local player: the first bike";
    EXPECT_EQ(StuntResultsScreen::Pick(all, 0), nullptr);
    EXPECT_EQ(StuntResultsScreen::Banked(&bikes_[0], 3), 40);
    // The first row past the list answers 0 and not a banked value.
    EXPECT_EQ(StuntResultsScreen::Banked(&bikes_[0], StuntResultsScreen::kRows), 0) << "time up is not listed";
    EXPECT_EQ(StuntResultsScreen::Total(&bikes_[1]), 55);
    // Without a bike, or a bike without a record: zeros.
    EXPECT_EQ(StuntResultsScreen::Banked(nullptr, 0), 0);
    EXPECT_EQ(StuntResultsScreen::Total(&bikes_[2]), 0);
    // Both records are locals of this test while the bikes belong to the fixture, so they are
    // unhooked here. The end screen below is then shown for bikes without a record.
    bikes_[0].arcade = bikes_[1].arcade = nullptr;

    GameSettings::mode.Set(GameSettings::kModeArcade);
    RaceScreens::ShowEndScreen();
    ASSERT_EQ(ScreenStack::GetScreen(1), &StuntResultsScreen::Get());
    EXPECT_TRUE(Race::pauseLock);
    EXPECT_EQ(Press(ScreenEvent::kBack), ScreenResult::kNotHandled);
    // Confirm reports 0 here, where the passed screen reports 1, yet the leave flag is set all the
    // same.
    EXPECT_EQ(Press(ScreenEvent::kConfirm), 0);
    EXPECT_TRUE(Game::flags & Game::kFlagLeave);
}

TEST_F(RaceEndScreens, TheQualifyingMonitorGoesBackOnTrackOrEndsTheSession) {
    GameSettings::mode.Set(GameSettings::kModeGpQualify);
    GameSettings::scoringMode.Set(GameSettings::kScoreQualify);
    RaceOrder::count = kBikes;
    for (i32 i = 0; i < kBikes; ++i) RaceOrder::bestLaps[i] = &bikes_[i];
    Camera camera(0, &bikes_[0]);
    Cameras::active[0] = &camera;
    Cameras::activeCount = 1;
    RaceClock::frame = 1000;
    // The session is running while the clock (1000) is below this end frame (5000).
    timers_[0].endFrame = 5000;

    // The race's reset opens it in qualifying; the session runs on under it.
    RaceScreens::Restart(false);
    ASSERT_EQ(ScreenStack::GetScreen(1), &QualifyMonitorScreen::Get());
    ScreenStack::Update();
    EXPECT_FALSE(ScreenStack::AnyScreenWithFlags(Screen::kPausesRace, false));
    // The riders' pads are stopped although the race is not paused, so the session goes on without
    // input from the player.
    EXPECT_TRUE(ScreenStack::AnyScreenWithFlags(Screen::kStopsRiderPads, false));
    EXPECT_EQ(camera.requestedKind, 8) << "a fixed trackside camera";
    // Watching a computer rider, confirm does nothing.
    camera.target = &bikes_[2];
    EXPECT_EQ(Press(ScreenEvent::kConfirm), ScreenResult::kNotHandled);
    EXPECT_TRUE(ScreenStack::IsClassShown(&QualifyMonitorScreen::Get()));
    camera.target = &bikes_[0];
    // 0 means back on track; once the time is up the same event gives 1 and ends the session.
    EXPECT_EQ(Press(ScreenEvent::kConfirm), 0);
    // The screen is not gone at once; the updates give the stack time to finish closing it.
    for (i32 i = 0; i < 60; ++i) ScreenStack::Update();
    EXPECT_FALSE(ScreenStack::IsClassShown(&QualifyMonitorScreen::Get())) << "back on track";
    EXPECT_FALSE(Game::flags & Game::kFlagLeave);

    // The pause menu's item and yes return to it.
    Race::ShowPauseScreen(0);
    const PauseScreen& pause = PauseScreen::Get();
    // Fatal, because the next line reads the second item.
    ASSERT_GE(pause.count, 2);
    EXPECT_EQ(pause.kinds[1], PauseMenu::kQualify);
    // Choice 0 is the yes to the question that the pause menu's item asks.
    HudTest::g_answer = 0;
    PauseActions::ShowQualifyMonitor();
    EXPECT_TRUE(ScreenStack::IsClassShown(&QualifyMonitorScreen::Get()));

    // With the time up confirm ends the session, whatever the views watch.
    RaceClock::frame = 5000;
    // The session is over on the end frame itself: 5000 against 5000 already counts.
    EXPECT_TRUE(QualifyMonitorScreen::SessionOver());
    // The same computer rider that made confirm do nothing earlier, so the difference comes from
    // the time alone.
    camera.target = &bikes_[2];
    // Press speaks to the top of layer 1, so wait until the monitor is there and no longer the
    // pause menu, for at most 60 updates.
    for (i32 i = 0; i < 60 && ScreenStack::GetScreen(1) != &QualifyMonitorScreen::Get(); ++i) ScreenStack::Update();
    EXPECT_EQ(Press(ScreenEvent::kConfirm), 1);
    EXPECT_TRUE(Game::flags & Game::kFlagLeave);
    Cameras::active[0] = nullptr;
    // This fixture's own TearDown does not set the clock back, so it is done here.
    RaceClock::frame = 0;
}

TEST_F(RaceEndScreens, AMonitorRowShowsItsResultOnlyWithALapOfItsOwn) {
    struct Case {
        i32 best;
        bool leader;
        bool shown;
    };
    // A best of -1 stands for no lap. The leader's row needs none, while another rider's equal
    // time of 3600 is hidden and 3700 is shown.
    const Case cases[] = {
        {-1, true, true},      // the leader always
        {-1, false, false},    // no lap yet
        {3600, false, false},  // the leader's very time
        {3700, false, true},
    };
    timers_[0].bestLap = 3600;
    for (const Case& c : cases) {
        timers_[1].bestLap = c.best;
        // A row is the leader's own when both pointers name the same bike.
        const Bike* leader = c.leader ? &bikes_[1] : &bikes_[0];
        EXPECT_EQ(QualifyMonitorScreen::ShowsResult(&bikes_[1], leader), c.shown) << c.best << " " << c.leader;
    }
}

TEST_F(RaceEndScreens, AMonitorRowWithoutHelmetsTellsItsLastLapsGap) {
    struct Case {
        const char* what;
        i32 lastLap;
        i32 helmets;
        bool leader;
        bool finished;
        i32 leadersBest;
        bool shown;
    };
    // The first case meets all the conditions; each one after it breaks a single condition, so a
    // failure names the rule that was lost.
    const Case cases[] = {
        {"a lap and no helmet", 3700, 0, false, false, 3600, true},
        {"a helmet showing", 3700, 1, false, false, 3600, false},
        {"no lap yet", 0, 0, false, false, 3600, false},
        {"the leader's own row", 3700, 0, true, false, 3600, false},
        {"finished", 3700, 0, false, true, 3600, false},
        {"no best to measure by", 3700, 0, false, false, -1, false},
    };
    for (const Case& c : cases) {
        timers_[0].bestLap = c.leadersBest;
        timers_[1].lastLap = c.lastLap;
        // Finished means a lap counter one past the limit.
        bikes_[1].lapCounter = c.finished ? i16(bikes_[1].lapLimit + 1) : i16(1);
        const Bike* leader = c.leader ? &bikes_[1] : &bikes_[0];
        EXPECT_EQ(QualifyMonitorScreen::ShowsLastLapGap(&bikes_[1], leader, c.helmets), c.shown) << c.what;
    }
    bikes_[1].lapCounter = 1;
    EXPECT_FALSE(QualifyMonitorScreen::ShowsLastLapGap(nullptr, &bikes_[0], 0));
}

TEST_F(RaceEndScreens, RepositioningSlidesSmoothlyWrapsAtTheLineAndStops) {
    struct Case {
        u32 event;
        i32 stick;
        u32 buttons;
        f32 drive;
    };
    // The parts add up: 80 + 10 + 42 = 132 in the last case. With both button bits set the 0x10000
    // one wins; they do not cancel out.
    const Case cases[] = {
        {ScreenEvent::kUp, 0, 0, 80.0f},          {ScreenEvent::kDown, 0, 0, -80.0f},
        {0, -50, 0, -50.0f},                      {0, 0, 0x10000u, 42.0f},
        {0, 0, 0x20000u, -42.0f},                 {ScreenEvent::kUp, 10, 0x30000u, 132.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(RepositionScreen::Drive(c.event, c.stick, c.buttons), c.drive) << c.event << " " << c.stick;
    }
    // Held up: the position grows by a steady step, never jumping; past
    // the start line 65535 wraps to 0.
    f32 position = 65400.0f, velocity = 0.0f, last = position;
    // The start at 65400 is 136 short of 65536, so sixty steps with up held are sure to cross the
    // line.
    bool wrapped = false;
    for (i32 i = 0; i < 60; ++i) {
        RepositionScreen::Step(80.0f, &position, &velocity);
        // Fatal, since the distance below is only right for positions from 0 up to but not
        // including 65536.
        ASSERT_GE(position, 0.0f);
        ASSERT_LT(position, 65536.0f);
        // After a wrap the full circuit is added back: from 65500 to 40 is 40 + 65536 - 65500 =
        // 76.
        const f32 moved = position >= last ? position - last : position + 65536.0f - last;
        // 160 is what 80 + 40 + 20 and so on approaches, the top speed for a drive of 80 that is
        // damped by half each step.
        EXPECT_LE(moved, 160.0f) << i;
        wrapped = wrapped || position < last;
        last = position;
    }
    EXPECT_TRUE(wrapped);
    // Released: damping 0.5 stops it within a few frames.
    for (i32 i = 0; i < 8; ++i) RepositionScreen::Step(0.0f, &position, &velocity);
    // Eight halvings bring even 160 down to 160 / 256 = 0.625.
    EXPECT_LT(std::abs(velocity), 1.0f);
    // A speed of 0 leaves the bike where it stands.
    Tweak::ApplyLine("reposition/speed=0", false, false);
    // Compared exactly below: with the speed at 0 not even a remainder of the old velocity may
    // move the bike.
    const f32 held = position;
    RepositionScreen::Step(80.0f, &position, &velocity);
    EXPECT_EQ(position, held);
    EXPECT_EQ(velocity, 0.0f);
    // Tweaks are global, so the speed goes back to 1 for the tests that follow.
    Tweak::ApplyLine("reposition/speed=1", false, false);
}

TEST_F(RaceEndScreens, RepositionBackReturnsToThePauseAndConfirmResumes) {
    GameSettings::mode.Set(GameSettings::kModeGpPractice);
    Race::ShowPauseScreen(0);
    const PauseScreen& pause = PauseScreen::Get();
    bool listed = false;
    // Looks through the whole menu, so the test does not depend on the item's place.
    for (i32 i = 0; i < pause.count; ++i) listed = listed || pause.kinds[i] == PauseMenu::kReposition;
    EXPECT_TRUE(listed) << "practice lists the reposition item";
    for (i32 i = 0; i < 40; ++i) ScreenStack::Update();
    Reposition::Show();
    for (i32 i = 0; i < 40; ++i) ScreenStack::Update();
    ASSERT_EQ(ScreenStack::GetScreen(1), &RepositionScreen::Get());
    // This bit is set while the screen is open and has to be clear again after back.
    EXPECT_TRUE(Game::flags & 0x20u);
    RepositionScreen& screen = RepositionScreen::Get();
    // Moved by hand, so that back has something to undo.
    screen.position = 1234.0f;
    EXPECT_EQ(Press(ScreenEvent::kBack), ScreenResult::kBack);
    EXPECT_EQ(screen.position, screen.opening) << "the opening place again";
    EXPECT_FALSE(Game::flags & 0x20u);
    for (i32 i = 0; i < 40; ++i) ScreenStack::Update();
    EXPECT_EQ(ScreenStack::GetScreen(1), &PauseScreen::Get()) << "back to the pause menu";

    Reposition::Show();
    for (i32 i = 0; i < 40; ++i) ScreenStack::Update();
    // Player 0's options are marked as pending; confirming has to apply them and put this back to
    // -1.
    PauseActions::pendingPlayer = 0;
    const ScreenInstance* top = ScreenStack::Active(1);
    ASSERT_NE(top, nullptr);
    ScreenParams params = top->params;
    // Input and the callback are called one by one here instead of through Press, so the close
    // result is checked before the callback acts on it.
    EXPECT_EQ(screen.Input(params, ScreenEvent::kConfirm), ScreenResult::kClose);
    Reposition::OnResult(&params, ScreenResult::kClose);
    EXPECT_EQ(PauseActions::pendingPlayer, -1) << "the pending options applied";
    for (i32 i = 0; i < 40; ++i) ScreenStack::Update();
    EXPECT_FALSE(ScreenStack::IsClassShown(&RepositionScreen::Get()));
}

class RaceMessagesTest : public RaceScreensTest {
protected:
    void SetUp() override {
        RaceScreensTest::SetUp();
        lines.clear();
        // The hook is a plain function pointer, so the lambda cannot capture; that is why the
        // collected lines are static, and why SetUp has to clear them.
        RaceMessages::post = [](const char* text) { lines.emplace_back(text); };
        GameSettings::messageCrash.Set(GameSettings::kAlways);
        GameSettings::messageLeader.Set(GameSettings::kAlways);
        RaceOrder::count = kBikes;
        for (i32 i = 0; i < kBikes; ++i) RaceOrder::order[i] = &bikes_[i];
        RaceClock::frame = 0;
        // Comes last, so the generators start from the order and clock set above.
        RaceMessages::Start();
    }
    void TearDown() override {
        RaceMessages::post = saved_;
        RaceOrder::count = 0;
        RaceClock::frame = 0;
        Tweak::ApplyLine("overlays/messages/none=0", false, false);
        RaceScreensTest::TearDown();
    }
    // Moves the clock by one frame per update. A larger jump would make the generators start over,
    // so tests wait with this and do not add to the clock directly.
    void Steps(i32 n) {
        for (i32 i = 0; i < n; ++i) {
            ++RaceClock::frame;
            RaceMessages::Update();
        }
    }
    void Crash(i32 bike, bool down) { bikes_[bike].crashCount = down ? 1 : 0; }

    static inline std::vector<std::string> lines;
    static inline std::vector<Colour> colours;
    // Initialised when the fixture is constructed, before SetUp replaces the hook, so this holds
    // the real one.
    void (*saved_)(const char*) = RaceMessages::post;
};

// The lap, split and section generators, with their own settings.
class RaceTimingMessagesTest : public RaceMessagesTest {
protected:
    void SetUp() override {
        RaceMessagesTest::SetUp();
        colours.clear();
        savedColoured_ = RaceMessages::postColoured;
        // Coloured messages go into both lists, so lines[i] and colours[i] belong together as long
        // as no plain message comes between them.
        RaceMessages::postColoured = [](const char* text, const Colour& c) {
            lines.emplace_back(text);
            colours.push_back(c);
        };
        for (i32 k = 0; k < LapTimer::kSplitBests; ++k) LapTimer::SetBestSplit(k, {});
        // No section seen yet; the first one a test sets is then a starting point and not a
        // section left.
        for (i32 i = 0; i < kBikes; ++i) timers_[i].section = -1;
        Text::SetLookupHook([](TextId id) -> const char* {
            switch (id) {
            case TextIds::kMessageLap: return "Lap %1 of %2";
            case TextIds::kMessageSplitTaken: return "%1 takes %2 from %3 (%4)";
            case TextIds::kMessageSplitYouTook: return "You take %1 from %2 (%3)";
            // The numbers stay with their meaning, not their place in the sentence: %1 is the
            // split and %2 the other rider, as in the line above.
            case TextIds::kMessageSplitYouLost: return "%2 takes %1 from you (%3)";
            case TextIds::kMessageSplitName: return "split %1";
            case TextIds::kMessageSplitLine: return "the line";
            default: return "";
            }
        });
    }
    void TearDown() override {
        RaceMessages::postColoured = savedColoured_;
        Text::SetLookupHook(nullptr);
        // The best splits are global as well, so they are emptied again after the test.
        for (i32 k = 0; k < LapTimer::kSplitBests; ++k) LapTimer::SetBestSplit(k, {});
        GameSettings::messageSplit.Set(GameSettings::kNever);
        GameSettings::messageSection.Set(GameSettings::kNever);
        RaceMessagesTest::TearDown();
    }
    void (*savedColoured_)(const char*, const Colour&) = nullptr;
};

TEST_F(RaceTimingMessagesTest, TheLeadersNewLapsAreAnnouncedAfterTheFirst) {
    bikes_[0].lapLimit = 3;
    bikes_[0].lapCounter = 1;
    Steps(5);
    EXPECT_TRUE(lines.empty()) << "the first lap seen";
    bikes_[0].lapCounter = 2;
    Steps(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Lap 2 of 3");
    // Counter 4 with a limit of 3 would read as lap 4 of 3, so it must stay silent.
    bikes_[0].lapCounter = 4;  // finished: no lap past the limit
    Steps(1);
    EXPECT_EQ(lines.size(), 1u);
    // A race that never ends (a time trial, a practice) moves the limit on
    // with the leader: no lap of a count is told.
    const u32 end = GameSettings::raceEnd.Get();
    GameSettings::raceEnd.Set(GameSettings::kEndNever);
    RaceMessages::Start();
    for (i32 lap = 1; lap <= 3; ++lap) {
        bikes_[0].lapCounter = i16(lap);
        // The limit stays one ahead of the leader, as it would in a race without an end.
        bikes_[0].lapLimit = lap + 1;
        Steps(1);
    }
    GameSettings::raceEnd.Set(end);
    EXPECT_EQ(lines.size(), 1u) << lines.back();
}

TEST_F(RaceTimingMessagesTest, ATakenSplitIsToldToTheLocalRidersInTagScoringOnly) {
    GameSettings::messageSplit.Set(GameSettings::kAlways);
    // Outside tag scoring nothing.
    LapTimer::SetBestSplit(0, {1, 600});
    Steps(1);
    LapTimer::SetBestSplit(0, {0, 570});
    Steps(1);
    EXPECT_TRUE(lines.empty());
    GameSettings::scoringMode.Set(GameSettings::kScoreTag);
    // Starting over drops the split holder seen so far, so the next one counts as the first.
    RaceMessages::Start();
    // The first holder takes the split from nobody: no line.
    LapTimer::SetBestSplit(0, {1, 600});
    Steps(1);
    EXPECT_TRUE(lines.empty());
    // The player takes it from a computer rider by half a second.
    entrants_[0].displayName = "Ann";
    entrants_[1].displayName = "Bob";
    LapTimer::SetBestSplit(0, {0, 570});
    Steps(1);
    // 600 to 570 is 30 frames, which at 60 a second gives the -00.50 in the text.
    ASSERT_EQ(lines.size(), 1u);
    // Without a circuit's split points the one split is the line.
    EXPECT_EQ(lines[0], "Ann takes the line from Bob (-00.50)");
    // Between two computer riders: nothing.
    LapTimer::SetBestSplit(1, {1, 900});
    // Split 1 goes from bike 1 to bike 2, neither of them local, so nobody is told.
    Steps(1);
    LapTimer::SetBestSplit(1, {2, 880});
    Steps(1);
    EXPECT_EQ(lines.size(), 1u);
    // With two views each local rider hears his own line.
    const i32 views = Cameras::viewCount;
    Cameras::viewCount = 2;
    LapTimer::SetBestSplit(0, {1, 540});
    Steps(1);
    // Put back before the fatal check, which would otherwise leave two views for later tests.
    Cameras::viewCount = views;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Bob takes the line from you (-00.50)");
}

TEST_F(RaceTimingMessagesTest, SectionAndLapTimesTakeTheirKindsColours) {
    GameSettings::messageSection.Set(GameSettings::kAlways);
    LapTimer& t = timers_[0];
    t.section = 0;
    Steps(1);
    EXPECT_TRUE(lines.empty()) << "the first section seen";
    // An ordinary time, then the rider's best, each as the section is left.
    t.section = 1;
    // Entering section 1 reports section 0: 700 against a best of 650 is an ordinary time. In the
    // next step 640 equals the best of section 1 and takes the rider's best colour.
    t.lastSectionTime = 700;
    t.sectionBests[0] = 650;
    Steps(1);
    t.section = 2;
    t.lastSectionTime = 640;
    t.sectionBests[1] = 640;
    Steps(1);
    // The line: the lap time in the lap's grey.
    t.section = 3;
    t.lastLap = 3725;
    // Set for this one step, so the time posted is the lap's 3725 frames and not the section's.
    bikes_[0].lapCompleted = 1;
    Steps(1);
    bikes_[0].lapCompleted = 0;
    ASSERT_EQ(colours.size(), 3u);
    // 700 / 60 = 11.666, cut and not rounded to 11.66; likewise 3725 / 60 = 62.083 gives 1:02.08.
    EXPECT_EQ(lines[0], "0:11.66");
    EXPECT_EQ(colours[0].g, RaceMessages::kTimeColour.g);
    EXPECT_EQ(colours[0].b, 255);
    EXPECT_EQ(colours[1].b, RaceMessages::kRiderBestColour.b);
    EXPECT_EQ(colours[2].r, 204);
    EXPECT_EQ(lines[2], "1:02.08");
    // A ghost says nothing; nor does anybody in a view of several.
    entrants_[0].kind = kEntrantGhost;
    t.section = 4;
    Steps(1);
    entrants_[0].kind = kEntrantLocalPlayer;
    const i32 views = Cameras::viewCount;
    Cameras::viewCount = 2;
    t.section = 5;
    Steps(1);
    Cameras::viewCount = views;
    EXPECT_EQ(colours.size(), 3u);
}

TEST_F(RaceMessagesTest, CrashesWithin120UpdatesGiveOneLineAndTheSecondLater) {
    // The crash counter also runs from the start of the race, so the first crash has to wait until
    // 120 updates have passed.
    Steps(130);
    Crash(1, true);
    Steps(1);
    ASSERT_EQ(lines.size(), 1u);
    Steps(50);
    Crash(2, true);
    // 50 + 60 = 110 updates since the first line, still inside the 120; the 20 that follow go past
    // it.
    Steps(60);
    EXPECT_EQ(lines.size(), 1u) << "the counter holds the second";
    Steps(20);
    EXPECT_EQ(lines.size(), 2u) << "announced once the counter allows, still down";
    // Two found down in one update are announced together.
    Crash(1, false);
    Crash(2, false);
    Steps(130);
    Crash(1, true);
    Crash(3, true);
    Steps(1);
    // Two lines from before and two from this single update.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(RaceMessagesTest, OnlyALastingLeadChangeInvolvingAHumanIsAnnounced) {
    // Bike 0 is the local player; the first leader is not announced.
    Steps(100);
    EXPECT_TRUE(lines.empty());
    // Back and forth within 60 frames: nothing.
    std::swap(RaceOrder::order[0], RaceOrder::order[1]);
    Steps(30);
    std::swap(RaceOrder::order[0], RaceOrder::order[1]);
    Steps(100);
    EXPECT_TRUE(lines.empty());
    // A computer rider takes it from the player for good: one line.
    std::swap(RaceOrder::order[0], RaceOrder::order[1]);
    Steps(60);
    // After 60 frames the lead is still too young; one of the next five updates brings the line.
    EXPECT_TRUE(lines.empty()) << "not before 61 frames";
    Steps(5);
    ASSERT_EQ(lines.size(), 1u);
    // Between two computer riders: nothing.
    std::swap(RaceOrder::order[0], RaceOrder::order[2]);
    // Bike 2 has now taken the lead from bike 1, both computer riders, so even a lasting change
    // stays unannounced.
    Steps(100);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RaceMessagesTest, NoneStopsEveryGeneratorAndAFrameJumpStartsThemOver) {
    Tweak::ApplyLine("overlays/messages/none=1", false, false);
    Steps(130);
    Crash(1, true);
    Steps(5);
    EXPECT_TRUE(lines.empty());
    Tweak::ApplyLine("overlays/messages/none=0", false, false);
    RaceClock::frame += 500;  // a replay seek
    RaceMessages::Update();
    // Bike 1 is still down. Had the counter kept its old value, the line would have come at once;
    // it comes between 100 and 130 updates after the jump.
    Steps(100);
    EXPECT_TRUE(lines.empty()) << "the crash counter started over";
    Steps(30);
    EXPECT_EQ(lines.size(), 1u);
    // A finished bike is never wanted; audiences by kind.
    EXPECT_TRUE(RaceMessages::Wanted(&bikes_[0], 3));
    EXPECT_FALSE(RaceMessages::Wanted(&bikes_[1], 3));
    EXPECT_TRUE(RaceMessages::Wanted(&bikes_[1], 5));
    EXPECT_FALSE(RaceMessages::Wanted(&bikes_[0], 5));
    EXPECT_FALSE(RaceMessages::Wanted(&bikes_[1], 0));
    Finish(1, 100);
    EXPECT_FALSE(RaceMessages::Wanted(&bikes_[1], 1));
}

}  // namespace race_end_screens_test
