// A race drawn as a player sees it, recorded in the game and played back:
// the game headless in lockstep, player 1 ridden by the autopilot in the
// chase view, the verifier on (VELKOR_REPLAY_VERIFY=1), which logs a hash
// of the race's state after every step it records and every step it plays.
// Once the recording holds a keyframe beyond the first, the pause menu's
// replay plays it back from the start in the same process; every step
// played must hash as the step recorded, and every keyframe must match.
// The replay is then saved from the panel, and a new process watches it
// from the extras menu's saved replays: every step it plays must hash as
// the step recorded in the first. A second race draws only every third
// frame. The sanitizer build races fewer riders, and once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/game_process.h"

namespace replay_drawn_race_run_test {

// The race is paused past the recording's second keyframe (one lap keeps a
// keyframe every 300 frames with four riders, 240 with three), drawn all
// along.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRiders = 3;
constexpr int kPauseFrame = 270;
#else
constexpr int kRiders = 4;
constexpr int kPauseFrame = 330;
#endif

// The race steps the verifier logged: race frame -> state hash.
struct Trace {
    std::map<int, std::string> recorded, played;
    int keyframesMatched = 0;
    std::vector<std::string> differences;
};

Trace Read(const std::string& log) {
    Trace t;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        char kind[16] = {}, hash[32] = {};
        if (std::sscanf(line.c_str(), "Replay: %15s race frame %d state %31s", kind, &frame, hash) == 3) {
            (std::string(kind) == "recorded" ? t.recorded : t.played)[frame] = hash;
        } else if (line.rfind("Replay: keyframe at race frame ", 0) == 0) {
            ++t.keyframesMatched;
        } else if (line.rfind("Replay: the playback differs", 0) == 0 || line.find("did not read") != std::string::npos) {
            t.differences.push_back(line);
        }
    }
    return t;
}

std::string RecordingScript() {
    std::ostringstream s;
    s << "set track/aniso/opaque=none\nset track/aniso/masked=none\nset track/aniso/road=none\n"
         "set track/aniso/crowd=none\nset track/aniso/alpha=none\n"
         "await \"Race: phase 6\" 3000\n"
      << "await \"Replay: recorded race frame " << kPauseFrame << " \" " << kPauseFrame + 100 << "\n"
      << "press pad0 start\nawait \"1 PauseScreen Start\" 60\n"
         "press pad0 down\nwait 10\npress pad0 down\nwait 10\npress pad0 down\nwait 10\npress pad0 down\nwait 10\n"
         "press pad0 confirm\nawait \"1 ReplayScreen Start\" 60\n"
      << "await \"Replay: played race frame " << kPauseFrame - 10 << " \" " << kPauseFrame + 200 << "\n"
      << "wait 20\ngrab replayed\n"
         // Save: from stop, right over pause and play.
         "press pad0 right\nwait 6\npress pad0 right\nwait 6\npress pad0 right\nwait 6\npress pad0 confirm\n"
         "await \"3 SaveWarning Start\" 30\nawait \"Replay: saved\" 60\nwait 10\nquit\n";
    return s.str();
}

// The first step played that is not as recorded (-1: none), and how many
// were played.
int FirstDifference(const std::map<int, std::string>& recorded, const std::map<int, std::string>& played) {
    for (const auto& [frame, hash] : played) {
        const auto r = recorded.find(frame);
        if (r == recorded.end() || r->second != hash) return frame;
    }
    return -1;
}

// The saved replays' list from the extras menu, its one replay watched to
// its end.
const char* const kWatchScript =
    "set track/aniso/opaque=none\nset track/aniso/masked=none\nset track/aniso/road=none\n"
    "set track/aniso/crowd=none\nset track/aniso/alpha=none\n"
    "await \"Frontend: sign-on\" 300\nwait 40\n"
    // A guest (the line above the new profile), then extras, saved replays.
    "press pad0 up\nwait 12\npress pad0 confirm\nawait \"Frontend: resume 0\" 200\nwait 40\n"
    "press pad0 down\nwait 12\npress pad0 down\nwait 12\npress pad0 down\nwait 12\npress pad0 confirm\nwait 40\n"
    "press pad0 confirm\nawait \"Frontend: replay page of 2 \" 200\nwait 70\n"
    // The first row, a copy whose recording lost a bit: refused, deleted.
    "press pad0 confirm\nawait \"Frontend: replay refused: damaged\" 100\nwait 30\ngrab refused\n"
    "press pad0 confirm\nawait \"Frontend: replay page of 1 \" 200\nwait 70\n"
    "press pad0 confirm\nawait \"Frontend: start replay\" 200\n"
    "await \"Race: playing the saved replay back\" 1200\nawait \"Replay: played race frame 200 \" 600\n"
    "grab watched\nawait \"Replay: the recording ends\" 1200\nwait 10\n"
    // The cursor stands on stop: the frontend's list comes back.
    "press pad0 confirm\nawait \"Frontend: resume 6\" 600\nquit\n";

// One race recorded and played back, lockstep steps drawn one frame in
// `lockstep`; the saved replay's folder is copied into `keep` when given,
// and the steps recorded into `recorded`.
void RaceAndReplay(int lockstep, const std::string& keep = "", std::map<int, std::string>* recorded = nullptr) {
    SCOPED_TRACE("a frame drawn every " + std::to_string(lockstep) + " steps");
    TestSupport::GameProcess game;
    const std::string script = game.Folder() + "record.txt";
    std::ofstream(script) << RecordingScript();
    ASSERT_TRUE(game.StartInFolder(
        {"main/start_mode=game", "game/max_bikes=" + std::to_string(kRiders), "game/numlaps=1",
         "game/phase/umbrella_girls=0", "game/phase/spin_camera=0", "gamedata/player/0/cameratype=0"},
        {"VELKOR_LOCKSTEP=" + std::to_string(lockstep), "VELKOR_SCRIPT=" + script, "VELKOR_AUTOPILOT=1",
         "VELKOR_SCREEN_TRACE=1", "VELKOR_REPLAY_VERIFY=1",
         "VELKOR_INSTANCE_NAME=velkor-test-replay-drawn-" + std::to_string(getpid())},
        "stderr.txt"));
    const int exitCode = game.Wait(300);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << tail;

    const Trace t = Read(log);
    EXPECT_TRUE(t.differences.empty()) << t.differences.front();
    EXPECT_GE(t.keyframesMatched, 1) << "the recording's second keyframe was compared";
    ASSERT_GE(t.recorded.size(), size_t(kPauseFrame));
    ASSERT_GE(t.played.size(), size_t(kPauseFrame - 10));
    EXPECT_EQ(FirstDifference(t.recorded, t.played), -1) << "the first step played that is not as recorded";
    EXPECT_NE(log.find("Replay: saved \""), std::string::npos) << tail;
    // The recording's room is shared out over the placed objects too.
    const size_t interval = log.find("Replay: a keyframe every ");
    ASSERT_NE(interval, std::string::npos);
    int frames = 0, laps = 0, placed = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + interval, "Replay: a keyframe every %d frames: %d laps, %d placed objects",
                          &frames, &laps, &placed),
              3)
        << log.substr(interval, 160);
    EXPECT_GT(placed, 0) << "the circuit's cones, barrels and boards";
    if (recorded) *recorded = t.recorded;
    if (!keep.empty()) {
        namespace fs = std::filesystem;
        fs::create_directories(keep);
        fs::copy(game.Folder() + "save", keep, fs::copy_options::recursive);
    }
}

// The replay saved in `saved` watched in a new process, after a damaged
// copy of it listed before it was refused and left the list.
void WatchSaved(const std::string& saved, const std::map<int, std::string>& recorded) {
    namespace fs = std::filesystem;
    TestSupport::GameProcess game;
    const fs::path save = game.Folder() + "save";
    fs::create_directories(save);
    fs::path copied;
    for (const auto& entry : fs::directory_iterator(saved)) {
        if (entry.path().filename().string().rfind("Replay ", 0) != 0) continue;
        copied = save / entry.path().filename();
        fs::copy(entry.path(), copied, fs::copy_options::recursive);
    }
    ASSERT_FALSE(copied.empty());
    // The damaged copy: a bit of its recording flipped, listed first.
    const fs::path damaged = save / "Replay damaged";
    fs::copy(copied, damaged, fs::copy_options::recursive);
    {
        std::fstream data(damaged / "buffer_", std::ios::in | std::ios::out | std::ios::binary);
        data.seekg(2000);
        const char c = char(data.get());
        data.seekp(2000);
        data.put(char(c ^ 0x08));
    }
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(damaged, now - std::chrono::hours(2));
    fs::last_write_time(copied, now - std::chrono::hours(1));
    const std::string script = game.Folder() + "watch.txt";
    std::ofstream(script) << kWatchScript;
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=1", "VELKOR_SCRIPT=" + script, "VELKOR_REPLAY_VERIFY=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-replay-watch-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exitCode = game.Wait(300);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << tail;
    EXPECT_NE(log.find("Frontend: replay \"damaged\" deleted: damaged"), std::string::npos) << tail;
    EXPECT_FALSE(fs::exists(damaged));
    EXPECT_TRUE(fs::exists(copied));
    {
        const fs::path kept = fs::path(VELKOR_BINARY_DIR) / "replay_drawn_race";
        fs::create_directories(kept);
        std::error_code ec;
        for (const char* picture : {"refused.png", "watched.png"})
            fs::copy_file(game.Folder() + picture, kept / picture, fs::copy_options::overwrite_existing, ec);
    }
    const Trace t = Read(log);
    EXPECT_TRUE(t.differences.empty()) << t.differences.front();
    EXPECT_GE(t.keyframesMatched, 1);
    ASSERT_GE(t.played.size(), size_t(kPauseFrame - 10));
    EXPECT_EQ(FirstDifference(recorded, t.played), -1) << "the first step played that is not as recorded";
}

TEST(ReplayDrawnRace, PlaysBackEveryStepAsRecordedWhateverWasDrawn) {
    char folder[] = "/tmp/velkor-replay-kept-XXXXXX";
    const std::string kept = std::string(mkdtemp(folder)) + "/";
    std::map<int, std::string> recorded;
    RaceAndReplay(1, kept, &recorded);
    WatchSaved(kept, recorded);
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer build leaves out the second race: the same paths, drawn
    // less often.
    RaceAndReplay(3);
#endif
}

}  // namespace replay_drawn_race_run_test
