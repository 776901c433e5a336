// The attract sequence on the sample data's pages and videos, stepped as the
// main loop steps it (update, then the frame): the rows' lengths and fades
// with and without videos, what a press does on each row, the press-start
// text's blink, the start-pressed flag a demo race leaves, the pages loaded
// once for every start, and a missing page at the first start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/main_loop.h"
#include "frontend/frontend_mode.h"
#include "game/attract.h"
#include "game/mode_switch.h"
#include "graphics/device_vars.h"
#include "race/state/game_settings.h"
#include "race/race_mode.h"
#include "race/race_setup.h"
#include "tests/support/game_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/png_file.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/tweak_values_guard.h"
#include "ui/video_player.h"
#include "tests/support/wait_limits.h"

namespace attract_test {

class AttractTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileSystem::SetProgramFolder(VELKOR_BINARY_DIR);
        FileSystem::Start();
        TestSupport::EnsureSharedGraphics();
        Pads::Init();
        depth_ = Mem::MainContext().Depth();
        Mem::MainContext().Push(0);
        RaceSetup::attractCounter = 0;
    }
    void TearDown() override {
        VideoPlayer::Close();
        MainLoop::update = MainLoop::render = nullptr;
        ModeSwitch::update = nullptr;
        Attract::state = Attract::State();
        while (Mem::MainContext().Depth() > depth_) Mem::MainContext().Pop();
        Pads::Shutdown();
        FileSystem::ClearMounts();
        FileSystem::SetProgramFolder(nullptr);
    }
    bool Running() const { return MainLoop::update == Attract::Update; }
    // One step as the main loop runs it: the update, then the frame.
    void Step() {
        Attract::Update();
        if (Running()) Attract::Render();
    }
    void Press() { Pads::Get(0)->pressed = PadButton::kSelect; }
    void Release() { Pads::Get(0)->pressed = 0; }
    // Steps until the row changes or the sequence ends; the steps taken.
    i32 RunRow(i32 limit = 5000) {
        const i32 row = Attract::state.row;
        i32 steps = 0;
        while (Running() && Attract::state.row == row && steps < limit) {
            Step();
            ++steps;
        }
        return steps;
    }
    int depth_ = 0;
    TestSupport::TweakValuesGuard guard_{"dx/videos", "game/", "overlays/", "cheats/", "instances/"};
};

TEST_F(AttractTest, WithoutVideosEachPageShowsItsTimeAndFadesThenTheDemoRaceStarts) {
    Dx::videos.Set(false);
    Attract::Start(true);
    ASSERT_TRUE(Running());
    // A page rises 8 a step to full, stays its time, falls 4 a step and ends
    // after four frames at black: duration + 64 + 4 steps.
    const i32 kDurations[Attract::kRows] = {180, 180, 180, 600};
    for (i32 row = 0; row < Attract::kRows; ++row) {
        ASSERT_EQ(Attract::state.row, row);
        std::vector<i32> levels;
        const i32 before = Attract::state.row;
        while (Running() && Attract::state.row == before) {
            Step();
            levels.push_back(Attract::state.level);
        }
        const i32 d = kDurations[row];
        ASSERT_EQ(i32(levels.size()), d + 64 + 4) << "row " << row;
        EXPECT_EQ(levels[0], 8) << "row " << row;
        EXPECT_EQ(levels[30], 248) << "row " << row;
        EXPECT_EQ(levels[31], 255) << "row " << row;
        EXPECT_EQ(levels[size_t(d) - 1], 255) << "row " << row;
        EXPECT_EQ(levels[size_t(d)], 251) << "row " << row;
        EXPECT_EQ(levels[size_t(d) + 63], 0) << "row " << row;
    }
    EXPECT_FALSE(Running());
    EXPECT_EQ(ModeSwitch::update, RaceMode::Update) << "nobody pressed: the demo race";
    EXPECT_EQ(GameSettings::mode.Get(), GameSettings::kModeDemo);
    EXPECT_EQ(i32(GameSettings::track.Get()), RaceSetup::kAttractTable[0].circuit);
}

TEST_F(AttractTest, APressOnTheLegalPageDoesNothingAndOnALogoPageFadesItQuickly) {
    Dx::videos.Set(false);
    Attract::Start(true);
    for (i32 i = 0; i < 50; ++i) Step();
    Press();
    Step();
    Release();
    EXPECT_EQ(Attract::state.skip, 0);
    EXPECT_EQ(50 + 1 + RunRow(), 180 + 64 + 4) << "the legal page is not skipped";
    for (i32 i = 0; i < 40; ++i) Step();
    ASSERT_EQ(Attract::state.level, 255);
    Press();
    Step();
    Release();
    EXPECT_EQ(Attract::state.skip, 1);
    EXPECT_EQ(Attract::state.level, 255 - 24);
    // 24 a step to black, then four frames at black.
    EXPECT_EQ(1 + RunRow(), (255 + 23) / 24 + 4);
    EXPECT_EQ(Attract::state.row, 2);
    EXPECT_EQ(Attract::state.skip, 0) << "the next row starts afresh";
}

TEST_F(AttractTest, APressOnTheTitleEntersTheFrontend) {
    Dx::videos.Set(false);
    Attract::Start(false);
    ASSERT_EQ(Attract::state.row, Attract::kTitleRow);
    for (i32 i = 0; i < 100; ++i) Step();
    Press();
    Step();
    Release();
    RunRow();
    EXPECT_FALSE(Running());
    EXPECT_EQ(ModeSwitch::update, FrontendMode::Update);
}

TEST_F(AttractTest, WithVideosALogoRowEndsWithItsVideo) {
    Dx::videos.Set(true);
    Attract::Start(true);
    RunRow();
    ASSERT_EQ(Attract::state.row, 1);
    ASSERT_TRUE(VideoPlayer::IsOpen());
    const f32 length = VideoPlayer::TimeLeft();
    const i32 steps = RunRow();
    EXPECT_EQ(Attract::state.row, 2);
    // The clip's seconds of steps; the fade ends with it, then four frames.
    EXPECT_NEAR(f32(steps), length * 60.0f + 4.0f, 6.0f);
}

TEST_F(AttractTest, AnEarlyPressOnTheTitleVideoDropsItAndShowsThePage) {
    Dx::videos.Set(true);
    Attract::Start(false);
    ASSERT_EQ(Attract::state.videoPlaying, 1);
    for (i32 i = 0; i < 10; ++i) Step();
    ASSERT_GT(VideoPlayer::TimeLeft(), Attract::kTitleTail);
    Press();
    Step();
    Release();
    for (i32 i = 0; i < 30 && Attract::state.videoPlaying; ++i) Step();
    EXPECT_EQ(Attract::state.videoPlaying, 0);
    EXPECT_TRUE(Running());
    EXPECT_EQ(Attract::state.row, Attract::kTitleRow);
    for (i32 i = 0; i < 40; ++i) Step();
    EXPECT_EQ(Attract::state.level, 255) << "the page stays on without its video";
    // A further press enters the frontend.
    Press();
    Step();
    Release();
    RunRow();
    EXPECT_EQ(ModeSwitch::update, FrontendMode::Update);
}

TEST_F(AttractTest, ThePressStartTextShowsFiftyOfEveryHundredAndOneSteps) {
    Attract::ResetBlink();
    i32 visible = 0;
    for (i32 i = 0; i < 101 * 4; ++i) {
        visible += Attract::state.blink < 50 ? 1 : 0;
        Attract::UpdateBlink(false);
    }
    EXPECT_EQ(visible, 50 * 4);
    // Held, the counter runs on and the text stays hidden.
    Attract::state.blink = 100;
    for (i32 i = 0; i < 10; ++i) Attract::UpdateBlink(true);
    EXPECT_EQ(Attract::state.blink, 110);
}

TEST_F(AttractTest, APressInTheDemoRaceLeadsThroughTheTitleToTheFrontend) {
    Dx::videos.Set(true);
    Attract::MarkStartPressed();
    Attract::Start(false);
    EXPECT_EQ(Attract::state.skip, 1);
    EXPECT_EQ(Attract::state.videoPlaying, 0);
    EXPECT_EQ(Attract::state.startPressed, 0) << "the flag is taken";
    RunRow();
    EXPECT_EQ(ModeSwitch::update, FrontendMode::Update);
}

TEST_F(AttractTest, AfterTheDemoRacesMinuteTheTitlePlaysItsTimeAndTheNextCircuitFollows) {
    Dx::videos.Set(false);
    RaceSetup::attractCounter = 5;
    Attract::Start(false);
    EXPECT_EQ(Attract::state.skip, 0);
    EXPECT_EQ(RunRow(), 600 + 64 + 4);
    EXPECT_EQ(ModeSwitch::update, RaceMode::Update);
    EXPECT_EQ(i32(GameSettings::track.Get()), RaceSetup::kAttractTable[5].circuit);
    EXPECT_EQ(RaceSetup::attractCounter, 6);
}

// The base level's free memory while no mode level is pushed.
size_t BaseFree() {
    Mem::MainContext().Pop();
    size_t total = 0;
    Mem::MainContext().LargestFree(&total);
    Mem::MainContext().Push(0);
    return total;
}

TEST_F(AttractTest, FiveStartsLeaveTheBaseLevelAsOneDoes) {
    Dx::videos.Set(false);
    Attract::Start(true);
    const Texture* page = Attract::Rows()[0].pages[0];
    ASSERT_NE(page, nullptr);
    const size_t afterOne = BaseFree();
    for (i32 i = 0; i < 4; ++i) {
        Attract::Start(false);
        Step();
    }
    EXPECT_EQ(BaseFree(), afterOne);
    EXPECT_EQ(Attract::Rows()[0].pages[0], page) << "the same page, kept";
}

TEST(AttractRun, AMissingPageAtTheFirstStartStopsTheGameWithAFixedText) {
    namespace fs = std::filesystem;
    TestSupport::GameProcess game;
    // The sample data without the title pages.
    const fs::path data = fs::path(VELKOR_BINARY_DIR) / "pcdata";
    fs::remove(game.Folder() + "pcdata");
    fs::create_directory(game.Folder() + "pcdata");
    for (const fs::directory_entry& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        if (name == "title" || name == "title.ark") continue;
        fs::create_symlink(e.path(), fs::path(game.Folder() + "pcdata") / name);
    }
    ASSERT_TRUE(game.Start({}, {"VELKOR_EXIT_AFTER_STEPS=60", "VELKOR_AUDIO=null",
                                "VELKOR_INSTANCE_NAME=velkor-test-attract-" + std::to_string(::getpid())}));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 1);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("Fatal error:\nA title page of the game could not be read."), std::string::npos) << log;
}

TEST(AttractRun, AScriptedPressOnTheTitlePageEntersTheFrontend) {
    TestSupport::GameProcess game;
    ASSERT_TRUE(game.StartInFolder({"dx/videos=0"},
                                   {"VELKOR_LOCKSTEP=2", "VELKOR_AUDIO=null",
                                    "VELKOR_SCRIPT=" + std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/attract_title.txt",
                                    "VELKOR_INSTANCE_NAME=velkor-test-attract-title-" + std::to_string(::getpid())},
                                   "stderr.txt"));
    EXPECT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    const std::string log = game.ReadFile("velkor.log");
    for (const char* line : {"Attract: page title/legals_europe.title", "Attract: row 3, page title/velkor.title",
                             "Attract: to the frontend"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(log.find("Attract: demo race"), std::string::npos);
    TestSupport::PngPicture title;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "title.png", &title));
    ASSERT_EQ(title.width, 640u);
    ASSERT_EQ(title.height, 480u);
    // The page (1024 texels across, a texel to a unit) across the whole
    // width, centred: not black, its sky above and the road below, the
    // grass beside the road alike at both edges; the press-start text
    // bright in the dark band near the bottom.
    auto mean = [&title](u32 x0, u32 y0, u32 x1, u32 y1, int channel) {
        u64 sum = 0;
        for (u32 y = y0; y < y1; ++y)
            for (u32 x = x0; x < x1; ++x) sum += title.At(x, y)[channel];
        return f64(sum) / f64((x1 - x0) * (y1 - y0));
    };
    EXPECT_GT(mean(64, 0, 576, 480, 1), 40.0) << "the title is not black";
    const f64 left = mean(0, 300, 60, 390, 1), right = mean(580, 300, 640, 390, 1);
    EXPECT_GT(left, 30.0) << "the page reaches the left edge";
    EXPECT_NEAR(right, left, left * 0.15) << "the page centred";
    EXPECT_GT(mean(100, 150, 540, 240, 0), 120.0) << "the sky's warm glow under the name";
    i32 text = 0;
    for (u32 y = 400; y < 432; ++y)
        for (u32 x = 200; x < 440; ++x) text += title.At(x, y)[0] > 200 && title.At(x, y)[2] > 200 ? 1 : 0;
    EXPECT_GT(text, 150) << "the press-start text";
}

}  // namespace attract_test
