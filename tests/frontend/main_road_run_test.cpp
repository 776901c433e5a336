// The frontend's main road end to end: the game in a private program folder,
// headless in lockstep, driven by tests/scripts/fe_main_road.txt with its
// sound in a WAV file. A guest signs on; single race, arcade and time trial
// each start from their set-up, run, are left and resume on the same set-up;
// the game quits with exit code 0. The log's starts and resumes, the grabbed
// main menu and set-up, and the music and cues in the WAV are checked; the
// guest's first time trial shows its lap box, tells no section times, and
// has no gap line: it has no ghost lap to race yet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_contrast.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"

namespace main_road_run_test {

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

// The steps of the script's presses of a control.
std::vector<int> PressSteps(const std::string& log, const std::string& what) {
    std::vector<int> steps;
    for (const std::string& l : Tagged(log, "Script: ")) {
        if (l.find(" press pad0 " + what) != std::string::npos) steps.push_back(std::stoi(l));
    }
    return steps;
}

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// Luminance statistics of a rectangle in screen units (x 0..1, y 0..0.75).
struct Stats {
    f32 mean = 0, low = 255, high = 0;
};
Stats Region(const PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    Stats s;
    u32 n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) {
            const f32 l = Luma(p.At(x, y));
            s.mean += l;
            s.low = std::min(s.low, l);
            s.high = std::max(s.high, l);
            ++n;
        }
    }
    if (n) s.mean /= f32(n);
    return s;
}

using TestSupport::ToneOnsets;

// Every press has an onset at most a few steps (the output's latency) after it.
void ExpectHeard(const std::vector<int>& presses, const std::vector<int>& onsets, const char* what, size_t allowMissing) {
    size_t missing = 0;
    for (int step : presses) {
        const bool heard = std::any_of(onsets.begin(), onsets.end(), [&](int o) { return o >= step && o <= step + 10; });
        missing += heard ? 0 : 1;
    }
    EXPECT_LE(missing, allowMissing) << what;
}

TEST(MainRoadRun, ThreeRacesStartedFromTheirSetupsAndResumedThenQuit) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_main_road.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_AUDIO=wav:" + game.Folder() + "road.wav",
                                    "VELKOR_INSTANCE_NAME=velkor-test-road-" + std::to_string(getpid())},
                                   "stderr.txt"));
    ASSERT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    const std::string log = game.ReadFile("velkor.log");

    const std::vector<std::string> expected = {
        "sign-on",
        "resume 0",
        "start quick_race track 0 laps 3 bikes 20",
        "resume 1",
        "start arcade track 0 laps 1 bikes 20",
        "resume 3",
        "start timetrial track 0 laps 3 bikes 3",
        "resume 4",
        "quit",
    };
    EXPECT_EQ(Tagged(log, "Frontend: "), expected) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(Tagged(log, "Race: left by run/leave_race").size(), 3u);

    // The time trial: the lap box's two rows at the right; no section
    // time told; and, with no ghost lap to race in the first lap, no gap
    // line at the top left (a ghost waiting where the race put it is
    // nobody to measure against).
    const size_t trial = log.find("Frontend: start timetrial");
    ASSERT_NE(trial, std::string::npos);
    EXPECT_EQ(log.find("Race: message at frame ", trial), std::string::npos)
        << log.substr(trial, 4000);
    bool currentLap = false, bestLap = false;
    std::string gapLine;
    for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(game.Folder() + "fe_time_trial.txt")) {
        currentLap = currentLap || (n.text == "Current lap" && n.x0 > 440);
        bestLap = bestLap || (n.text == "Best lap" && n.x0 > 440);
        if (n.x1 < 320 && n.y1 < 60) gapLine += n.text + " ";
    }
    EXPECT_TRUE(currentLap && bestLap) << "the lap box";
    EXPECT_EQ(gapLine, "") << "the gap line";

    PngPicture menu, setup;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_menu.png", &menu));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_setup.png", &setup));
    for (const PngPicture* p : {&menu, &setup}) {
        // The top bar's black band (0.12 to 0.164), its light strip (to
        // 0.194) and the bottom bar's black band (0.634 to 0.694), away from
        // the logo, the highlight and the prompts.
        EXPECT_LT(Region(*p, 0.35f, 0.125f, 0.6f, 0.16f).high, 12.0f);
        const Stats strip = Region(*p, 0.93f, 0.17f, 0.99f, 0.19f);
        EXPECT_GT(strip.low, 150.0f);
        EXPECT_LT(strip.high, 230.0f);
        EXPECT_LT(Region(*p, 0.35f, 0.64f, 0.6f, 0.69f).high, 12.0f);
        // The band between the bars is lit and shows a picture.
        const Stats band = Region(*p, 0.5f, 0.22f, 0.95f, 0.6f);
        EXPECT_GT(band.mean, 30.0f);
        EXPECT_GT(band.high - band.low, 60.0f);
        // The title box holds light text on a dark panel.
        const Stats title = Region(*p, 0.05f, 0.03f, 0.3f, 0.08f);
        EXPECT_GT(title.high - title.low, 150.0f);
    }
    // The menu's lines: light text over the band.
    const Stats lines = Region(menu, 0.08f, 0.2f, 0.3f, 0.33f);
    EXPECT_GT(lines.high, 200.0f);
    EXPECT_GT(lines.high - lines.low, 150.0f);

    // The frontend's music under the menus before the first race, the move
    // blips (a 1500 Hz tone) and the confirm sweeps (from 400 Hz).
    const TestSupport::WavSteps wav(game.ReadFile("road.wav"));
    ASSERT_GT(wav.Count(), 600u);
    const std::vector<int> confirms = PressSteps(log, "confirm");
    ASSERT_FALSE(confirms.empty());
    u32 loud = 0, steps = 0;
    for (int s = 30; s < confirms.front() && s < int(wav.Count()); ++s, ++steps) loud += wav.Rms(size_t(s)) > 500;
    EXPECT_GT(loud, steps * 8 / 10);
    ExpectHeard(PressSteps(log, "down"), ToneOnsets(wav, {1500}), "the move cue", 1);
    std::vector<int> selects = confirms;
    for (int s : PressSteps(log, "cancel")) selects.push_back(s);
    // The last confirm ends the game before its cue is heard.
    ExpectHeard(selects, ToneOnsets(wav, {400, 450, 500}), "the confirm cue", 1);
}

}  // namespace main_road_run_test
