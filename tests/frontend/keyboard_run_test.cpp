// The game played from the keyboard alone, with no pad attached: the game
// binary headless in lockstep, driven by tests/scripts/fe_keyboard.txt. A
// typed name is confirmed by Return, a single race is set up, started,
// paused and quit (its question first taken back with Escape), the game's
// own quit question is taken back with Escape, and the music visualiser
// is left while a reward video falls due. Every screen grabbed on the way
// shows key caps on its prompt line, where a pad's buttons would be (and a
// pad plugged in at the sign-on its own button in its window); the screen
// tour's probes hold each picture's text to its background, its windows
// and its edges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/frame_note_probes.h"
#include "tests/support/game_process.h"
#include "tests/support/key_cap_probe.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace keyboard_run_test {

using TestSupport::PngPicture;

using TestSupport::CapFaceRows;
using TestSupport::KeyCaps;

i32 LineOf(const std::string& log, const std::string& text, size_t from = 0) {
    const size_t at = log.find(text, from);
    return at == std::string::npos ? -1 : i32(at);
}

TEST(KeyboardRun, NameRaceMenusAndQuestionsFromTheKeysWithTheKeysShown) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_keyboard.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend", "game/max_bikes=2"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-keyboard-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << tail;

    // The typed name, confirmed by Return, made the profile.
    EXPECT_FALSE(game.ReadFile("save/Player Kay/profile").empty());
    EXPECT_NE(LineOf(log, "Sign-on: 1 signed on"), -1);
    // The race ran and was quit; Escape answered neither question yes.
    EXPECT_NE(LineOf(log, "Race: settings mode quick_race"), -1);
    EXPECT_NE(LineOf(log, "Race: leaving for the frontend"), -1);
    EXPECT_EQ(LineOf(log, "Frontend: quit"), -1) << "Escape is no";
    // Out of the visualiser: the reward's video before the menus' music,
    // then the sound options it was entered from.
    const i32 left = LineOf(log, "Beast: leave");
    ASSERT_NE(left, -1) << tail;
    const i32 video = LineOf(log, "Frontend: video", size_t(left));
    ASSERT_NE(video, -1) << tail;
    const i32 music = LineOf(log, "Music: the menus' music", size_t(left));
    EXPECT_TRUE(music == -1 || music > video) << log.substr(size_t(left), 3000);
    EXPECT_NE(LineOf(log, "Frontend: resume 9", size_t(video)), -1) << tail;

    // Each picture's caps, and the screen tour's probes: its text reads off
    // its background, no window is much taller than its text (the name's
    // round its keys, the save warning round its two lines), no line is cut.
    // (The set-up's best times stand on the menus' moving picture without a
    // pane of their own, and are not probed.)
    struct Grab {
        const char* name;
        i32 caps;
        bool probed;
    };
    const Grab pictures[] = {
        {"kb_signon", 4, true},     {"kb_signon_two", 2, true}, {"kb_name", 3, true},     {"kb_save_warning", 0, true},
        {"kb_menu", 3, true},       {"kb_setup", 4, false},     {"kb_pause", 3, true},    {"kb_quit_race", 3, true},
        {"kb_quit_game", 3, true},  {"kb_beast", 0, true},      {"kb_reward", 1, true},   {"kb_options", 3, true},
    };
    std::vector<std::string> probed;
    std::map<std::string, PngPicture> shown;
    for (const auto& [name, caps, probe] : pictures) {
        const std::string path = game.Folder() + name + ".png";
        PngPicture& p = shown[name];
        ASSERT_TRUE(TestSupport::ReadPng(path, &p)) << name;
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(VELKOR_BINARY_DIR) + "/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        EXPECT_GE(KeyCaps(p), caps) << name;
        if (!probe) continue;
        const std::string notesFile = game.Folder() + name + ".txt";
        const auto notes = TestSupport::ReadTextNotes(notesFile);
        const auto boxes = TestSupport::ReadBoxNotes(notesFile);
        for (const std::string& h : TestSupport::HardToReadLines(p, notes, name)) probed.push_back(h);
        for (const std::string& h : TestSupport::OversizedWindows(boxes, notes, name)) probed.push_back(h);
        for (const std::string& h : TestSupport::CutLines(int(p.width), int(p.height), boxes, notes, name)) {
            probed.push_back(h);
        }
    }
    EXPECT_EQ(probed, std::vector<std::string>{});
    // With a pad plugged in at the sign-on, each window asks for its own
    // pad's button: the keyboard's window its key, the pad's its button.
    // (Inside the windows' rims, about x 0.08..0.47 and 0.53..0.92, y
    // 0.31..0.51.)
    EXPECT_GE(CapFaceRows(shown["kb_signon_two"], 0.09f, 0.46f, 0.33f, 0.49f), 8);
    EXPECT_LE(CapFaceRows(shown["kb_signon_two"], 0.54f, 0.91f, 0.33f, 0.49f), 3);
    // The visualiser's help names its three buttons by their keys.
    EXPECT_GE(KeyCaps(shown["kb_beast"], 0.3f, 1.0f, 0.65f, 0.75f), 3);
}

}  // namespace keyboard_run_test
