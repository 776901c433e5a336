// The whole program end to end, each run a separate process in a private
// program folder, headless in lockstep:
// - tests/scripts/whole_game.txt from the legal page through the attract
//   sequence, the frontend, a one-lap race ridden by the autopilot and its
//   results back to the frontend and the quit: the pictures it grabs, the
//   sound in its WAV file, the log's mode switches and shut-down lines, and
//   the exit code;
// - the attract sequence with its videos off and nobody pressing anything:
//   the pages, the demo race and the title again after the race's minute;
// - the shut-down from each kind of mode the game can start in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"

namespace whole_game_run_test {

using TestSupport::PngPicture;

// Lines of the log that start with the tag, without the tag.
std::vector<std::string> Tagged(const std::string& log, const std::string& tag) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(tag, 0) == 0) out.push_back(line.substr(tag.size()));
    }
    return out;
}

// The step at which the script's await for the text ended: the step of the
// script's next line; -1 when there is none.
int AwaitEnd(const std::string& log, const std::string& text) {
    const std::vector<std::string> lines = Tagged(log, "Script: ");
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].find("await \"" + text + "\"") != std::string::npos) return std::stoi(lines[i + 1]);
    }
    return -1;
}

// The steps of the script's presses of a control.
std::vector<int> PressSteps(const std::string& log, const std::string& what) {
    std::vector<int> steps;
    for (const std::string& l : Tagged(log, "Script: ")) {
        if (l.find(" press pad0 " + what) != std::string::npos) steps.push_back(std::stoi(l));
    }
    return steps;
}

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// Statistics of a rectangle in screen units (x 0..1, y 0..0.75).
struct Stats {
    f32 mean = 0, low = 255, high = 0;
    f32 r = 0, g = 0, b = 0;  // mean colour
};
Stats Region(const PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    Stats s;
    u32 n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) {
            const u8* c = p.At(x, y);
            const f32 l = Luma(c);
            s.mean += l;
            s.r += f32(c[0]);
            s.g += f32(c[1]);
            s.b += f32(c[2]);
            s.low = std::min(s.low, l);
            s.high = std::max(s.high, l);
            ++n;
        }
    }
    if (n) {
        s.mean /= f32(n);
        s.r /= f32(n);
        s.g /= f32(n);
        s.b /= f32(n);
    }
    return s;
}

using TestSupport::ToneOnsets;

// The share of the steps from..to whose sound is above the floor.
f64 LoudShare(const TestSupport::WavSteps& wav, int from, int to, f64 floor) {
    int loud = 0, steps = 0;
    for (int s = std::max(from, 0); s < to && s < int(wav.Count()); ++s, ++steps) loud += wav.Rms(size_t(s)) > floor;
    return steps ? f64(loud) / steps : 0.0;
}

std::string Tail(const std::string& log) { return log.substr(log.size() > 6000 ? log.size() - 6000 : 0); }

// The shut-down lines end the log, in their order, once.
void ExpectShutDown(const std::string& log) {
    const std::string tail =
        "Shutting down\nDestroying DirectSound buffer\nShutting down DirectSound\nQuitting WinMain()\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << Tail(log);
    EXPECT_EQ(log.find("Shutting down\n"), log.size() - tail.size());
}

std::string Instance(const char* tag) {
    return "VELKOR_INSTANCE_NAME=velkor-test-" + std::string(tag) + "-" + std::to_string(getpid());
}

// The frontend's bars: the top bar's black band and its light strip, the
// bottom bar's black band, away from the logo and the prompts.
void ExpectFrontendBars(const PngPicture& p, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_LT(Region(p, 0.35f, 0.125f, 0.6f, 0.16f).high, 12.0f);
    const Stats strip = Region(p, 0.93f, 0.17f, 0.99f, 0.19f);
    EXPECT_GT(strip.low, 150.0f);
    EXPECT_LT(strip.high, 230.0f);
    EXPECT_LT(Region(p, 0.35f, 0.64f, 0.6f, 0.69f).high, 12.0f);
}

// A race frame: a sky band (blue) over a road band (darker, grey-blue
// asphalt).
void ExpectSkyOverRoad(const PngPicture& p) {
    const Stats sky = Region(p, 0.3f, 0.02f, 0.7f, 0.08f);
    EXPECT_GT(sky.b, sky.r + 60.0f) << "the sky is blue";
    EXPECT_GT(sky.mean, 90.0f);
    const Stats road = Region(p, 0.35f, 0.6f, 0.65f, 0.7f);
    EXPECT_LT(road.mean, sky.mean - 30.0f) << "the road under the sky";
    EXPECT_LT(std::max({road.r, road.g, road.b}) - std::min({road.r, road.g, road.b}), 40.0f) << "a grey road";
}

// The HUD's boxes over a race: light text and drawn panels where the scene
// alone would be sky or road.
void ExpectHud(const PngPicture& p) {
    struct Box {
        const char* what;
        f32 x0, y0, x1, y1;
    };
    const Box boxes[] = {{"lap and position", 0.03f, 0.02f, 0.28f, 0.05f},
                         {"lap time", 0.77f, 0.02f, 0.97f, 0.09f},
                         {"speed", 0.81f, 0.57f, 0.97f, 0.72f}};
    for (const Box& b : boxes) {
        const Stats s = Region(p, b.x0, b.y0, b.x1, b.y1);
        EXPECT_GT(s.high, 200.0f) << b.what;
        EXPECT_GT(s.high - s.low, 120.0f) << b.what;
    }
}

// The rider-gap row below the lap counter (0.2308 wide from the safe
// area's left): the rider's name and the gap to them a space apart, a run
// of unlit columns between two lit ones wider than a name's own spaces.
i32 WidestGapInGapRow(const PngPicture& p) {
    const u32 x0 = u32(0.034f * f32(p.width)), x1 = u32((0.034f + 0.2308f) * f32(p.width));
    const u32 y0 = u32(0.078f / 0.75f * f32(p.height)), y1 = u32(0.106f / 0.75f * f32(p.height));
    i32 widest = 0, run = 0;
    bool seenLit = false;
    for (u32 x = x0; x < x1; ++x) {
        bool lit = false;
        for (u32 y = y0; y < y1 && !lit; ++y) lit = Luma(p.At(x, y)) > 200.0f;
        if (lit) {
            if (seenLit) widest = std::max(widest, run);
            seenLit = true;
            run = 0;
        } else {
            ++run;
        }
    }
    return widest;
}

TEST(WholeGameRun, FromTheLegalPageThroughARaceAndItsResultsToTheQuit) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/whole_game.txt";
    ASSERT_TRUE(game.StartInFolder({}, {"VELKOR_LOCKSTEP=6", "VELKOR_AUTOPILOT=1", "VELKOR_SCRIPT=" + script,
                                        "VELKOR_AUDIO=wav:" + game.Folder() + "whole_game.wav", Instance("whole")},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt") << Tail(game.ReadFile("velkor.log"));
    const std::string log = game.ReadFile("velkor.log");

    // The modes in their order, the race's start and the way back.
    const std::vector<std::string> modes = {"attract", "frontend", "race", "frontend"};
    EXPECT_EQ(Tagged(log, "Mode: "), modes) << Tail(log);
    EXPECT_NE(log.find("Frontend: start quick_race track 0 laps 1 bikes 2\n"), std::string::npos);
    EXPECT_NE(log.find("Race: leaving for the frontend\n"), std::string::npos);
    EXPECT_NE(log.find("Frontend: quit\n"), std::string::npos);
    ExpectShutDown(log);

    auto read = [&](const char* name) {
        PngPicture p;
        EXPECT_TRUE(TestSupport::ReadPng(game.Folder() + name + ".png", &p)) << name;
        if (p.rgba.empty()) p = PngPicture{1, 1, {0, 0, 0, 255}};
        return p;
    };
    // The legal page: its text in the middle band, black round the page.
    const PngPicture legal = read("wg_legal");
    const Stats text = Region(legal, 0.15f, 0.2f, 0.85f, 0.55f);
    EXPECT_GT(text.high, 100.0f);
    EXPECT_GT(text.high - text.low, 80.0f);
    EXPECT_LT(Region(legal, 0.0f, 0.0f, 0.06f, 0.75f).high, 10.0f);
    EXPECT_LT(Region(legal, 0.94f, 0.0f, 1.0f, 0.75f).high, 10.0f);
    // The logo video shows a picture.
    const Stats logoFrame = Region(read("wg_logo"), 0.0f, 0.0f, 1.0f, 0.75f);
    EXPECT_GT(logoFrame.mean, 15.0f);
    EXPECT_GT(logoFrame.high - logoFrame.low, 80.0f);
    // The title page with the press-start text lit in its box.
    const PngPicture title = read("wg_title");
    EXPECT_GT(Region(title, 0.4f, 0.63f, 0.6f, 0.67f).high, 200.0f);
    EXPECT_GT(Region(title, 0.1f, 0.05f, 0.9f, 0.55f).mean, 10.0f) << "the title page";
    ExpectFrontendBars(read("wg_signon"), "sign-on");
    ExpectFrontendBars(read("wg_menu"), "main menu");
    ExpectFrontendBars(read("wg_back"), "the frontend after the race");
    // On the grid the starting lights hang over the road, red; mid-race the
    // HUD stands over the scene.
    const PngPicture grid = read("wg_grid"), race = read("wg_race");
    {
        SCOPED_TRACE("on the grid");
        ExpectSkyOverRoad(grid);
        const Stats lights = Region(grid, 0.38f, 0.1f, 0.62f, 0.25f);
        EXPECT_GT(lights.r, 2.0f * lights.g) << "the lights";
        EXPECT_GT(lights.high, 220.0f);
    }
    {
        SCOPED_TRACE("mid-race");
        ExpectSkyOverRoad(race);
        ExpectHud(race);
        // A long name narrows rather than run into the gap's figures.
        EXPECT_GE(WidestGapInGapRow(race), 7) << "the name apart from the gap";
    }
    // The results: a row for each rider who finished, its place in a red box and its time
    // in a dark one, both with light text.
    const PngPicture results = read("wg_results");
    i32 rows = 0;
    for (f32 y = 0.2f; y < 0.6f; y += 0.005f) {
        const Stats place = Region(results, 0.135f, y, 0.17f, y + 0.03f);
        const Stats time = Region(results, 0.68f, y, 0.86f, y + 0.03f);
        const bool row = place.r > place.g + 60.0f && place.high > 200.0f && time.mean < 80.0f && time.high > 200.0f;
        if (row) {
            ++rows;
            y += 0.03f;
        }
    }
    // The rider's row; the computer rider's follows when it comes in.
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows, 2);

    // The sound: the logo videos' music, the race's engines and crowd, and
    // the confirm cue at the presses of the frontend.
    const TestSupport::WavSteps wav(game.ReadFile("whole_game.wav"));
    const int logo = AwaitEnd(log, "Attract: video video|halvex.vid");
    const int raceStart = AwaitEnd(log, "Race: phase 6");
    const int raceEnd = AwaitEnd(log, "Race: end screens");
    ASSERT_GT(logo, 0);
    ASSERT_GT(raceStart, logo);
    ASSERT_GT(raceEnd, raceStart);
    ASSERT_GT(wav.Count(), size_t(raceEnd));
    EXPECT_GT(LoudShare(wav, logo + 10, logo + 90, 300), 0.9) << "the logo's music";
    EXPECT_GT(LoudShare(wav, raceStart, raceEnd, 300), 0.9) << "the race";
    // Every press of confirm but the last (the quit ends the sound) starts
    // the cue within a few steps (the output's latency).
    const std::vector<int> onsets = ToneOnsets(wav, {400, 450, 500});
    std::vector<int> confirms = PressSteps(log, "confirm");
    ASSERT_GE(confirms.size(), 9u);
    confirms.pop_back();
    // The confirm that opens the race's replay and the stop that ends it
    // fall on the playback's restart of the race's sound (the whole field's
    // engines on the grid): their cue is not looked for.
    const int replayOpened = AwaitEnd(log, "Replay: screen opened"), frontend = AwaitEnd(log, "Frontend: resume");
    ASSERT_GT(replayOpened, raceEnd);
    std::erase_if(confirms, [&](int step) { return step >= replayOpened - 2 && step < frontend; });
    size_t missing = 0;
    std::string missed;
    for (int step : confirms) {
        if (std::none_of(onsets.begin(), onsets.end(), [&](int o) { return o >= step && o <= step + 10; })) {
            ++missing;
            missed += " " + std::to_string(step);
        }
    }
    EXPECT_LE(missing, 1u) << "the confirm cue, missing at steps" << missed;
}

// With videos off and nobody pressing, the pages run their times, the demo
// race starts and after its minute the title comes back.
TEST(AttractAloneRun, TheDemoRaceStartsAndReturnsToTheTitle) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/attract_alone.txt";
    ASSERT_TRUE(game.StartInFolder({"dx/videos=0"}, {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, Instance("alone")},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt") << Tail(game.ReadFile("velkor.log"));
    const std::string log = game.ReadFile("velkor.log");
    const std::vector<std::string> modes = {"attract", "race", "attract"};
    EXPECT_EQ(Tagged(log, "Mode: "), modes) << Tail(log);
    EXPECT_NE(log.find("Attract: demo race\n"), std::string::npos);
    EXPECT_NE(log.find("Race: the demo race ends at frame"), std::string::npos);
    ExpectShutDown(log);
    PngPicture demo, again;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "alone_demo.png", &demo));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "alone_title.png", &again));
    // The demo race: sky over the circuit.
    const Stats sky = Region(demo, 0.1f, 0.02f, 0.9f, 0.1f);
    EXPECT_GT(sky.b, sky.r + 60.0f);
    const Stats ground = Region(demo, 0.0f, 0.3f, 1.0f, 0.6f);
    EXPECT_GT(ground.high - ground.low, 60.0f);
    EXPECT_LT(ground.mean, sky.mean);
    EXPECT_GT(Region(again, 0.4f, 0.63f, 0.6f, 0.67f).high, 200.0f) << "press-start on the title";
}

// Whatever mode runs when the game is told to stop, the shut-down runs in
// its order and the game exits with 0.
TEST(ShutDownRun, FromEachModeRunsInOrderAndExitsWithZero) {
    struct Case {
        const char* startMode;
        const char* mode;
    };
    const Case cases[] = {{"frontend", "frontend"}, {"game", "race"}, {"pinball", "pinball"}, {"attract", "attract"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMode);
        TestSupport::GameProcess game;
        ASSERT_TRUE(game.StartInFolder({std::string("main/start_mode=") + c.startMode},
                                       {"VELKOR_LOCKSTEP=6", "VELKOR_EXIT_AFTER_STEPS=90", Instance("down")},
                                       "stderr.txt"));
        ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
        const std::string log = game.ReadFile("velkor.log");
        const std::vector<std::string> modes = Tagged(log, "Mode: ");
        ASSERT_FALSE(modes.empty()) << Tail(log);
        EXPECT_EQ(modes.back(), c.mode);
        ExpectShutDown(log);
    }
}

}  // namespace whole_game_run_test
