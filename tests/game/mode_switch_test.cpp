// The mode switch driven step by step through the real tick and a fake clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/shell/game_flags.h"
#include "core/files/loader_progress.h"
#include "core/memory/memory_context.h"
#include "game/main_loop.h"
#include "game/mode_switch.h"
#include "core/shell/render_view.h"
#include "graphics/render_frame.h"
#include "minigames/minigame_modes.h"
#include "race/race_mode.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_modes.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"

namespace {

struct TraceEntry {
    int step;
    ModeSwitch::Event event;
    i32 level;
};
std::vector<TraceEntry> g_trace;
int g_tick = 0;
void Record(ModeSwitch::Event e, i32 level) { g_trace.push_back({g_tick, e, level}); }

// Pops and pushes of the main memory context, seen through its level hooks.
int g_pushes = 0;
int g_pops = 0;
void OnMainPush(MemoryContext&, int, void*) { ++g_pushes; }
void OnMainPop(MemoryContext&, void*) { ++g_pops; }
void WatchMainContext() {
    static bool added = Mem::MainContext().AddLevelHook(OnMainPush, OnMainPop, nullptr);
    ASSERT_TRUE(added);
    g_pushes = g_pops = 0;
}

const char* EventName(ModeSwitch::Event e) {
    switch (e) {
    case ModeSwitch::Event::Enter: return "enter";
    case ModeSwitch::Event::Leaving: return "leaving";
    case ModeSwitch::Event::PopPush: return "pop+push";
    case ModeSwitch::Event::Init: return "init";
    case ModeSwitch::Event::Entering: return "entering";
    case ModeSwitch::Event::Installed: return "installed";
    }
    return "?";
}

class ModeSwitchTest : public testing::Test {
protected:
    void SetUp() override {
        TestModes::ResetCounters();
        g_trace.clear();
        g_tick = 0;
        ModeSwitch::trace = Record;
        MainLoop::update = nullptr;
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        Loader::progressHook = nullptr;
        MainLoop::ResetStepTime();
        // Frames draw only on a device with a video mode.
        TestSupport::EnsureSharedGraphics();
    }
    void TearDown() override {
        ModeSwitch::trace = nullptr;
        MainLoop::update = nullptr;
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
    }
    void Enter(const GameMode& m) { MainLoop::EnterMode(m.init, m.update, m.render); }
    // One tick: with the fake clock it runs exactly one step, then a frame.
    void Step() {
        ++g_tick;
        MainLoop::Tick();
    }
    TestSupport::FakeClock clock;
};

TEST_F(ModeSwitchTest, OneSwitchStepByStep) {
    WatchMainContext();
    Mem::MainContext().Push(0);  // the old mode's sub-heap
    void* oldModeBlock = Mem::Alloc(1000);
    ASSERT_NE(oldModeBlock, nullptr);
    const int depth = Mem::MainContext().Depth();
    g_pushes = g_pops = 0;
    Enter(TestModes::Idle());
    EXPECT_EQ(Game::flags, u32(Game::kFlagLoading));

    int initStep = -1, firstUpdateStep = -1, firstRenderStep = -1;
    for (int i = 0; i < 30; ++i) {
        const int updatesBefore = TestModes::idle.updates, rendersBefore = TestModes::idle.renders;
        Step();
        if (TestModes::idle.inits == 1 && initStep < 0) initStep = g_tick;
        if (TestModes::idle.updates > updatesBefore && firstUpdateStep < 0) firstUpdateStep = g_tick;
        if (TestModes::idle.renders > rendersBefore && firstRenderStep < 0) firstRenderStep = g_tick;
        if (firstUpdateStep < 0) {
            EXPECT_TRUE(Game::flags == Game::kFlagLoading || MainLoop::update == TestModes::Idle().update)
                << "step " << g_tick;
        }
    }
    for (const TraceEntry& t : g_trace) std::printf("step %2d  %-9s level %3d\n", t.step, EventName(t.event), t.level);

    // Eleven steps of rising level, then the loading step with exactly one
    // pop and push before the init, then eleven steps of falling level.
    int leaving = 0, popPush = 0, entering = 0;
    for (const TraceEntry& t : g_trace) {
        if (t.event == ModeSwitch::Event::Leaving) {
            ++leaving;
            EXPECT_EQ(popPush, 0);
        }
        if (t.event == ModeSwitch::Event::PopPush) ++popPush;
        if (t.event == ModeSwitch::Event::Entering) {
            ++entering;
            EXPECT_EQ(popPush, 1);
        }
    }
    EXPECT_EQ(leaving, 11);
    EXPECT_EQ(popPush, 1);
    EXPECT_EQ(g_pops, 1);
    EXPECT_EQ(g_pushes, 1);
    EXPECT_EQ(Mem::MainContext().Depth(), depth);  // a fresh sub-heap in place of the old
    Mem::MainContext().Pop();
    EXPECT_EQ(entering, 10);  // the eleventh falling step installs the pair
    EXPECT_EQ(initStep, 12);
    EXPECT_EQ(firstUpdateStep, initStep + 12);
    EXPECT_EQ(firstRenderStep, firstUpdateStep);  // drawn in the frame after its first update
    EXPECT_EQ(Game::flags, 0u);
}

TEST_F(ModeSwitchTest, FlagsFollowTheModeBeingEntered) {
    Enter({TestModes::Idle().init, RaceMode::Update, RaceMode::Render});
    EXPECT_EQ(Game::flags, 12u);
    for (int i = 0; i < 24; ++i) Step();
    EXPECT_EQ(MainLoop::update, RaceMode::Update);
    EXPECT_EQ(Game::flags, 1u);
}

// The race runs from its init on: the switch sets the race bit before the
// init, which may clear it (a watched replay) and set bits of its own; once
// installed only the loading bits go.
namespace race_flags {
void InitKeepingABitAndClearingTheRace() {
    EXPECT_EQ(Game::flags, u32(Game::kFlagLoading | Game::kFlagRaceLoading | Game::kFlagRaceRunning));
    Game::flags = (Game::flags & ~u32(Game::kFlagRaceRunning)) | Game::kFlagKept;
}
}  // namespace race_flags

TEST_F(ModeSwitchTest, InstallingTheRaceKeepsWhatItsInitSet) {
    Enter({race_flags::InitKeepingABitAndClearingTheRace, RaceMode::Update, RaceMode::Render});
    for (int i = 0; i < 23; ++i) Step();
    ASSERT_EQ(MainLoop::update, RaceMode::Update);
    EXPECT_EQ(Game::flags & ~u32(Game::kFlagFrozen), u32(Game::kFlagKept));
}

// The cheats chosen before a race are frozen while it loads and in force
// once it runs; a choice made meanwhile waits for the next race.
TEST_F(ModeSwitchTest, TheRaceFreezesItsCheatsAsItLoadsAndTakesThemOverWhenItRuns) {
    TestSupport::TweakValuesGuard guard{"cheats/"};
    Cheats::active[Cheats::kToon].Set(true);
    Cheats::render[Cheats::kWireframe].Set(true);  // left from an earlier race
    Enter({RaceMode::Init, RaceMode::Update, RaceMode::Render});
    EXPECT_FALSE(Cheats::render[Cheats::kWireframe].Get()) << "entering a mode clears the render layer";
    for (int i = 0; i < 12; ++i) Step();  // the init has run
    EXPECT_TRUE(Cheats::init[Cheats::kToon].Get());
    EXPECT_FALSE(Cheats::render[Cheats::kToon].Get()) << "nothing in force while the race loads";
    Cheats::active[Cheats::kToon].Set(false);
    for (int i = 0; i < 12; ++i) Step();
    ASSERT_EQ(MainLoop::update, RaceMode::Update);
    EXPECT_TRUE(Cheats::render[Cheats::kToon].Get());
}

TEST_F(ModeSwitchTest, ASlowInitKeepsTheLoadingScreenDrawing) {
    TestModes::initMilliseconds = 3000;
    Enter(TestModes::Slow());
    for (int i = 0; i < 11; ++i) Step();
    const i64 framesBefore = Render::FramesRendered();
    Step();  // the loading step: the whole init runs inside it
    ASSERT_EQ(TestModes::slow.inits, 1);
    const i64 loadingFrames = Render::FramesRendered() - framesBefore - 1;  // less the tick's own frame
    EXPECT_NEAR(double(loadingFrames), 180.0, 3.0);
    EXPECT_EQ(Loader::progressHook, nullptr);  // the saved hook is back
}

TEST_F(ModeSwitchTest, AMiniGameSwitchCompletes) {
    Enter({FishGame::Init, FishGame::Update, FishGame::Render});
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(MainLoop::update, FishGame::Update);
    EXPECT_EQ(MainLoop::render, FishGame::Render);
    EXPECT_EQ(Game::flags, 0u);
    EXPECT_EQ(ModeSwitch::leaving, 0);
}

// Network code pumped by the progress hook may start another switch while an
// init runs: the newer mode must still get its own init.
namespace nested {
int outerInits = 0;
void OuterInit() {
    ++outerInits;
    const GameMode idle = TestModes::Idle();
    MainLoop::EnterMode(idle.init, idle.update, idle.render);
}
void OuterUpdate() {}
void OuterRender() {}
}  // namespace nested

TEST_F(ModeSwitchTest, ASwitchStartedInsideAnInitStillRunsItsInit) {
    nested::outerInits = 0;
    MainLoop::EnterMode(nested::OuterInit, nested::OuterUpdate, nested::OuterRender);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(nested::outerInits, 1);
    EXPECT_EQ(TestModes::idle.inits, 1);
    EXPECT_EQ(MainLoop::update, TestModes::Idle().update);
    EXPECT_GT(TestModes::idle.updates, 0);
}

TEST_F(ModeSwitchTest, AModeCanSwitchToAnotherAfterSomeSteps) {
    TestModes::hopAfterSteps = 5;
    TestModes::hopTarget = TestModes::Idle();
    Enter(TestModes::Hopping());
    for (int i = 0; i < 24 + 5 + 24 + 2; ++i) Step();
    EXPECT_EQ(TestModes::hopping.updates, 5);
    EXPECT_EQ(TestModes::idle.inits, 1);
    EXPECT_GE(TestModes::idle.updates, 1);
}

TEST(RenderViewList, IteratesAFreshDefaultViewEveryFrame) {
    RenderView::Reset();
    for (int frame = 0; frame < 2; ++frame) {
        RenderView* v = RenderView::Next();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->w, 1.0f);
        EXPECT_EQ(v->r, 1.0f);
        EXPECT_EQ(RenderView::Next(), nullptr);
    }
}

TEST(RenderViewList, HoldsFourViewsAndRefusesAFifth) {
    RenderView::Reset();
    for (int i = 0; i < 4; ++i) ASSERT_NE(RenderView::Add(), nullptr);
    EXPECT_EQ(RenderView::Add(), nullptr);
    RenderView::ScaleColours(0.5f, 1.0f, 2.0f);
    int seen = 0;
    while (RenderView* v = RenderView::Next()) {
        EXPECT_EQ(v->r, 0.5f);
        EXPECT_EQ(v->b, 2.0f);
        ++seen;
    }
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(RenderView::Count(), 0);
}

}  // namespace
