// The race's screens in scripted runs of velkor_racesim (tests/scripts/
// race_screens_*.txt): a script whose awaits all pass ends the run with
// status 0, and the frames it grabbed are probed where the screens draw;
// and a tag race's lap-times row, read from a grabbed frame's notes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/frame_note_probes.h"
#include "tests/support/key_cap_probe.h"
#include "tests/support/png_file.h"
#include "tests/support/text_contrast.h"
#include "tests/support/wait_limits.h"
#include "ui/safe_area.h"

namespace race_screens_run_test {

constexpr f32 kHeight43 = 0.75f;
// The dark red of place and number boxes.
constexpr int kRed[3] = {100, 0, 15};

class RaceScreensRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velkor-race-screens-XXXXXX";
        folder_ = mkdtemp(tmpl);
        folder_ += "/";
    }
    void TearDown() override {
        std::error_code ec;
        if (!std::getenv("VELKOR_GOLDEN_PNG")) std::filesystem::remove_all(folder_, ec);
    }
    // A run of the race program with a script of tests/scripts/ (none: the
    // program's own grabs only); its output in out.txt.
    int Run(const char* script, const char* lockstep, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim"};
        argv.insert(argv.end(), args.begin(), args.end());
        TestSupport::ChildProcess child;
        std::vector<std::string> env = {"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null", "VELKOR_SCREEN_TRACE=1",
                                        "VELKOR_GRAB_NOTES=1", std::string("VELKOR_LOCKSTEP=") + lockstep};
        if (script) env.push_back("VELKOR_SCRIPT=" + std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script);
        EXPECT_TRUE(child.Start(argv, TestSupport::ChildEnvironment(env), folder_ + "out.txt", folder_ + "err.txt",
                                folder_));
        return child.Wait(TestSupport::kRunLimit);
    }
    TestSupport::PngPicture Picture(const std::string& name) {
        TestSupport::PngPicture p;
        EXPECT_TRUE(TestSupport::ReadPng(folder_ + name + ".png", &p)) << name;
        return p;
    }
    // The screen tour's probes over grabs of the run: each line of text
    // reads off what is behind it, no window is more than a line taller
    // than its text, no line is cut by the edge or a panel drawn over it.
    void ExpectProbesPass(std::initializer_list<const char*> names) {
        std::vector<std::string> found;
        for (const char* name : names) {
            const TestSupport::PngPicture p = Picture(name);
            const std::string notesFile = folder_ + name + ".txt";
            const auto notes = TestSupport::ReadTextNotes(notesFile);
            const auto boxes = TestSupport::ReadBoxNotes(notesFile);
            EXPECT_FALSE(notes.empty()) << name;
            for (const std::string& h : TestSupport::HardToReadLines(p, notes, name)) found.push_back(h);
            for (const std::string& h : TestSupport::OversizedWindows(boxes, notes, name)) found.push_back(h);
            for (const std::string& h : TestSupport::CutLines(int(p.width), int(p.height), boxes, notes, name)) {
                found.push_back(h);
            }
        }
        EXPECT_EQ(found, std::vector<std::string>{});
    }
    std::string folder_;
};

u32 Px(const TestSupport::PngPicture& p, f32 x) { return u32(x * f32(p.width)); }
u32 Py(const TestSupport::PngPicture& p, f32 y) { return u32(y / kHeight43 * f32(p.height)); }

bool NearRed(const u8* c, int tolerance) {
    return std::abs(c[0] - kRed[0]) <= tolerance && std::abs(c[1] - kRed[1]) <= tolerance &&
           std::abs(c[2] - kRed[2]) <= tolerance;
}

// Share of a rectangle's pixels near the boxes' red.
f32 RedShare(const TestSupport::PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    u32 hit = 0, all = 0;
    for (u32 y = Py(p, y0); y < Py(p, y1) && y < p.height; ++y) {
        for (u32 x = Px(p, x0); x < Px(p, x1) && x < p.width; ++x) {
            hit += NearRed(p.At(x, y), 14);
            ++all;
        }
    }
    return all ? f32(hit) / f32(all) : 0.0f;
}

f32 MeanLevel(const TestSupport::PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    f64 sum = 0.0;
    u32 all = 0;
    for (u32 y = Py(p, y0); y < Py(p, y1); ++y) {
        for (u32 x = Px(p, x0); x < Px(p, x1); ++x) {
            const u8* c = p.At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
            ++all;
        }
    }
    return all ? f32(sum / all) : 0.0f;
}

template <typename Test>
f32 ShareOf(const TestSupport::PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1, Test test) {
    u32 hit = 0, all = 0;
    for (u32 y = Py(p, y0); y < Py(p, y1) && y < p.height; ++y) {
        for (u32 x = Px(p, x0); x < Px(p, x1) && x < p.width; ++x) {
            hit += test(p.At(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return all ? f32(hit) / f32(all) : 0.0f;
}

// The top row of the first number box of the grid (its first slot), -1
// when none is in the column.
int FirstBoxTop(const TestSupport::PngPicture& p) {
    const u32 x = Px(p, UiSafeArea::Left(false) + 0.1f + 0.03f);
    for (u32 y = 0; y < p.height; ++y) {
        if (NearRed(p.At(x, y), 14)) return int(y);
    }
    return -1;
}

// The longest run of racing steps (phase 6) whose race frame and state
// hash stay the same: a race frozen under the pause.
int LongestStill(const std::string& digest) {
    std::istringstream in(digest);
    std::string last;
    int run = 0, longest = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string step, frame, phase, hash;
        fields >> step >> frame >> phase >> hash;
        const std::string key = frame + " " + phase + " " + hash;
        run = (phase == "6" && key == last) ? run + 1 : 0;
        longest = std::max(longest, run);
        last = key;
    }
    return longest;
}

TEST_F(RaceScreensRun, AChampionshipRaceThroughItsGridPauseRestartAndQuit) {
    std::vector<std::string> args = {"--mode", "gp_race", "--players", "1", "--bikes", "4",
                                     "--phases", "all", "--max-steps", "8000"};
    const std::vector<std::string> plain = args;
    args.insert(args.end(), {"--digest", folder_ + "digest.txt"});
    ASSERT_EQ(Run("race_screens_gp.txt", "1", args), 0);
    // Each pause holds the race still: its menu stands for more than a
    // second before its question is answered.
    std::ifstream digest(folder_ + "digest.txt");
    std::stringstream text;
    text << digest.rdbuf();
    EXPECT_GT(LongestStill(text.str()), 60);
    const auto pause1 = Picture("grid_pause"), pause2 = Picture("grid_pause_later"), moved = Picture("grid_move");
    // The scroll rests through its first pause, then moves up.
    const int top1 = FirstBoxTop(pause1), top2 = FirstBoxTop(pause2), top3 = FirstBoxTop(moved);
    ASSERT_GE(top1, 0);
    EXPECT_NEAR(top1, top2, 1);
    EXPECT_LT(top3, top2 - 20);
    // The screens stood over the race: the pause's menu and the alert,
    // every line of them readable over the scene (the colour each line was
    // drawn in, from the game's notes of the frame, over the pixels of its
    // box).
    for (const char* name : {"pause_open", "pause_still", "restart_alert"}) {
        const auto picture = Picture(name);
        const std::vector<TestSupport::TextNote> notes = TestSupport::ReadTextNotes(folder_ + name + ".txt");
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                                [](const TestSupport::TextNote& n) { return n.text == "Options" && n.a >= 128; }))
            << name;
        EXPECT_EQ(TestSupport::HardToReadLines(picture, notes, name), std::vector<std::string>{});
    }
    // The options' controller item opens the control-style page in the
    // race: its selected row's dark box stands over the scene.
    const auto style = Picture("control_style");
    EXPECT_LT(MeanLevel(style, 0.46f, 0.48f, 0.53f, 0.51f), 70.0f);

    // The same run with the race's screens not drawn: the grid's band
    // darkens the race behind it.
    std::filesystem::rename(folder_ + "grid_pause.png", folder_ + "grid_pause_drawn.png");
    std::filesystem::rename(folder_ + "grid_pause.txt", folder_ + "grid_pause_drawn.txt");
    std::vector<std::string> hidden = plain;
    hidden.insert(hidden.end(), {"--set", "overlays/screens/render=off"});
    ASSERT_EQ(Run("race_screens_gp.txt", "1", hidden), 0);
    const auto drawn = Picture("grid_pause_drawn"), bare = Picture("grid_pause");
    // The race background behind the grid: the title emblem at the top
    // right ("ui/background/velkor_logo_x" 0.68, its top 0.067 below the
    // safe area's, 0.12 high and 1.4401 times as wide), light against the
    // same place without the screens, and no plate of text under it (the
    // emblem's caption names the game); the faint emblems lighten the top
    // left; every line of the grid and the background reads.
    const f32 logoTop = UiSafeArea::Top() + 0.067f;
    const auto white = [](const u8* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; };
    const f32 logoRight = 0.68f + 1.4401f * 0.12f;
    const f32 withLogo = ShareOf(drawn, 0.68f, logoTop, logoRight, logoTop + 0.12f, white);
    const f32 withoutLogo = ShareOf(bare, 0.68f, logoTop, logoRight, logoTop + 0.12f, white);
    EXPECT_GT(withLogo, 0.15f) << withLogo;
    EXPECT_LT(withoutLogo, 0.05f) << withoutLogo;
    const std::vector<TestSupport::TextNote> gridNotes = TestSupport::ReadTextNotes(folder_ + "grid_pause_drawn.txt");
    EXPECT_FALSE(std::any_of(gridNotes.begin(), gridNotes.end(),
                             [](const TestSupport::TextNote& n) { return n.text == "velkor2"; }));
    // The tour's probes over it: the rows' headings end inside the picture.
    ExpectProbesPass({"grid_pause_drawn"});
    const f32 withBand = MeanLevel(drawn, 0.8f, 0.42f, 0.98f, 0.6f);
    const f32 without = MeanLevel(bare, 0.8f, 0.42f, 0.98f, 0.6f);
    EXPECT_LT(withBand, without * 0.8f) << withBand << " " << without;
    EXPECT_LT(RedShare(bare, 0.0f, 0.2f, 1.0f, 0.62f), 0.001f);
}

// The replay panel's measures in 1/640 of the width: spacing 32, icons 24.
constexpr f32 kReplayStep = 32.0f / 640.0f, kReplayIcon = 24.0f / 640.0f;

bool ClockLight(const u8* c) { return std::abs(c[0] - 125) <= 30 && c[1] >= 200 && std::abs(c[2] - 99) <= 30; }
bool ClockDark(const u8* c) { return std::abs(c[0] - 60) <= 20 && std::abs(c[1] - 110) <= 25 && std::abs(c[2] - 60) <= 20; }


// The replay panel of a grab: the clock's light digits over dark eights in
// the black strip under the buttons, and the twelve buttons in their grid
// at the safe area's bottom right, lit against the race behind.
void ExpectReplayPanel(const TestSupport::PngPicture& p, const char* name) {
    const f32 right = UiSafeArea::Right(false), bottom = UiSafeArea::Bottom();
    const f32 x0 = right - 5.0f * kReplayStep - kReplayIcon, y0 = bottom - 3.0f * kReplayStep - kReplayIcon;
    const f32 stripTop = bottom - kReplayStep - kReplayIcon, stripBottom = bottom - kReplayStep;
    const auto black = [](const u8* c) { return c[0] < 12 && c[1] < 12 && c[2] < 12; };
    EXPECT_GT(ShareOf(p, x0, stripTop, right, stripBottom, black), 0.5f) << name << ": the strip";
    EXPECT_GT(ShareOf(p, x0, stripTop, x0 + 0.1f, stripBottom, ClockLight), 0.01f) << name << ": the clock";
    EXPECT_GT(ShareOf(p, x0, stripTop, x0 + 0.1f, stripBottom, ClockDark), 0.005f) << name << ": the eights";
    // Each button's cell differs from the gaps between them: count the
    // cells whose middle is lit (the icons' light strokes).
    const auto lit = [](const u8* c) { return c[0] + c[1] + c[2] > 300; };
    i32 cells = 0;
    for (i32 r = 0; r < 2; ++r) {
        for (i32 c = 0; c < 6; ++c) {
            const f32 cx = x0 + f32(c) * kReplayStep, cy = y0 + f32(r) * kReplayStep;
            cells += ShareOf(p, cx, cy, cx + kReplayIcon, cy + kReplayIcon, lit) > 0.05f ? 1 : 0;
        }
    }
    EXPECT_GE(cells, 11) << name << ": the buttons";
}

TEST_F(RaceScreensRun, APausedQuickRaceWatchesItsReplayAndComesBack) {
    std::filesystem::create_directories(folder_ + "save");
    ASSERT_EQ(Run("race_screens_replay.txt", "1",
                  {"--mode", "quick_race", "--players", "1", "--bikes", "2", "--set", "game/store_replay=1",
                   "--save-dir", folder_ + "save", "--max-steps", "30000"}),
              0);
    ExpectReplayPanel(Picture("replay_panel"), "replay_panel");
    ExpectReplayPanel(Picture("replay_camera"), "replay_camera");
    Picture("replay_filter");
    Picture("replay_pause_again");
    // After the keyboard's presses the caption under the panel ("next" and
    // "previous") names the keys, Enter and Esc, as caps a little taller
    // than its line; after a pad's, its buttons.
    auto captionCaps = [&](const char* name) {
        const TestSupport::PngPicture p = Picture(name);
        for (const TestSupport::TextNote& n : TestSupport::ReadTextNotes(folder_ + name + ".txt")) {
            if (n.text.size() < 8 || n.text.compare(n.text.size() - 8, 8, "previous") != 0) continue;
            const f32 w = f32(p.width), h = f32(p.height) / kHeight43;
            return TestSupport::CapFaceRows(p, f32(n.x0) / w, f32(n.x1) / w, f32(n.y0 - 8) / h, f32(n.y1 + 8) / h);
        }
        ADD_FAILURE() << name << ": no caption";
        return -1;
    };
    EXPECT_GE(captionCaps("replay_camera"), 8);
    EXPECT_LE(captionCaps("replay_filter"), 3);
    // The screen tour's probes over the panel, its caption and the save
    // warning (a window no taller than its line of text and its gaps).
    ExpectProbesPass({"replay_panel", "replay_camera", "save_warning"});
    // The saved replay lies in the save area under its generated name.
    bool saved = false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_ + "save", ec)) {
        saved = saved || entry.path().filename() == "buffer";
    }
    EXPECT_TRUE(saved);
    // After the save its cell is the grey one: darker than before.
    const auto before = Picture("replay_panel"), after = Picture("replay_saved");
    const f32 right = UiSafeArea::Right(false), bottom = UiSafeArea::Bottom();
    const f32 sx = right - 5.0f * kReplayStep - kReplayIcon + 3.0f * kReplayStep;
    const f32 sy = bottom - 3.0f * kReplayStep - kReplayIcon + kReplayStep;
    EXPECT_LT(MeanLevel(after, sx, sy, sx + kReplayIcon, sy + kReplayIcon),
              MeanLevel(before, sx, sy, sx + kReplayIcon, sy + kReplayIcon) - 5.0f)
        << "the grey save cell";
}

TEST_F(RaceScreensRun, AQuickRaceShowsItsResultsAsTheRidersFinishThenItsReplay) {
    ASSERT_EQ(Run("race_screens_results.txt", "6",
                  {"--mode", "quick_race", "--track", "circuit03_2002", "--laps", "1", "--bikes", "4", "--max-steps",
                   "20000"}),
              0);
    const f32 left = UiSafeArea::Left(false);
    auto rowShare = [&](const TestSupport::PngPicture& p, i32 row) {
        const f32 y = 0.255f + 0.006f + 0.04f * f32(row);
        return RedShare(p, left + 0.1f + 0.003f, y + 0.003f, left + 0.15f - 0.003f, y + 0.03f);
    };
    // The riders in as the results open (the field comes home close
    // together), then every rider as the last comes in.
    const auto first = Picture("results_first"), later = Picture("results_later");
    auto rows = [&](const TestSupport::PngPicture& p) {
        i32 n = 0;
        while (n < 4 && rowShare(p, n) > 0.4f) ++n;
        if (n < 4) {
            EXPECT_LT(rowShare(p, n), 0.05f) << "no place box under the last row";
        }
        return n;
    };
    const i32 atFirst = rows(first), atLast = rows(later);
    EXPECT_GE(atFirst, 1);
    EXPECT_LT(atFirst, 4) << "the last rider is still riding";
    EXPECT_EQ(atLast, 4);
    // The race's replay after the results.
    ExpectReplayPanel(Picture("replay_after"), "replay_after");
}

// A tag race over "kingofthehill" (tests/scripts/race_tag_row.txt): the
// lap-times box shows the player's share of the track, the score over the
// section count, not the score. The frame is grabbed some steps before the
// race's end, whose scores the race program prints.
TEST_F(RaceScreensRun, ATagRacesRowShowsThePlayersShareOfTheTrack) {
    ASSERT_EQ(Run("race_tag_row.txt", "6",
                  {"--bikes", "2", "--players", "1", "--max-steps", "440", "--set", "game/scoring_mode=tag", "--set",
                   "game/tag/mode=kingofthehill"}),
              0);
    std::ifstream outFile(folder_ + "out.txt");
    const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
    // "tag (mode 1, N sections): score / as shown: 0:S/H 1:..."
    const size_t at = out.find("tag (mode 1, ");
    ASSERT_NE(at, std::string::npos) << out;
    int sections = 0, bike = -1, score = 0, shown = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "tag (mode 1, %d sections): score / as shown: %d:%d/%d", &sections, &bike,
                          &score, &shown),
              4)
        << out.substr(at, 120);
    ASSERT_EQ(bike, 0);
    ASSERT_GT(sections, 1);
    EXPECT_EQ(shown, score / sections);
    // The row: the label and, to its right below it in the same box, the
    // number: the share of a score that grew to the end's, well above a
    // share.
    const std::vector<TestSupport::TextNote> notes = TestSupport::ReadTextNotes(folder_ + "tag.txt");
    const auto label = std::find_if(notes.begin(), notes.end(), [](const auto& n) { return n.text == "Owned"; });
    ASSERT_NE(label, notes.end()) << "no tag row in the frame";
    const int lineHeight = label->y1 - label->y0;
    std::vector<std::string> onTheRow;
    for (const TestSupport::TextNote& n : notes) {
        if (n.x0 > label->x1 && n.y0 >= label->y0 && n.y0 < label->y1 + 2 * lineHeight) onTheRow.push_back(n.text);
    }
    ASSERT_EQ(onTheRow.size(), 1u);
    const int row = std::atoi(onTheRow[0].c_str());
    EXPECT_EQ(onTheRow[0], std::to_string(row));
    EXPECT_GT(row, 0);
    EXPECT_LE(row, shown) << "the score at the end was " << score;
    EXPECT_GT(row, shown / 2) << "the score at the end was " << score;
}

// A rider thrown off by a forced fall, seen from the crash camera 20, 60,
// 120 and 330 steps after the fall: the rider's trace names at every step
// the row that poses it (once its recovery has ended, the row whose last
// frame it holds) until it rides again, its pose is never the bind pose
// (every half second of the fall), and the race's pictures hold to the
// screen tour's probes.
TEST_F(RaceScreensRun, AFallenRiderIsPosedByItsClipsUntilItRidesAgain) {
    std::vector<std::string> args = {"--bikes", "1", "--phases", "none", "--crash-at", "300", "--camera", "5",
                                     "--trace-rider", "0", "--max-steps", "700"};
    const char* grabs[] = {"fall_20", "fall_60", "fall_120", "fall_330"};
    const i32 after[] = {20, 60, 120, 330};
    for (i32 i = 0; i < 4; ++i) {
        args.insert(args.end(), {"--grab", std::to_string(300 + after[i]) + ":" + folder_ + grabs[i] + ".png"});
    }
    ASSERT_EQ(Run(nullptr, "1", args), 0);
    std::ifstream in(folder_ + "out.txt");
    bool falling = false, riding = false;
    i32 poses = 0;
    std::string rows;
    for (std::string line; std::getline(in, line);) {
        if (line.find("forced fall of bike 0") != std::string::npos) falling = true;
        if (!falling || riding) continue;
        rows += line + "\n";
        const bool unposed = line.find("(no row)") != std::string::npos &&
                             line.find("held in the last frame of") == std::string::npos;
        EXPECT_FALSE(unposed) << line;
        const size_t pose = line.find(", pose ");
        if (pose != std::string::npos) {
            ++poses;
            EXPECT_GT(std::atof(line.c_str() + pose + 7), 0.3) << line;
        }
        if (line.find("category 0x02") != std::string::npos) riding = true;
    }
    EXPECT_TRUE(riding) << rows;
    EXPECT_GE(poses, 8) << rows;
    EXPECT_NE(rows.find("held in the last frame of recover"), std::string::npos) << rows;
    for (const char* name : grabs) {
        const TestSupport::PngPicture p = Picture(name);
        EXPECT_GT(MeanLevel(p, 0.0f, 0.0f, 1.0f, 0.75f), 20.0f) << name;
    }
    ExpectProbesPass({grabs[0], grabs[1], grabs[2], grabs[3]});
}

}  // namespace race_screens_run_test
