// The fixed-step tick driven by a fake performance counter.
#include <gtest/gtest.h>

#include "game/app.h"
#include "game/main_loop.h"
#include "core/shell/perf_timer.h"
#include "graphics/render_frame.h"
#include "tests/support/recording_graphics.h"

namespace RunVarsForTests {
void Set(bool go, f32 speed, i32 step, i32 grab);
}

namespace {

// Nanoseconds of fake time. Every read moves it on a little, as a real
// counter would, so the final spin of the wait ends; sleeping moves it by the
// time slept.
i64 g_fakeNow = 0;
i64 FakeCounter() { return g_fakeNow += 1000; }
i64 FakeFrequency() { return 1000000000; }
void FakeSleep(i64 counts) { g_fakeNow += counts; }
const PerfClock kFakeClock = {FakeCounter, FakeFrequency, FakeSleep};

int g_updates = 0;
int g_renders = 0;
bool g_grabSeenAtRender = false;
void CountingUpdate() { ++g_updates; }
void CountingRender() {
    ++g_renders;
    g_grabSeenAtRender = (Render::deviceState.load() & Render::kDeviceGrab) != 0;
}

constexpr i64 kStep = 16666667;  // 1/60 s in nanoseconds

class MainLoopTick : public testing::Test {
protected:
    void SetUp() override {
        g_fakeNow = 1000000000;
        PerfTimer::SetClock(&kFakeClock);
        RunVarsForTests::Set(true, 1.0f, 0, 0);
        MainLoop::update = CountingUpdate;
        MainLoop::render = CountingRender;
        MainLoop::frameRender = nullptr;
        g_updates = 0;
        g_renders = 0;
        App::focusCountdown = 0;
        MainLoop::ResetStepTime();
        // Frames draw only on a device with a video mode.
        TestSupport::EnsureSharedGraphics();
    }
    void TearDown() override {
        PerfTimer::SetClock(nullptr);
        RunVarsForTests::Set(true, 1.0f, 0, 0);
        MainLoop::update = nullptr;
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        Render::deviceState.store(0);
    }
    // Ticks until the fake clock has moved on by the given nanoseconds.
    void RunFor(i64 ns) {
        const i64 end = g_fakeNow + ns;
        while (g_fakeNow < end) MainLoop::Tick();
    }
};

TEST_F(MainLoopTick, AStallRunsAtMostSixSteps) {
    g_fakeNow += 1000000000;  // one second without a tick
    MainLoop::Tick();
    EXPECT_EQ(g_updates, 6);
    EXPECT_EQ(g_renders, 1);
}

TEST_F(MainLoopTick, StepsFollowTheGameSpeed) {
    struct Case {
        f32 speed;
        int expectedSteps;  // in one second of real time
    };
    const Case cases[] = {{1.0f, 60}, {2.0f, 120}, {0.5f, 30}};
    for (const Case& c : cases) {
        SetUp();
        RunVarsForTests::Set(true, c.speed, 0, 0);
        RunFor(1000000000);
        EXPECT_NEAR(g_updates, c.expectedSteps, 1) << "speed " << c.speed;
    }
}

TEST_F(MainLoopTick, PausedSingleStepRunsExactlyThatManySteps) {
    RunVarsForTests::Set(false, 1.0f, 3, 0);
    RunFor(kStep * 30);
    EXPECT_EQ(g_updates, 3);
    EXPECT_EQ(MainLoop::RunStep(), 0);
    const int framesBefore = g_renders;
    RunFor(kStep * 10);
    EXPECT_EQ(g_updates, 3);             // still paused
    EXPECT_GT(g_renders, framesBefore);  // frames keep being drawn
}

TEST_F(MainLoopTick, GrabbedFramesRunOneStepATickWithTheGrabBit) {
    RunVarsForTests::Set(true, 1.0f, 0, 5);
    for (int i = 0; i < 5; ++i) {
        g_fakeNow += 3 * kStep;  // three steps owed, but a grab ends the batch
        const int before = g_updates;
        MainLoop::Tick();
        EXPECT_EQ(g_updates - before, 1) << "tick " << i;
        EXPECT_TRUE(g_grabSeenAtRender) << "tick " << i;
    }
    EXPECT_EQ(MainLoop::RunGrab(), 0);
    g_fakeNow += 3 * kStep;
    const int before = g_updates;
    MainLoop::Tick();
    EXPECT_GT(g_updates - before, 1);
    EXPECT_FALSE(g_grabSeenAtRender);
}

TEST_F(MainLoopTick, NewRenderFunctionWaitsForItsModesFirstUpdate) {
    Render::RenderFrame(false);
    EXPECT_EQ(g_renders, 0);
    g_fakeNow += kStep;
    MainLoop::Tick();
    EXPECT_GE(g_updates, 1);
    EXPECT_EQ(g_renders, 1);
}

TEST_F(MainLoopTick, FocusCountdownRunsDownOncePerStep) {
    App::focusCountdown = 15;
    g_fakeNow += kStep * 5 + 1;
    MainLoop::Tick();
    EXPECT_EQ(App::focusCountdown, 15 - g_updates);
}

TEST_F(MainLoopTick, StepCounterCountsUpdates) {
    const i32 before = MainLoop::stepCount;
    RunFor(kStep * 20);
    EXPECT_EQ(MainLoop::stepCount - before, g_updates);
}

}  // namespace
