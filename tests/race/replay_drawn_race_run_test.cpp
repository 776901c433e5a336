// A race drawn as a player sees it, recorded in the game and played back:
// the game headless in lockstep, player 1 ridden by the autopilot in the
// chase view, the verifier on (VELKOR_REPLAY_VERIFY=1), which logs a hash
// of the race's state after every step it records and every step it plays.
// The replay is played back in the same process, where every step played
// must hash as the step recorded and every keyframe must match; it is then
// saved from the panel, and a new process watches it from the extras
// menu's saved replays: every step it plays must hash as the step recorded
// in the first. A second race draws only every third frame.
//
// Two races: a short one of four riders (three under the sanitizers)
// paused past the recording's second keyframe and played back from the
// pause menu; and the full one, twenty riders over three laps with every
// start phase on the shortest circuit at the lowest detail, ridden to the
// flag and played back whole after the race. The full one takes minutes:
// its suite carries the ctest label "long", which ./test.sh leaves out
// (docs/race.md, "Replays and ghosts").
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/checksum_stream.h"
#include "core/files/save_pair.h"
#include "tests/support/game_process.h"
#include "tests/support/text_contrast.h"
#include "tests/support/wait_limits.h"

namespace replay_drawn_race_run_test {

// A race to record and play back.
struct Race {
    const char* name;
    int riders;
    int laps;
    // Ridden to the flag and played back after the race; else paused past
    // the recording's second keyframe (pauseFrame) and played back from the
    // pause menu.
    bool toTheFlag;
    int pauseFrame;
    // The settings beyond the riders and laps, for both processes.
    std::vector<std::string> settings;
    // The most steps an await of the race or of its playback waits.
    int steps;
};

// The short race is paused past the recording's second keyframe (one lap
// keeps a keyframe every 300 frames with four riders, 240 with three),
// drawn all along, without the grid's figures and spin.
#if defined(__SANITIZE_ADDRESS__)
const Race kShort = {"short", 3, 1, false, 270, {"game/phase/umbrella_girls=0", "game/phase/spin_camera=0"}, 0};
#else
const Race kShort = {"short", 4, 1, false, 330, {"game/phase/umbrella_girls=0", "game/phase/spin_camera=0"}, 0};
#endif

// The full race as cheaply as the game draws it: the shortest circuit and
// the launcher's lowest detail.
const Race kFull = {"full",
                    20,
                    3,
                    true,
                    0,
                    {"game/track=circuit03_2002", "game/weather=sunny",
                     "display/texture/mipfilter=point", "display/texture/minfilter=linear",
                     "display/texture/magfilter=linear", "sun/on=false", "display/reflection/draw=false",
                     "watertrail/on=false", "display/droplets/draw=false", "display/detail_blur/on=false",
                     "track/draw_dist=33", "lod/track_bias=0", "lod/bike_bias=0", "lod/rider_bias=0",
                     "lod/shadow_bias=0", "particles/density=0", "skids/density=0"},
                    40000};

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

const char* const kNoAnisotropy =
    "set track/aniso/opaque=none\nset track/aniso/masked=none\nset track/aniso/road=none\n"
    "set track/aniso/crowd=none\nset track/aniso/alpha=none\n";

// Save: from stop, right over pause and play.
const char* const kSave =
    "press pad0 right\nwait 6\npress pad0 right\nwait 6\npress pad0 right\nwait 6\npress pad0 confirm\n"
    "await \"3 SaveWarning Start\" 30\nawait \"Replay: saved\" 60\n";

std::string RecordingScript(const Race& race) {
    std::ostringstream s;
    s << kNoAnisotropy;
    if (race.toTheFlag) {
        // The results once the player has finished (a grab is the frame
        // drawn after its step, so the press waits a step: in the grab's
        // own step it would already have closed the results); confirm
        // shows the race's replay after the race, which is saved at once
        // and played to the recording's end.
        s << "await \"Race: phase 6\" 6000\n"
          << "await \"1 RaceResults Start\" " << race.steps << "\n"
          << "wait 30\ngrab results\nwait 1\npress pad0 confirm\nawait \"1 ReplayScreen Start\" 60\nwait 20\n"
          << kSave
          // The save paused the playback and put the cursor on stop: play,
          // two to the right, once the warning has gone.
          << "await \"3 SaveWarning Exit\" 400\nwait 10\npress pad0 right\nwait 6\npress pad0 right\nwait 6\n"
             "press pad0 confirm\nawait \"Replay: the recording ends\" "
          << race.steps << "\nwait 10\ngrab replayed\nquit\n";
        return s.str();
    }
    s << "await \"Race: phase 6\" 3000\n"
      << "await \"Replay: recorded race frame " << race.pauseFrame << " \" " << race.pauseFrame + 100 << "\n"
      << "press pad0 start\nawait \"1 PauseScreen Start\" 60\n"
         "press pad0 down\nwait 10\npress pad0 down\nwait 10\npress pad0 down\nwait 10\npress pad0 down\nwait 10\n"
         "press pad0 confirm\nawait \"1 ReplayScreen Start\" 60\n"
      << "await \"Replay: played race frame " << race.pauseFrame - 10 << " \" " << race.pauseFrame + 200 << "\n"
      << "wait 20\ngrab replayed\n"
      << kSave << "wait 10\nquit\n";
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

// The keyframe interval the race logged at its start (0: not found).
int KeyframeInterval(const std::string& log) {
    const size_t at = log.find("Replay: a keyframe every ");
    if (at == std::string::npos) return 0;
    int frames = 0;
    return std::sscanf(log.c_str() + at, "Replay: a keyframe every %d frames", &frames) == 1 ? frames : 0;
}

// The playback compared every keyframe of the recording past its first and
// played every step recorded from there.
void ExpectWholePlayback(const Trace& t, const std::map<int, std::string>& recorded, int interval) {
    ASSERT_FALSE(recorded.empty());
    ASSERT_GT(interval, 0);
    const int first = recorded.begin()->first, last = recorded.rbegin()->first;
    EXPECT_GE(t.keyframesMatched, (last - first) / interval - 1) << "keyframes compared";
    ASSERT_FALSE(t.played.empty());
    EXPECT_LE(t.played.begin()->first, first + 1);
    EXPECT_GE(t.played.rbegin()->first, last - 1) << "the playback reached the recording's end";
    EXPECT_GE(t.played.size() + 2, recorded.size());
}

std::vector<std::string> Settings(const Race& race, std::vector<std::string> first) {
    first.insert(first.end(), race.settings.begin(), race.settings.end());
    return first;
}

// One race recorded and played back, lockstep steps drawn one frame in
// `lockstep`; the saved replay's folder is copied into `keep` when given,
// and the steps recorded into `recorded`.
void RaceAndReplay(const Race& race, int lockstep, const std::string& keep = "",
                   std::map<int, std::string>* recorded = nullptr) {
    SCOPED_TRACE(std::string(race.name) + " race, a frame drawn every " + std::to_string(lockstep) + " steps");
    TestSupport::GameProcess game;
    const std::string script = game.Folder() + "record.txt";
    std::ofstream(script) << RecordingScript(race);
    ASSERT_TRUE(game.StartInFolder(
        Settings(race, {"main/start_mode=game", "game/max_bikes=" + std::to_string(race.riders),
                        "game/numlaps=" + std::to_string(race.laps), "gamedata/player/0/cameratype=0"}),
        {"VELKOR_LOCKSTEP=" + std::to_string(lockstep), "VELKOR_SCRIPT=" + script, "VELKOR_AUTOPILOT=1",
         "VELKOR_SCREEN_TRACE=1", "VELKOR_REPLAY_VERIFY=1", "VELKOR_GRAB_NOTES=1",
         "VELKOR_INSTANCE_NAME=velkor-test-replay-drawn-" + std::to_string(getpid())},
        "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << tail;

    const Trace t = Read(log);
    EXPECT_TRUE(t.differences.empty()) << t.differences.front();
    EXPECT_GE(t.keyframesMatched, 1) << "the recording's second keyframe was compared";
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
    EXPECT_EQ(laps, race.laps);
    EXPECT_GT(placed, 0) << "the circuit's cones, barrels and boards";
    if (race.toTheFlag) {
        // Every start phase ran (the grid's figures, the spin, the lights),
        // the results came, and the replay after the race played the
        // whole recording.
        for (int phase = 3; phase <= 6; ++phase) {
            EXPECT_NE(log.find("Race: phase " + std::to_string(phase)), std::string::npos) << phase;
        }
        EXPECT_NE(log.find("Results: 1 "), std::string::npos) << tail;
        // The results the player saw list the player by name.
        const size_t mark = log.find(" (player)\n");
        ASSERT_NE(mark, std::string::npos) << tail;
        const size_t start = log.rfind("Results: ", mark);
        ASSERT_NE(start, std::string::npos);
        const std::string row = log.substr(start, mark - start);
        const std::string player = row.substr(row.find(' ', std::string("Results: ").size()) + 1);
        const std::vector<TestSupport::TextNote> notes = TestSupport::ReadTextNotes(game.Folder() + "results.txt");
        EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                                [&](const TestSupport::TextNote& n) { return n.text == player && n.a >= 128; }))
            << "the results picture shows no row of " << player;
        ASSERT_NO_FATAL_FAILURE(ExpectWholePlayback(t, t.recorded, frames));
    } else {
        ASSERT_GE(t.recorded.size(), size_t(race.pauseFrame));
        ASSERT_GE(t.played.size(), size_t(race.pauseFrame - 10));
    }
    if (recorded) *recorded = t.recorded;
    if (!keep.empty()) {
        namespace fs = std::filesystem;
        fs::create_directories(keep);
        fs::copy(game.Folder() + "save", keep, fs::copy_options::recursive);
        std::error_code ec;
        for (const char* picture : {"results.png", "replayed.png", "velkor.log"})
            fs::copy_file(game.Folder() + picture, keep + picture, fs::copy_options::overwrite_existing, ec);
    }
}

// The saved replays' list from the extras menu, its first replay watched
// to its end; with refusedFirst, three copies of it listed before it are
// chosen first: one whose recording lost a bit and one whose header lost
// its checksum (both refused as damaged and deleted), then one whole but
// with a bike record the game does not take (refused, kept).
std::string WatchScript(const Race& race, bool refusedFirst) {
    std::ostringstream s;
    s << kNoAnisotropy << "await \"Frontend: sign-on\" 300\nwait 40\n"
      // A guest (the line above the new profile), then extras, saved
      // replays.
      << "press pad0 up\nwait 12\npress pad0 confirm\nawait \"Frontend: resume 0\" 200\nwait 40\n"
         "press pad0 down\nwait 12\npress pad0 down\nwait 12\npress pad0 down\nwait 12\npress pad0 confirm\nwait 40\n"
      << "press pad0 confirm\nawait \"Frontend: replay page of " << (refusedFirst ? 4 : 1) << " \" 200\nwait 70\n";
    if (refusedFirst) {
        // The first row each time: the damaged two leave the list, the
        // third stays on it; then the replay below it.
        s << "press pad0 confirm\nawait \"Frontend: replay refused: damaged\" 100\nwait 30\ngrab refused\n"
             "press pad0 confirm\nawait \"Frontend: replay page of 3 \" 200\nwait 70\n"
             "press pad0 confirm\nawait \"Frontend: replay refused: damaged\" 100\nwait 30\n"
             "press pad0 confirm\nawait \"Frontend: replay page of 2 \" 200\nwait 70\n"
             "press pad0 confirm\nawait \"Frontend: replay refused: unplayable\" 100\nwait 30\ngrab kept\n"
             "press pad0 confirm\nwait 40\npress pad0 down\nwait 20\n";
    }
    const int steps = race.steps ? race.steps : 1200;
    s << "press pad0 confirm\nawait \"Frontend: start replay\" 200\n"
         "await \"Race: playing the saved replay back\" 1200\nawait \"Replay: played race frame 200 \" 600\n"
      << "grab watched\nawait \"Replay: the recording ends\" " << steps << "\nwait 10\n"
      // The cursor stands on stop: the frontend's list comes back.
      << "press pad0 confirm\nawait \"Frontend: resume 6\" 600\nquit\n";
    return s.str();
}

// Changes a byte of a file at `at` (from the end when negative) by `bits`.
void FlipByte(const std::filesystem::path& file, long at, char bits) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    if (at < 0) {
        f.seekg(0, std::ios::end);
        at += long(f.tellg());
    }
    f.seekg(at);
    const char c = char(f.get());
    f.seekp(at);
    f.put(char(c ^ bits));
}

// The replay saved in `saved` watched in a new process; for the short race
// after three copies of it listed before it were refused: two damaged,
// which left the list and the disk, and one whole that the game does not
// take, kept.
void WatchSaved(const Race& race, const std::string& saved, const std::map<int, std::string>& recorded,
                const std::string& pictures) {
    namespace fs = std::filesystem;
    SCOPED_TRACE(std::string(race.name) + " race watched in a new process");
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
    const bool refusedFirst = !race.toTheFlag;
    const fs::path damaged = save / "Replay damaged", broken = save / "Replay broken",
                   unplayable = save / "Replay unplayable";
    std::string unplayableHeader;
    if (refusedFirst) {
        // Listed first, oldest first: a bit of the recording flipped; a
        // byte of the header's block (not its checksum); bike 0's first
        // logo element of a kind no logo draws, the header's checksum and
        // the data file's mark of its header made right.
        fs::copy(copied, damaged, fs::copy_options::recursive);
        FlipByte(damaged / "buffer_", 2000, 0x08);
        fs::copy(copied, broken, fs::copy_options::recursive);
        FlipByte(broken / "buffer", 100, 0x01);
        fs::copy(copied, unplayable, fs::copy_options::recursive);
        {
            std::ifstream in(unplayable / "buffer", std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The file: version (2 bytes), size (4), the block, the checksum.
            const size_t logo = 6 + 32 + 276;
            ASSERT_GT(bytes.size(), logo + 4);
            bytes[logo] = 9;
            const u32 sum = Checksum::Of(bytes.data(), bytes.size() - 4);
            for (int b = 0; b < 4; ++b) bytes[bytes.size() - 4 + size_t(b)] = char(u8(sum >> (8 * b)));
            std::ofstream(unplayable / "buffer", std::ios::binary | std::ios::trunc) << bytes;
            unplayableHeader = bytes;
            // The data file ends with "PAIR" and its header's tag.
            const u64 tag = SavePair::HeaderTag(u16(u8(bytes[0]) | u8(bytes[1]) << 8), bytes.data() + 6,
                                                u32(bytes.size() - 10));
            std::fstream data(unplayable / "buffer_", std::ios::in | std::ios::out | std::ios::binary);
            data.seekp(-8, std::ios::end);
            for (int b = 0; b < 8; ++b) data.put(char(u8(tag >> (8 * b))));
        }
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(damaged, now - std::chrono::hours(4));
        fs::last_write_time(broken, now - std::chrono::hours(3));
        fs::last_write_time(unplayable, now - std::chrono::hours(2));
        fs::last_write_time(copied, now - std::chrono::hours(1));
    }
    const std::string script = game.Folder() + "watch.txt";
    std::ofstream(script) << WatchScript(race, refusedFirst);
    std::vector<std::string> settings = {"main/start_mode=frontend"};
    if (race.toTheFlag) settings = Settings(race, settings);
    ASSERT_TRUE(game.StartInFolder(settings,
                                   {"VELKOR_LOCKSTEP=1", "VELKOR_SCRIPT=" + script, "VELKOR_REPLAY_VERIFY=1",
                                    "VELKOR_GRAB_NOTES=1",
                                    "VELKOR_INSTANCE_NAME=velkor-test-replay-watch-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << tail;
    if (refusedFirst) {
        EXPECT_NE(log.find("Frontend: replay \"damaged\" deleted: damaged"), std::string::npos) << tail;
        EXPECT_NE(log.find("Frontend: replay \"broken\" deleted: damaged"), std::string::npos) << tail;
        EXPECT_FALSE(fs::exists(damaged));
        EXPECT_FALSE(fs::exists(broken));
        EXPECT_NE(log.find("Replay: the replay is refused (unplayable): a bike record is not one the game can take"),
                  std::string::npos)
            << tail;
        EXPECT_EQ(log.find("Frontend: replay \"unplayable\" deleted"), std::string::npos) << tail;
        std::ifstream in(unplayable / "buffer", std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), unplayableHeader)
            << "the refused replay is on the disk as it was";
        EXPECT_TRUE(fs::exists(unplayable / "buffer_"));
        // What the player read: the message of each, drawn.
        for (const auto& [notes, said] : {std::pair<std::string, std::string>{"refused.txt", "is damaged"},
                                          {"kept.txt", "could not be played"}}) {
            const std::vector<TestSupport::TextNote> lines = TestSupport::ReadTextNotes(game.Folder() + notes);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const TestSupport::TextNote& n) {
                return n.text.find(said) != std::string::npos && n.a >= 128;
            })) << notes << " holds no line with \"" << said << "\"";
        }
    }
    EXPECT_TRUE(fs::exists(copied));
    {
        fs::create_directories(pictures);
        std::error_code ec;
        for (const char* picture : {"refused.png", "kept.png", "watched.png"})
            fs::copy_file(game.Folder() + picture, fs::path(pictures) / picture, fs::copy_options::overwrite_existing,
                          ec);
    }
    const Trace t = Read(log);
    EXPECT_TRUE(t.differences.empty()) << t.differences.front();
    EXPECT_GE(t.keyframesMatched, 1);
    EXPECT_EQ(FirstDifference(recorded, t.played), -1) << "the first step played that is not as recorded";
    if (race.toTheFlag) {
        ASSERT_NO_FATAL_FAILURE(ExpectWholePlayback(t, recorded, KeyframeInterval(log)));
    } else {
        ASSERT_GE(t.played.size(), size_t(race.pauseFrame - 10));
    }
}

// The race drawn every frame, played back in its process and in a new one
// from the saved file; then, when `again`, drawn every third frame and
// played back in its process. `pictures` (under the build folder) keeps the pictures grabbed.
void RaceTwice(const Race& race, bool again, const std::string& pictures) {
    char folder[] = "/tmp/velkor-replay-kept-XXXXXX";
    const std::string kept = std::string(mkdtemp(folder)) + "/";
    std::map<int, std::string> recorded;
    RaceAndReplay(race, 1, kept, &recorded);
    const std::string keptPictures = std::string(VELKOR_BINARY_DIR) + "/" + pictures;
    {
        std::error_code ec;
        std::filesystem::create_directories(keptPictures, ec);
        for (const char* picture : {"results.png", "replayed.png", "velkor.log"})
            std::filesystem::copy_file(kept + picture, keptPictures + "/" + picture,
                                       std::filesystem::copy_options::overwrite_existing, ec);
    }
    if (!::testing::Test::HasFatalFailure()) WatchSaved(race, kept, recorded, keptPictures);
    std::error_code ec;
    std::filesystem::remove_all(kept, ec);
    if (again) RaceAndReplay(race, 3);
}

TEST(ReplayDrawnRace, PlaysBackEveryStepAsRecordedWhateverWasDrawn) {
    // The sanitizer build leaves out the second race: the same paths, drawn
    // less often.
#if defined(__SANITIZE_ADDRESS__)
    RaceTwice(kShort, false, "replay_drawn_race");
#else
    RaceTwice(kShort, true, "replay_drawn_race");
#endif
}

TEST(ReplayDrawnFullRace, TwentyRidersThreeLapsPlayBackEveryStepAsRecorded) {
    RaceTwice(kFull, true, "replay_drawn_full_race");
}

}  // namespace replay_drawn_race_run_test
