// Every screen of the game in one scripted run (tests/scripts/screen_tour.txt):
// the game from its attract pages to a race's results, headless in lockstep
// with the autopilot riding, each screen grabbed with the game's notes of
// the frame. One table over the screens holds every picture to the same
// probes: each line of text stands off what is behind it, no message window
// is more than a line taller than the text a player sees on it (one grown
// on purpose is found), no line is cut by the picture's edge or a panel
// over it, and nothing lies over the top bar's light strip on the pages
// laid out below it. The pictures and a contact sheet of them all
// (screen_tour/contact_sheet.png) are kept in the build folder to be looked
// at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/png_writer.h"
#include "tests/support/frame_note_probes.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/text_contrast.h"
#include "tests/support/wait_limits.h"

namespace screen_tour_run_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

// A grabbed screen: its picture's name, the least lines of text it shows,
// whether it stands on the frontend's bars with its text below the top
// bar's strip, and whether the sanitizer build's shorter run reaches it.
struct TourScreen {
    const char* name;
    size_t leastLines;
    bool belowTopBar;
    bool inShortRun;
};

// The attract pages, the network lobby (with its question) and the race's
// screens have no top bar.
constexpr TourScreen kScreens[] = {
    {"tour_legal", 0, false, true},           {"tour_logo", 0, false, true},
    {"tour_title", 1, false, true},           {"tour_sign_on", 5, true, true},
    {"tour_main_menu", 5, true, true},        {"tour_game_modes", 5, true, true},
    {"tour_single_race", 10, true, true},     {"tour_race_options", 5, true, true},
    {"tour_race_length", 5, true, true},      {"tour_tracks", 17, true, true},
    {"tour_riders", 5, true, true},           {"tour_create_rider", 10, true, true},
    {"tour_name_entry", 30, true, true},      {"tour_difficulty", 5, true, true},
    {"tour_distribute_credits", 8, true, true}, {"tour_status_map", 20, true, true},
    {"tour_career_options", 5, true, true},   {"tour_challenges", 5, true, true},
    {"tour_challenge_desc", 5, true, true},   {"tour_arcade", 10, true, true},
    {"tour_time_trial", 10, true, true},      {"tour_minigames", 5, true, true},
    {"tour_network", 5, true, true},          {"tour_address_entry", 5, true, true},
    {"tour_host_rules", 10, true, true},      {"tour_host_save_rules", 3, true, true},
    {"tour_lobby", 10, false, true},          {"tour_lobby_leave", 10, false, true},
    {"tour_sessions", 5, true, true},
    {"tour_player_options", 5, true, true},   {"tour_sound_options", 5, true, true},
    {"tour_volume", 5, true, true},           {"tour_soundtracks", 3, true, true},
    {"tour_control_style", 5, true, true},    {"tour_name_display", 5, true, true},
    {"tour_extras", 5, true, true},           {"tour_replays", 3, true, true},
    {"tour_locked_rewards", 10, true, true},
    {"tour_credits_roll", 3, true, true},     {"tour_quit_question", 5, true, true},
    {"tour_pause", 8, false, false},          {"tour_restart_question", 8, false, false},
    {"tour_results", 5, false, false},
};

#if defined(__SANITIZE_ADDRESS__)
// The race's pause, question and results are probed under the sanitizers by
// the race program's screen runs; the tour stops before its race.
constexpr bool kShortRun = true;
#else
constexpr bool kShortRun = false;
#endif

// The tour's script, in the short run cut at its race and quit there.
std::string TourScript() {
    std::ifstream in(std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/screen_tour.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    if (kShortRun) script = script.substr(0, script.find("# -- the race --")) + "quit\n";
    return script;
}

// The pictures side by side at half size, four to a row.
void WriteContactSheet(const std::vector<PngPicture>& pictures, const std::string& path) {
    constexpr u32 kColumns = 4;
    u32 cellW = 0, cellH = 0;
    for (const PngPicture& p : pictures) {
        cellW = std::max(cellW, p.width / 2);
        cellH = std::max(cellH, p.height / 2);
    }
    if (pictures.empty() || cellW == 0) return;
    const u32 rows = u32(pictures.size() + kColumns - 1) / kColumns, width = kColumns * cellW, height = rows * cellH;
    std::vector<u8> sheet(size_t(width) * height * 4, 0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const PngPicture& p = pictures[i];
        const u32 left = u32(i % kColumns) * cellW, top = u32(i / kColumns) * cellH;
        for (u32 y = 0; y < p.height / 2; ++y) {
            for (u32 x = 0; x < p.width / 2; ++x) {
                u8* out = &sheet[(size_t(top + y) * width + left + x) * 4];
                std::copy_n(p.At(2 * x, 2 * y), 4, out);
                out[3] = 255;
            }
        }
    }
    Gfx::WritePng(path, width, height, sheet);
}

TEST(ScreenTourRun, EveryScreenReadsOffItsBackgroundAndKeepsItsPlace) {
    TestSupport::GameProcess game;
    {
        std::ofstream script(game.Folder() + "tour.txt");
        script << TourScript();
    }
    ASSERT_TRUE(game.StartInFolder({}, {"VELKOR_LOCKSTEP=6", "VELKOR_AUTOPILOT=1", "VELKOR_SCREEN_TRACE=1",
                                        "VELKOR_GRAB_NOTES=1", "VELKOR_AUDIO=null", "VELKOR_SCRIPT=tour.txt",
                                        "VELKOR_INSTANCE_NAME=velkor-test-tour-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const fs::path kept = fs::path(VELKOR_BINARY_DIR) / "screen_tour";
    game.KeepFiles(kept.string(), {".png", ".log", ".txt"});
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);

    std::vector<PngPicture> pictures;
    std::vector<std::string> hard, oversized, cut, overStrip;
    for (const TourScreen& s : kScreens) {
        if (kShortRun && !s.inShortRun) continue;
        SCOPED_TRACE(s.name);
        PngPicture picture;
        ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + s.name + ".png", &picture));
        // A black frame is no screen (the legal page and the logos are
        // light shapes on black: some 9% of their pixels).
        u32 lit = 0;
        for (size_t i = 0; i < picture.rgba.size(); i += 4) lit += picture.rgba[i] + picture.rgba[i + 1] > 60 ? 1 : 0;
        EXPECT_GT(lit, picture.width * picture.height / 20);
        const std::string notesFile = game.Folder() + s.name + ".txt";
        const std::vector<TestSupport::TextNote> notes = TestSupport::ReadTextNotes(notesFile);
        const std::vector<TestSupport::BoxNote> boxes = TestSupport::ReadBoxNotes(notesFile);
        EXPECT_GE(notes.size(), s.leastLines);
        for (const std::string& h : TestSupport::HardToReadLines(picture, notes, s.name)) hard.push_back(h);
        for (const std::string& h : TestSupport::OversizedWindows(boxes, notes, s.name)) oversized.push_back(h);
        for (const std::string& h : TestSupport::CutLines(int(picture.width), int(picture.height), boxes, notes, s.name)) {
            cut.push_back(h);
        }
        const bool bars = std::any_of(boxes.begin(), boxes.end(),
                                      [](const TestSupport::BoxNote& b) { return b.kind == "topbar_strip"; });
        if (s.belowTopBar) {
            EXPECT_TRUE(bars);
            for (const std::string& h : TestSupport::TextOverStrip(boxes, notes, s.name)) overStrip.push_back(h);
        }
        pictures.push_back(std::move(picture));
    }
    EXPECT_EQ(hard, std::vector<std::string>{});
    EXPECT_EQ(oversized, std::vector<std::string>{});
    EXPECT_EQ(cut, std::vector<std::string>{});
    // The difficulty list in a window its gaps grew at the top: the probe
    // finds the window too large, the rider's lines behind it left out.
    const std::string grown = game.Folder() + "tour_difficulty_grown.txt";
    EXPECT_EQ(TestSupport::OversizedWindows(TestSupport::ReadBoxNotes(grown), TestSupport::ReadTextNotes(grown), "grown")
                  .size(),
              1u);
    EXPECT_EQ(overStrip, std::vector<std::string>{});
    WriteContactSheet(pictures, (kept / "contact_sheet.png").string());
}

}  // namespace screen_tour_run_test
