// Saves that cannot be written, in the game binary (headless, lockstep):
// a save folder that takes no writes and a full disk. The notice the player
// sees names the cause (in the log and on the screen), the game ends with
// a failure where it has to stop (the settings record cannot be made at the
// first start) and otherwise plays on (a changed profile that cannot be
// saved), and what the folder held is left as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/picture_stats.h"
#include "tests/support/png_file.h"
#include "tests/support/profile_fixture.h"
#include "tests/support/wait_limits.h"

namespace save_folder_run_test {

namespace fs = std::filesystem;
using TestSupport::PngPicture;

constexpr const char* kReadOnlyCause = "The save folder is read-only, or you are not allowed to change it.";

std::string Tail(const std::string& log) { return log.substr(log.size() > 5000 ? log.size() - 5000 : 0); }

// The save folder (and what it holds) without write permission. Root
// writes anyway: the game then runs as nobody, with the program folder
// open to it. False when that cannot be done.
bool MakeSavesReadOnly(TestSupport::GameProcess& game) {
    const std::string folder = game.Folder();
    fs::create_directories(folder + "save");
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) return false;
        game.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        fs::permissions(folder, fs::perms::all);
    }
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    for (const auto& f : fs::recursive_directory_iterator(folder + "save")) {
        fs::permissions(f.path(), f.is_directory() ? readOnly : readOnly & ~fs::perms::owner_exec &
                                                                     ~fs::perms::group_exec & ~fs::perms::others_exec);
    }
    fs::permissions(folder + "save", readOnly);
    return true;
}

// The save folder writable again, by the user the game runs as too.
void MakeSavesWritable(TestSupport::GameProcess& game) {
    const fs::perms writable = geteuid() == 0 ? fs::perms::all : fs::perms::owner_all;
    for (const auto& f : fs::recursive_directory_iterator(game.Folder() + "save")) {
        fs::permissions(f.path(), writable, fs::perm_options::add);
    }
    fs::permissions(game.Folder() + "save", writable, fs::perm_options::add);
}

// Plays the script; gives the exit code and the log.
int Play(TestSupport::GameProcess& game, const char* script, const char* instance, std::string* log) {
    const std::string path = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script;
    EXPECT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + path, "VELKOR_SCREEN_TRACE=1",
                                    std::string("VELKOR_INSTANCE_NAME=velkor-test-") + instance + "-" +
                                        std::to_string(getpid())},
                                   "stderr.txt"));
    const int code = game.Wait(TestSupport::kRunLimit);
    *log = game.ReadFile("velkor.log");
    return code;
}

// The notice's window, fitted to its lines round the middle of the safe
// area: a black body over the page, with its lines of text (light pixels)
// at its top.
void ExpectNotice(const std::string& file) {
    PngPicture p;
    ASSERT_TRUE(TestSupport::ReadPng(file, &p)) << file;
    std::error_code ec;
    fs::copy_file(file, std::string(VELKOR_BINARY_DIR) + "/" + fs::path(file).filename().string(),
                  fs::copy_options::overwrite_existing, ec);
    EXPECT_GT(TestSupport::ScreenShare(p, 0.08f, 0.37f, 0.3f, 0.39f,
                                       [](const u8* c) { return c[0] < 20 && c[1] < 20 && c[2] < 20; }),
              0.9f)
        << file;
    EXPECT_GT(TestSupport::ScreenShare(p, 0.08f, 0.28f, 0.92f, 0.33f,
                                       [](const u8* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }),
              0.03f)
        << file << ": the notice's text at its top";
}

TEST(SaveFolderRun, AFirstStartOnAReadOnlyFolderSaysWhyAndEndsWithAFailure) {
    TestSupport::GameProcess game;
    if (!MakeSavesReadOnly(game)) GTEST_SKIP() << "no setpriv to run the game as another user";
    std::string log;
    const int code = Play(game, "fe_save_readonly_start.txt", "save-readonly-start", &log);
    MakeSavesWritable(game);
    EXPECT_EQ(code, 1) << game.ReadFile("stderr.txt") << Tail(log);
    EXPECT_NE(log.find("Alert: Your progress could not be saved, and the game has to close.\n" +
                       std::string(kReadOnlyCause)),
              std::string::npos)
        << Tail(log);
    EXPECT_NE(log.find("Save: settings(noassert)|settings could not be written: no permission to write in the "
                       "save folder (ACCESS_DENIED)"),
              std::string::npos)
        << Tail(log);
    EXPECT_EQ(log.find("still running"), std::string::npos) << "the notice's answer ends the game";
    EXPECT_TRUE(fs::is_empty(game.Folder() + "save")) << "nothing left behind";
    ExpectNotice(game.Folder() + "save_readonly_start.png");
}

// A changed profile that cannot be saved: the notice names the cause, the
// player plays on, and the profile on disk is the one it was.
void ExpectPlaysOn(TestSupport::GameProcess& game, const std::string& log, int code, const std::string& saved,
                   const char* cause, const char* logged, const char* picture) {
    EXPECT_EQ(code, 0) << game.ReadFile("stderr.txt") << Tail(log);
    EXPECT_NE(log.find("Alert: Your progress could not be saved. You can play on, but what you do now will not be "
                       "kept.\n" +
                       std::string(cause)),
              std::string::npos)
        << Tail(log);
    EXPECT_NE(log.find("Save: save(noassert)|Player Bo/profile could not be written: " + std::string(logged)),
              std::string::npos)
        << Tail(log);
    const size_t notice = log.find("Alert: Your progress could not be saved");
    EXPECT_NE(log.find("played on", notice == std::string::npos ? 0 : notice), std::string::npos) << Tail(log);
    EXPECT_TRUE(game.ReadFile("save/Player Bo/profile") == saved) << "nothing saved is lost";
    EXPECT_FALSE(fs::exists(game.Folder() + "save/Player Bo/profile.tmp")) << "no half-written file left";
    ExpectNotice(game.Folder() + picture + ".png");
}

TEST(SaveFolderRun, AProfileThatCannotBeSavedInAReadOnlyFolderSaysWhyAndPlayGoesOn) {
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Bo");
    if (HasFatalFailure()) return;
    const std::string saved = game.ReadFile("save/Player Bo/profile");
    if (!MakeSavesReadOnly(game)) GTEST_SKIP() << "no setpriv to run the game as another user";
    std::string log;
    const int code = Play(game, "fe_save_not_written.txt", "save-readonly", &log);
    MakeSavesWritable(game);
    ExpectPlaysOn(game, log, code, saved, kReadOnlyCause, "no permission to write in the save folder (ACCESS_DENIED)",
                  "save_not_written");
}

TEST(SaveFolderRun, AProfileThatCannotBeSavedOnAFullDiskSaysWhyAndPlayGoesOn) {
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Bo");
    if (HasFatalFailure()) return;
    const std::string saved = game.ReadFile("save/Player Bo/profile");
    // The save folder on a file system with room for what it holds and
    // little more: the settings and the profile, not a second profile.
    const std::string saves = game.Folder() + "save";
    const std::string kept = game.Folder() + "save.kept";
    fs::rename(saves, kept);
    fs::create_directories(saves);
    if (mount("tmpfs", saves.c_str(), "tmpfs", 0, "size=300k,mode=0777") != 0) {
        fs::remove_all(saves);
        fs::rename(kept, saves);
        GTEST_SKIP() << "no small file system can be mounted here";
    }
    fs::copy(kept, saves, fs::copy_options::recursive);
    std::string log;
    const int code = Play(game, "fe_save_not_written.txt", "save-full", &log);
    ExpectPlaysOn(game, log, code, saved, "The disk is full.", "the disk is full (DEVICE_FULL)", "save_not_written");
    umount(saves.c_str());
}

// A best ghost lap and a replay that cannot be saved into a read-only
// folder: each notice names the cause and the log names the file; once the
// folder takes writes again (made so as the replay's notice shows), the
// replay's second save and the next change of game mode save both.
TEST(SaveFolderRun, AGhostLapAndAReplayThatCannotBeSavedSayWhyAndAreSavedOnceTheFolderTakesThem) {
#if defined(__SANITIZE_ADDRESS__)
    // A lap of a circuit and a race in the game: the normal build plays it;
    // under the sanitizers race:GhostFiles and race:ReplayFiles hold the
    // failed writes, the kept lap, its notice and its second try.
    GTEST_SKIP() << "played by the normal build";
#endif
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Bo");
    if (HasFatalFailure()) return;
    if (!MakeSavesReadOnly(game)) GTEST_SKIP() << "no setpriv to run the game as another user";
    const std::string path = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_save_ghost_replay.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=6", "VELKOR_SCRIPT=" + path, "VELKOR_SCREEN_TRACE=1",
                                    "VELKOR_AUTOPILOT=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-save-ghost-replay-" + std::to_string(getpid())},
                                   "stderr.txt"));
    // The folder takes writes again as soon as the replay's save has
    // failed (the script gives it a hundred and fifty steps more before it
    // saves again). The log is read on from where the last look stopped.
    bool madeWritable = false;
    std::string seen;
    std::ifstream growing(game.Folder() + "velkor.log", std::ios::binary);
    TestSupport::WaitUntil(
        [&] {
            if (!madeWritable) {
                if (!growing.is_open()) growing.open(game.Folder() + "velkor.log", std::ios::binary);
                char chunk[4096];
                while (growing.read(chunk, sizeof chunk) || growing.gcount() > 0) {
                    seen.append(chunk, size_t(growing.gcount()));
                }
                growing.clear();
                if (seen.find("\nReplay: saved \"") != std::string::npos) {
                    MakeSavesWritable(game);
                    madeWritable = true;
                }
            }
            return !game.Running();
        },
        TestSupport::kRunLimit, std::chrono::milliseconds(10));
    const int code = game.Wait(TestSupport::kEndLimit);
    if (!madeWritable) MakeSavesWritable(game);
    const std::string log = game.ReadFile("velkor.log");
    ASSERT_EQ(code, 0) << game.ReadFile("stderr.txt") << Tail(log);
    EXPECT_TRUE(madeWritable) << "the replay was never saved";
    EXPECT_NE(log.find("saved both"), std::string::npos) << Tail(log);
    // The ghost lap: its failure logged with the cause and told, then saved
    // at the next change of mode.
    const std::string ghost = "save(noassert)|Player Bo/ghost1";
    const size_t ghostFailed = log.find("Save: " + ghost + " could not be written: no permission to write in the "
                                        "save folder (ACCESS_DENIED)");
    EXPECT_NE(ghostFailed, std::string::npos) << Tail(log);
    EXPECT_NE(log.find("Alert: Your ghost lap could not be saved. The game keeps it and tries again later, until "
                       "you quit.\n" +
                       std::string(kReadOnlyCause)),
              std::string::npos)
        << Tail(log);
    EXPECT_GT(log.find("Ghost: " + ghost + " saved"), ghostFailed) << Tail(log);
    EXPECT_NE(log.find("Frontend: ghost lap loaded for Sierra Alta Ring"), std::string::npos) << "saved whole";
    // The replay: the same, then saved by its second try.
    const size_t replayFailed = log.find("could not be written: no permission to write in the save folder");
    EXPECT_NE(log.find("Save: replay(noassert)|Replay "), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("Alert: This replay could not be saved.\n" + std::string(kReadOnlyCause)), std::string::npos)
        << Tail(log);
    const size_t notSaved = log.find("\": no\n");
    EXPECT_NE(notSaved, std::string::npos) << Tail(log);
    EXPECT_GT(log.find("\": yes\n"), notSaved) << Tail(log);
    EXPECT_NE(replayFailed, std::string::npos);
    // Both on disk, whole: the ghost's pair, and the replay's folder with its.
    EXPECT_FALSE(game.ReadFile("save/Player Bo/ghost1").empty());
    EXPECT_FALSE(game.ReadFile("save/Player Bo/ghost1_").empty());
    i32 replays = 0;
    for (const auto& entry : fs::directory_iterator(game.Folder() + "save")) {
        if (entry.path().filename().string().rfind("Replay ", 0) != 0) continue;
        ++replays;
        EXPECT_GT(fs::file_size(entry.path() / "buffer"), 0u);
        EXPECT_GT(fs::file_size(entry.path() / "buffer_"), 0u);
    }
    EXPECT_EQ(replays, 1) << "one replay, saved by the second try; none left by the first";
    ExpectNotice(game.Folder() + "ghost_not_saved.png");
    ExpectNotice(game.Folder() + "replay_not_saved.png");
}

}  // namespace save_folder_run_test
