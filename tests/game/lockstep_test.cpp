// The main loop on the lockstep clock (VELKOR_LOCKSTEP): batches of N steps
// and one frame, a script's grab ending its batch, every clock the game
// reads moving 1/60 s a step, and the switches that do not read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/shell/lockstep_clock.h"
#include "game/main_loop.h"
#include "core/shell/perf_timer.h"
#include "core/shell/scripted_play.h"
#include "graphics/render_frame.h"
#include "platform/window.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_graphics.h"

namespace RunVarsForTests {
// Runs the real main loop with recording callbacks in place of a game mode. Start hands the
// switches to ScriptedPlay, then each Tick runs a batch of steps that log the clocks and a frame
// that logs the grab bit. The tests compare those two lists with the expected counts and times.
// Start must come before the first Tick, and SetUp must have emptied the lists and made the folder
// for scripts and grabs.
void Set(bool go, f32 speed, i32 step, i32 grab);
}

namespace lockstep_test {

struct StepClocks {
    f64 seconds;
    u32 milliseconds;
};
std::vector<StepClocks> g_steps;
std::vector<bool> g_grabAtRender;

void RecordStep() { g_steps.push_back({g_perfTimer.SecondsSinceStart(), PerfTimer::Milliseconds()}); }
// Samples the bit while the frame is being drawn, so each entry tells whether that very frame was
// a grab.
void RecordFrame() { g_grabAtRender.push_back((Render::deviceState.load() & Render::kDeviceGrab) != 0); }

class LockstepLoop : public testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureSharedGraphics();
        // Running at normal speed with no single steps or grabs pending, so a batch's length comes
        // from the switches alone.
        RunVarsForTests::Set(true, 1.0f, 0, 0);
        MainLoop::update = RecordStep;
        MainLoop::render = RecordFrame;
        MainLoop::frameRender = nullptr;
        g_steps.clear();
        g_grabAtRender.clear();
        // The process id keeps test processes running side by side from deleting each other's
        // files in TearDown.
        folder_ = std::filesystem::temp_directory_path() / ("velkor-lockstep-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        ScriptedPlay::Reset();
        MainLoop::update = nullptr;
        MainLoop::render = nullptr;
        MainLoop::frameRender = nullptr;
        Render::deviceState.store(0);
        Plat::ResetWindowSystem();
        std::filesystem::remove_all(folder_);
    }
    // Starts scripted play as the program does, with these switches.
    void Start(const char* lockstep, const std::string& script = "") {
        std::string path;
        if (!script.empty()) {
            path = (folder_ / "script.txt").string();
            // The temporary stream closes at the end of this statement, so the script is complete
            // on disk before its path is passed on.
            std::ofstream(path) << script;
        }
        ScriptedPlay::PrepareWith(lockstep, path.empty() ? nullptr : path.c_str());
        ScriptedPlay::Begin();
        // Comes after Begin, so the step time is reset with the switches already in force.
        MainLoop::ResetStepTime();
    }

    std::filesystem::path folder_;
};

TEST_F(LockstepLoop, EveryTickRunsItsStepsThenDrawsOneFrame) {
    for (int n : {1, 6}) {
        SCOPED_TRACE(n);
        // The fixture is set up and torn down by hand for each batch size, on top of the
        // framework's own calls, so both methods must bear being run twice in a row.
        SetUp();
        Start(std::to_string(n).c_str());
        for (int tick = 1; tick <= 3; ++tick) {
            MainLoop::Tick();
            EXPECT_EQ(g_steps.size(), size_t(n * tick));
            EXPECT_EQ(g_grabAtRender.size(), size_t(tick));
        }
        TearDown();
    }
}

TEST_F(LockstepLoop, AStepIsOneSixtiethOfASecondOnEveryClock) {
    Start("6");
    for (int tick = 0; tick < 4; ++tick) MainLoop::Tick();
    ASSERT_EQ(g_steps.size(), 24u);
    for (size_t k = 0; k < g_steps.size(); ++k) {
        EXPECT_DOUBLE_EQ(g_steps[k].seconds, f64(k) / 60.0) << k;
        // Multiplying before dividing keeps the fraction until the end: steps 1, 2 and 3 read 16,
        // 33 and 50 ms, with no rounding error building up.
        EXPECT_EQ(g_steps[k].milliseconds, u32(k * 1000 / 60)) << k;
    }
    // The steps are due 1/60 s apart on the counter the loop paces by.
    EXPECT_EQ(g_perfTimer.TicksPerFrame() * 60.0f, f32(g_perfTimer.frequency));
}

TEST_F(LockstepLoop, AScriptsGrabEndsItsBatchAndWritesItsFrame) {
    const std::string shot = (folder_ / "shot").string();
    // The wait covers passes 0 and 1, so the grab falls on pass 2 and cuts the batch of six to
    // three steps. The next tick runs a full six, making nine.
    Start("6", "wait 2\ngrab " + shot + "\n");
    MainLoop::Tick();
    EXPECT_EQ(g_steps.size(), 3u);  // passes 0, 1 and 2, the grab's
    ASSERT_EQ(g_grabAtRender.size(), 1u);
    EXPECT_TRUE(g_grabAtRender[0]);
    EXPECT_TRUE(std::filesystem::exists(shot + ".png"));
    MainLoop::Tick();
    EXPECT_EQ(g_steps.size(), 9u);
    EXPECT_FALSE(g_grabAtRender[1]);
    EXPECT_EQ(ScriptedPlay::ExitStatus(0), 0);
}

TEST_F(LockstepLoop, SwitchesThatDoNotReadStopTheGameWithStatusTwo) {
    struct Case {
        const char* lockstep;
        std::string script;
        std::string told;
    };
    const Case cases[] = {
        {"7", "", "Lockstep: VELKOR_LOCKSTEP=7 is not a number of steps from 0 to 6\n"},
        {"-1", "", "Lockstep: VELKOR_LOCKSTEP=-1 is not a number of steps from 0 to 6\n"},
        {"1", "wait 5\n\npress pad9 a\n", "Script: line 3: unknown pad 'pad9' (pad0..pad3)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        TestSupport::LogCapture log;
        Start(c.lockstep, c.script);
        EXPECT_EQ(log.Text(), c.told);
        EXPECT_EQ(ScriptedPlay::ExitStatus(0), 2);
        // The window is closed before any step.
        Plat::Message m;
        ASSERT_TRUE(Plat::PeekMessage(&m, true));
        EXPECT_EQ(m.message, u32(Plat::WM_CLOSE));
        // Clears the status and the close message, so the next case cannot pass on what this one
        // left.
        ScriptedPlay::Reset();
        Plat::ResetWindowSystem();
    }
    EXPECT_FALSE(LockstepClock::On());
}

}  // namespace lockstep_test
