// The saved replays from the extras menu end to end: eleven replays of a
// short race saved by the race program into the game's save folder, then
// the game headless in lockstep driven by tests/scripts/fe_replays.txt.
// The scanning pop-up stays a second, page 1 holds eight and page 2 three,
// a deletion removes one folder and the list comes back on its page, and a
// replay is watched and the frontend returns to the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"

namespace replays_run_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

std::vector<std::string> Tagged(const std::string& log, const std::string& tag) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(tag, 0) == 0) out.push_back(line.substr(tag.size()));
    }
    return out;
}

int StepOf(const std::string& log, const std::string& scriptLine) {
    for (const std::string& l : Tagged(log, "Script: ")) {
        const size_t space = l.find(' ');
        if (l.substr(space + 1) == scriptLine) return std::stoi(l.substr(0, space));
    }
    return -1;
}

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// The mean luminance of a rectangle in screen units (x 0..1, y 0..0.75).
f32 Mean(const PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    f32 sum = 0;
    u32 n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) {
            sum += Luma(p.At(x, y));
            ++n;
        }
    }
    return n ? sum / f32(n) : 0.0f;
}

// The share of a rectangle's pixels that are light (text).
f32 Light(const PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    u32 light = 0, n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) {
            light += Luma(p.At(x, y)) > 150.0f ? 1 : 0;
            ++n;
        }
    }
    return n ? f32(light) / f32(n) : 0.0f;
}

int ReplayFolders(const std::string& save) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(save)) {
        if (e.is_directory() && e.path().filename().string().rfind("Replay ", 0) == 0) ++n;
    }
    return n;
}

// One short race saved by the race program, copied to eleven folders whose
// times stamp them in name order.
bool WriteReplays(const std::string& save) {
    fs::create_directories(save);
    TestSupport::ChildProcess race;
    const std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--bikes", "2",
                                           "--max-steps", "300", "--phases", "none", "--save-replay", "lap 00",
                                           "--save-dir", save};
    if (!race.Start(argv, TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=null"}),
                    save + "../racesim.txt", save + "../racesim_err.txt")) {
        return false;
    }
    if (race.Wait(TestSupport::kRunLimit) != 0) return false;
    const fs::path first = fs::path(save) / "Replay lap 00";
    if (!fs::exists(first / "buffer")) return false;
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < 11; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Replay lap %02d", i);
        const fs::path folder = fs::path(save) / name;
        if (i > 0) fs::copy(first, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::last_write_time(folder, base + std::chrono::seconds(i));
    }
    return true;
}

TEST(ReplaysRun, TheSavedReplayListPagesDeletesAndPlays) {
    TestSupport::GameProcess game;
    const std::string save = game.Folder() + "save/";
    ASSERT_TRUE(WriteReplays(save)) << game.ReadFile("racesim_err.txt") << game.ReadFile("racesim.txt");
    ASSERT_EQ(ReplayFolders(save), 11);
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_replays.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-replays-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    game.KeepFiles(std::string(VELKOR_BINARY_DIR) + "/replays_run", {".png", ".log", ".txt"});
    const std::string tail = log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << tail;

    const std::vector<std::string> fe = Tagged(log, "Frontend: ");
    const auto index = [&](const std::string& line) {
        return std::find(fe.begin(), fe.end(), line) - fe.begin();
    };
    const auto has = [&](const std::string& line) { return index(line) < std::ptrdiff_t(fe.size()); };
    EXPECT_TRUE(has("replay page of 8 (earlier 0, later 1)")) << tail;
    EXPECT_TRUE(has("replay page of 3 (earlier 1, later 0)")) << tail;
    EXPECT_TRUE(has("replay \"lap 08\" deleted")) << tail;
    EXPECT_TRUE(has("replay page of 2 (earlier 1, later 0)")) << tail;
    EXPECT_EQ(ReplayFolders(save), 10);
    EXPECT_TRUE(has("start replay"));
    EXPECT_LT(index("start replay"), index("resume 6"));
    EXPECT_NE(log.find("Race: playing the saved replay back"), std::string::npos);
    EXPECT_NE(log.find("Replay: playback over"), std::string::npos);

    // The scanning pop-up stays a second of the lockstep clock (60 steps)
    // after each read, however fast the read was.
    int closes = 0;
    for (const std::string& l : fe) {
        if (l.rfind("scanning closed after ", 0) != 0) continue;
        EXPECT_GE(std::stoi(l.substr(22)), 1000) << l;
        ++closes;
    }
    EXPECT_GE(closes, 4);

    PngPicture scan, p1, p2, back;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_replay_scan.png", &scan));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_replay_p1.png", &p1));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_replay_p2.png", &p2));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_replay_back.png", &back));
    // The list's rows: names in light text down to the eighth row on page
    // 1; page 2's three rows leave the lower rows' place to the background.
    const f32 rows1 = Light(p1, 0.09f, 0.35f, 0.2f, 0.48f), rows2 = Light(p2, 0.09f, 0.35f, 0.2f, 0.48f);
    EXPECT_GT(rows1, 0.03f) << "page 1's lower rows hold names";
    EXPECT_LT(rows2, 0.005f) << "page 2 has three rows";
    EXPECT_GT(Light(p2, 0.09f, 0.22f, 0.2f, 0.27f), 0.03f) << "page 2's rows";
    EXPECT_GT(Mean(p1, 0.0f, 0.0f, 1.0f, 0.75f), 10.0f) << "not a black frame";
    // The scanning pop-up: a black window with its line near the top.
    EXPECT_LT(Mean(scan, 0.1f, 0.105f, 0.9f, 0.13f), 60.0f);
    EXPECT_GT(Light(scan, 0.07f, 0.075f, 0.5f, 0.1f), 0.02f) << "the pop-up's text";
}

}  // namespace replays_run_test
