// The race program's replays: a race's recording played back in the same
// run matches it keyframe by keyframe, a nudge is found at the next
// keyframe, a player's race drawn at some steps plays back as recorded and
// leaves the player's settings and the race as they were, a saved replay
// played in a second run races the same race frames as the recording and
// its television cameras show the bike they follow, and a ghost rides the
// lap it holds again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/tools/racesim_fixture.h"

namespace {

using racesim_fixture::RaceSimRun;

// The digest lines by race frame (the step column left out).
std::map<int, std::string> ByFrame(const std::string& text) {
    std::map<int, std::string> lines;
    std::istringstream in(text);
    int step = 0, frame = 0, phase = 0;
    std::string hash;
    while (in >> step >> frame >> phase >> hash) lines[frame] = std::to_string(phase) + " " + hash;
    return lines;
}

TEST_F(RaceSimRun, APlaybackMatchesItsRecordingAndFindsANudge) {
    const std::vector<std::string> race = {"--bikes", "1", "--max-steps", "900", "--record", "--verify-playback"};
    const auto played = Race(race);
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("final state matched"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("keyframes matched"), std::string::npos);

    std::vector<std::string> nudged = race;
    nudged.insert(nudged.end(), {"--perturb-step", "200"});
    const auto found = Race(nudged, "nudged.txt");
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.out.find("playback differs at step"), std::string::npos) << found.out;
}

// A player's race filmed by the director and drawn at two of its steps,
// recorded, then played back as the pause menu's replay plays it, the race
// kept to go on after it: every keyframe and the state at the end match
// (the player's last keyframe too, after the player finished), the
// playback starts and ends with the camera switches the director had on
// turned off, the player's best lap setting is the race's and the playback
// writes none, the placed objects share out the recording's room, and once
// stopped the race stands as it stood.
TEST_F(RaceSimRun, APlayersDrawnRacePlaysBackAsRecordedAndKeepsThePlayersBestLap) {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> args = {"--bikes", "2", "--max-steps", "600"};
#else
    std::vector<std::string> args = {"--bikes", "4", "--laps", "1"};
#endif
    args.insert(args.end(), {"--players", "1", "--director", "--record", "--verify-playback", "--grab",
                             "200:" + folder_ + "a.png", "--grab", "500:" + folder_ + "b.png"});
    const auto run = Race(args);
    EXPECT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    EXPECT_NE(run.out.find("wrote " + folder_ + "a.png"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("wrote " + folder_ + "b.png"), std::string::npos);
    EXPECT_NE(run.out.find("final state matched"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("camera switches before the playback: camera 1 bike 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("camera switches as the playback starts: camera 0 bike 0 bike camera 0"),
              std::string::npos);
    EXPECT_NE(run.out.find("camera switches after the playback: camera 0 bike 0 bike camera 0"), std::string::npos);
    EXPECT_NE(run.out.find("the race stands as it stood after the playback"), std::string::npos) << run.out;
    int interval = 0, placed = 0;
    const size_t recorded = run.out.find("a keyframe every ");
    ASSERT_NE(recorded, std::string::npos);
    ASSERT_EQ(std::sscanf(run.out.c_str() + recorded, "a keyframe every %d frames (%d placed objects)", &interval,
                          &placed),
              2);
    EXPECT_GT(placed, 0) << "the circuit's cones, barrels and boards";
    const size_t kept = run.out.find("player 0's best lap setting ");
    ASSERT_NE(kept, std::string::npos) << run.out;
    int best = 0;
    char verdict[16] = {};
    ASSERT_EQ(std::sscanf(run.out.c_str() + kept, "player 0's best lap setting %d, %15s", &best, verdict), 2);
    EXPECT_STREQ(verdict, "kept") << run.out.substr(kept, 120);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(best, 0) << "the lap the player rode";
#endif
}

// The save folder does not exist yet: saving makes it.
TEST_F(RaceSimRun, ASavedReplayRacesTheSameFramesInAnotherRun) {
    const std::string saves = folder_ + "new/replays";
    const auto saved = Race({"--bikes", "1", "--max-steps", "700", "--save-replay", "test lap", "--save-dir", saves,
                             "--digest", folder_ + "a.txt"});
    ASSERT_EQ(saved.status, 0) << saved.out;
    EXPECT_NE(saved.out.find("saved replay \"test lap\""), std::string::npos) << saved.out;
    const auto listed = Race({"--list-replays", "--save-dir", saves}, "list.txt");
    EXPECT_NE(listed.out.find("test lap"), std::string::npos) << listed.out;

    const auto played = Race({"--play-replay", "test lap", "--save-dir", saves, "--camera", "5", "--digest",
                              folder_ + "b.txt"},
                             "played.txt");
    ASSERT_EQ(played.status, 0) << played.out;
    const auto a = ByFrame(Read(folder_ + "a.txt"));
    const auto b = ByFrame(Read(folder_ + "b.txt"));
    ASSERT_GT(b.size(), 500u);
    int compared = 0;
    for (const auto& [frame, line] : b) {
        const auto it = a.find(frame);
        if (it == a.end() || frame < 0) continue;
        EXPECT_EQ(line, it->second) << "race frame " << frame;
        if (line != it->second) break;
        ++compared;
    }
    EXPECT_GT(compared, 500);
}

// A saved replay watched as the game shows it, on the playback's first
// camera, the second trackside set, from its start on: at every picture the
// bike it follows is large enough to be seen as a bike, and the box the
// race program finds for it on the screen holds the bike's colours, not
// the grass and road about it.
TEST_F(RaceSimRun, AWatchedReplaysTelevisionCamerasShowTheBikeItFollows) {
    const std::string saves = folder_ + "replays";
#if defined(__SANITIZE_ADDRESS__)
    const std::vector<int> steps = {100, 300};
    const std::string length = "400";
#else
    const std::vector<int> steps = {100, 300, 500, 700, 900};
    const std::string length = "1000";
#endif
    const auto saved =
        Race({"--bikes", "4", "--max-steps", length, "--save-replay", "tv", "--save-dir", saves}, "saved.txt");
    ASSERT_EQ(saved.status, 0) << saved.out;
    std::vector<std::string> args = {"--play-replay", "tv", "--save-dir", saves};
    for (int step : steps) args.insert(args.end(), {"--grab", std::to_string(step) + ":" + folder_ + "tv" +
                                                                  std::to_string(step) + ".png"});
    const auto played = Race(args, "played.txt");
    ASSERT_EQ(played.status, 0) << played.out << Read(folder_ + "err.txt");
    const std::string kept = std::string(VELKOR_BINARY_DIR) + "/replay_tv_cameras/";
    std::filesystem::create_directories(kept);
    for (int step : steps) {
        SCOPED_TRACE(step);
        const std::string png = folder_ + "tv" + std::to_string(step) + ".png";
        const size_t at = played.out.find(png + ": framed bike ");
        ASSERT_NE(at, std::string::npos) << played.out;
        int bike = 0, kind = 0, w = 0, h = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_EQ(std::sscanf(played.out.c_str() + at + png.size(),
                              ": framed bike %d in camera kind %d: %d x %d px at (%d,%d)-(%d,%d)", &bike, &kind, &w,
                              &h, &x0, &y0, &x1, &y1),
                  8)
            << played.out.substr(at, 160);
        EXPECT_TRUE(kind == 9 || kind == 6) << "a trackside camera: " << kind;
        // A bike and rider seen from the side, the front or behind: at least
        // a twelfth of the picture's height in its larger extent (from the
        // far end of a camera's stretch it used to be a few pixels).
        EXPECT_GE(std::max(w, h), 40) << played.out.substr(at, 160);
        TestSupport::PngPicture p;
        ASSERT_TRUE(TestSupport::ReadPng(png, &p));
        std::error_code ec;
        std::filesystem::copy_file(png, kept + "tv" + std::to_string(step) + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        // The box's pixels: the bike and rider's bright paint and dark
        // tyres, not only grass and road.
        int inside = 0, bikeLike = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, int(p.height)); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, int(p.width)); ++x, ++inside) {
                const u8* c = p.At(u32(x), u32(y));
                const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
                const bool grass = c[1] > c[0] + 30 && c[1] > c[2] + 30;
                const bool road = hi - lo < 40 && lo > 25 && hi < 160;
                bikeLike += !grass && !road ? 1 : 0;
            }
        }
        ASSERT_GT(inside, 0) << "the box on the screen";
        EXPECT_GT(bikeLike, inside / 5) << bikeLike << " of " << inside;
    }
}

}  // namespace

namespace {

// The main-loop steps printed after "key" on each line that has it.
std::vector<int> MainLoopSteps(const std::string& out, const std::string& key) {
    std::vector<int> steps;
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
        steps.push_back(std::atoi(out.c_str() + at + key.size()));
    }
    return steps;
}

// A player's ghost race: the ghost rides the lap it holds again as it was
// ridden, step for step from the lap's first frame on, its bike built as
// the bike whose lap it is: the first lap, from the standing start (kept as
// the ghost, and ridden again through the second lap), and the second, a
// flying lap (ridden again through the third, stopped before its end).
TEST_F(RaceSimRun, AGhostRidesTheLapItHoldsAgain) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "three laps: the ghost's set-up runs in AGhostRaceSoundsItsLapCues";
#endif
    const auto run = Race({"--ghost", "--bikes", "3", "--players", "1", "--laps", "3", "--seed", "2", "--max-steps",
                           "14200"});
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    for (const char* lap : {"ghost lap 1 ", "ghost lap 2 "}) {
        const size_t at = run.out.find(lap);
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_NE(run.out.substr(at, run.out.find('\n', at) - at).find("replaces the ghost, cue 43"), std::string::npos)
            << run.out.substr(at, 100);
    }
    const size_t at = run.out.find("ghost replays: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    int compared = 0;
    double worst = 0;
    ASSERT_EQ(std::sscanf(run.out.c_str() + at, "ghost replays: %d steps compared, at most %lf m", &compared, &worst),
              2);
    EXPECT_GT(compared, 9000) << run.out.substr(at, 120);
    EXPECT_LT(worst, 0.01) << run.out.substr(at, 120);
    // Each replay rode on the player's lap, lap count and all, from its
    // first keyframe on (the race order and the lap limits read them).
    EXPECT_NE(run.out.find("ghost replays begun on the first bike's lap: 2 of 2"), std::string::npos) << run.out;
}

// A practice shows every second bike: the others, left out of the race's
// update, are held where they stood rather than fall through the track
// (as the bikes of a silent network machine are).
TEST_F(RaceSimRun, BikesLeftOutOfAPracticeHoldTheirPlace) {
    const auto run = Race({"--mode", "gp_practice", "--bikes", "6", "--visible", "3", "--max-steps", "600"});
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    for (int bike : {1, 3, 5}) {
        const std::string key = "left-out bike " + std::to_string(bike) + " stands ";
        const size_t at = run.out.find(key);
        ASSERT_NE(at, std::string::npos) << run.out;
        const double above = std::atof(run.out.c_str() + at + key.size());
        EXPECT_GT(above, -0.5) << key;
        EXPECT_LT(above, 3.0) << key;
    }
}

// Music, the bikes and the tannoy silenced: each ghost lap's cue (42 when
// the ghost is kept, 43 for a new one) is heard at the step it was played.
TEST_F(RaceSimRun, AGhostRaceSoundsItsLapCues) {
    const std::string wav = folder_ + "ghost.wav";
    std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim",
                                     "--ghost", "--bikes", "3", "--laps", "2", "--max-steps", "10000",
                                     "--set", "sound/stream/enable=off", "--set", "sound/bike/EnableEngine=0",
                                     "--set", "sound/bike/EnableWind=0", "--set", "sound/bike/EnableRumble=0",
                                     "--set", "sound/bike/EnableSkid=0", "--set", "sound/crowd/min_tannoy_volume=0"};
    argv.insert(argv.end(), std::begin(racesim_fixture::kCrowdSilenced), std::end(racesim_fixture::kCrowdSilenced));
    TestSupport::ChildProcess child;
    ASSERT_TRUE(child.Start(argv, TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=wav:" + wav}),
                            folder_ + "out.txt", folder_ + "err.txt"));
    ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << Read(folder_ + "err.txt");
    const std::string out = Read(folder_ + "out.txt");
    EXPECT_NE(out.find("ghost lap 1 at main-loop step"), std::string::npos) << out;
    EXPECT_NE(out.find("replaces the ghost, cue 43"), std::string::npos) << out;
    const std::vector<int> ends = MainLoopSteps(out, "ended at main-loop step ");
    ASSERT_EQ(ends.size(), 1u);
    // The ghost bikes, between their laps or never given one, held where
    // they stood: on the track, not fallen through it.
    for (int bike : {1, 2}) {
        const std::string key = "ghost bike " + std::to_string(bike) + " stands ";
        const size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << out;
        const double above = std::atof(out.c_str() + at + key.size());
        EXPECT_GT(above, -0.5) << key;
        EXPECT_LT(above, 3.0) << key;
    }
    std::vector<int> lapSteps;
    for (size_t at = out.find("at main-loop step "); at != std::string::npos;
         at = out.find("at main-loop step ", at + 1)) {
        lapSteps.push_back(std::atoi(out.c_str() + at + 18));
    }
    lapSteps.pop_back();  // the end's
    ASSERT_FALSE(lapSteps.empty());
    const std::string bytes = Read(wav);
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    constexpr size_t kStepBytes = 735 * 4;  // a step of 16-bit stereo at 44.1 kHz
    const int wavSteps = int((bytes.size() - data - 8) / kStepBytes);
    // The steps before the race's counter began come first in the file.
    const int before = wavSteps - ends[0];
    ASSERT_GE(before, 0);
    auto loudness = [&](int from, int to) {
        double sum = 0;
        size_t n = 0;
        for (size_t at = data + 8 + size_t(from) * kStepBytes;
             at + 1 < bytes.size() && at < data + 8 + size_t(to) * kStepBytes; at += 2) {
            const short v = short(unsigned(static_cast<unsigned char>(bytes[at])) |
                                  unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8);
            sum += double(v) * double(v);
            ++n;
        }
        return n ? std::sqrt(sum / double(n)) : 0.0;
    };
    for (int step : lapSteps) {
        SCOPED_TRACE(step);
        const int at = before + step;
        EXPECT_LT(loudness(at - 60, at - 1), 1.0) << "silence before the lap";
        EXPECT_GT(loudness(at, at + 12), 500.0) << "the cue";
    }
}

}  // namespace
