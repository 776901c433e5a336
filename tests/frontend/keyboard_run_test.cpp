// The game played from the keyboard alone, with no pad attached: the game
// binary headless in lockstep, driven by tests/scripts/fe_keyboard.txt. A
// typed name is confirmed by Return, a single race is set up, started,
// paused and quit (its question first taken back with Escape), the game's
// own quit question is taken back with Escape, and the music visualiser
// is left while a reward video falls due. Every screen grabbed on the way
// shows key caps on its prompt line, where a pad's buttons would be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"

namespace keyboard_run_test {

using TestSupport::PngPicture;

// The key caps on the prompt line (the screen's at the bottom, or a
// question's inside its window): runs of at least eight pixels of a cap's
// light grey face (a pad's button glyphs are drawn at half brightness, and
// the words beside them are white), counted on the row holding the most.
i32 KeyCaps(const PngPicture& p) {
    i32 best = 0;
    for (u32 y = u32(0.25f / 0.75f * f32(p.height)); y < u32(0.71f / 0.75f * f32(p.height)); ++y) {
        i32 caps = 0, run = 0;
        for (u32 x = 0; x <= p.width; ++x) {
            const u8* c = x < p.width ? p.At(x, y) : nullptr;
            const bool face = c && c[0] >= 218 && c[0] <= 240 && c[1] >= 218 && c[1] <= 240 && c[2] >= 218 && c[2] <= 240;
            if (face) {
                ++run;
            } else {
                caps += run >= 8;
                run = 0;
            }
        }
        best = std::max(best, caps);
    }
    return best;
}

i32 LineOf(const std::string& log, const std::string& text, size_t from = 0) {
    const size_t at = log.find(text, from);
    return at == std::string::npos ? -1 : i32(at);
}

TEST(KeyboardRun, NameRaceMenusAndQuestionsFromTheKeysWithTheKeysShown) {
    TestSupport::GameProcess game;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_keyboard.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend", "game/max_bikes=2"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + script, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-keyboard-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(300);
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

    const std::pair<const char*, i32> pictures[] = {
        {"kb_signon", 4},   {"kb_name", 3},      {"kb_menu", 3},   {"kb_setup", 4},  {"kb_pause", 3},
        {"kb_quit_race", 3}, {"kb_quit_game", 3}, {"kb_reward", 1}, {"kb_options", 3},
    };
    for (const auto& [name, caps] : pictures) {
        const std::string path = game.Folder() + name + ".png";
        PngPicture p;
        ASSERT_TRUE(TestSupport::ReadPng(path, &p)) << name;
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(VELKOR_BINARY_DIR) + "/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        EXPECT_GE(KeyCaps(p), caps) << name;
    }
}

}  // namespace keyboard_run_test
