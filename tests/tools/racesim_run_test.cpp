// The race program run as a program: a short race of six computer riders
// over one lap reaches its last phase with a results table, two runs write
// the same digest step for step, and a frame it grabs from the race shows
// the sky above, the road below and bikes on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/tools/racesim_fixture.h"

namespace racesim_run_test {

using racesim_fixture::Outcome;
using racesim_fixture::RaceSimRun;

TEST_F(RaceSimRun, AShortRaceEndsInItsLastPhaseAndTwoRunsRaceAlike) {
    std::string digests[2];
    const int rounds = racesim_fixture::kRunAgain ? 2 : 1;
    for (int round = 0; round < rounds; ++round) {
        const std::string digest = folder_ + "digest" + std::to_string(round) + ".txt";
        const Outcome run = Race({"--bikes", "6", "--laps", "1", "--phases", "lights", "--digest", digest});
        ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        EXPECT_NE(run.out.find("phase 5 at frame -180\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("phase 6 at frame 0\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("phase 10 at frame "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("results:\n pos  no. rider"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\n   6 "), std::string::npos) << "six places: " << run.out;
        // The splits' verdicts and the sections' bests after the places.
        EXPECT_NE(run.out.find("splits of the last lap: = plain, + own best, * race best, - none\n"),
                  std::string::npos);
        EXPECT_NE(run.out.find("section bests (s): 1:"), std::string::npos) << run.out;
        const size_t table = run.out.find("results:\n");
        ASSERT_NE(table, std::string::npos);
        std::istringstream rows(run.out.substr(table));
        std::string row;
        i32 places = 0, raceBests = 0;
        while (std::getline(rows, row) && row.rfind("splits", 0) != 0) {
            if (row.size() < 4 || row[3] < '1' || row[3] > '9') continue;
            const std::string splits = row.substr(row.size() - 3);
            EXPECT_EQ(splits.find_first_not_of("=+*"), std::string::npos) << "every split of the lap judged: " << row;
            raceBests += i32(std::count(splits.begin(), splits.end(), '*'));
            ++places;
        }
        EXPECT_EQ(places, 6);
        EXPECT_GE(raceBests, 1) << "the race's best of a split";
        EXPECT_NE(run.out.rfind("steps/s "), std::string::npos);
        digests[round] = Read(digest);
        // A line a step: step, frame, phase, hash; the first step runs the
        // lights from -180.
        std::istringstream lines(digests[round]);
        i32 step = 0, frame = 0, phase = 0;
        std::string hash;
        ASSERT_TRUE(lines >> step >> frame >> phase >> hash);
        EXPECT_EQ(step, 1);
        EXPECT_EQ(frame, -179);
        EXPECT_EQ(phase, 5);
        EXPECT_EQ(hash.size(), 16u);
    }
    EXPECT_GT(digests[0].size(), 1000u);
    if (rounds > 1) {
        EXPECT_EQ(digests[0], digests[1]);
    }
}

// The race picture's looks: sky in the top band, road in the bottom
// corners' inner parts, and colourful bikes in the middle.
// Computer riders started in the pit lane ride it out to the track: on the
// circuits whose pit wall runs beside the lane none falls on the way (they
// once steered straight for the racing line beyond the wall).
TEST_F(RaceSimRun, ComputerRidersRideOutOfThePitLane) {
    for (const char* track : {"0", "3"}) {
        SCOPED_TRACE(track);
        const Outcome run = Race({"--track", track, "--bikes", "4", "--start", "pit", "--phases", "none",
                                  "--max-steps", "900"});
        ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
        EXPECT_NE(run.out.find("(0 falls in"), std::string::npos) << run.out;
    }
}

// A settings file a player's runs left in the program's folder (here the
// run folder, which stands in for it) is not the race program's: it races
// and draws at the game's own defaults.
TEST_F(RaceSimRun, AGrabbedFrameShowsSkyRoadAndBikes) {
    const std::string png = folder_ + "race.png";
    std::ofstream(folder_ + "velkor.cfg") << "vmode/width = 800\nvmode/height = 600\n";
    const Outcome run = Race({"--phases", "none", "--camera", "0", "--max-steps", "120", "--grab", "120:" + png},
                             "out.txt", {"VELKOR_RUN_DIR=" + folder_});
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    TestSupport::PngPicture p;
    ASSERT_TRUE(TestSupport::ReadPng(png, &p));
    ASSERT_EQ(p.width, 640u);
    ASSERT_EQ(p.height, 480u);
    auto region = [&p](u32 x0, u32 y0, u32 x1, u32 y1, auto&& count) {
        i32 n = 0;
        for (u32 y = y0; y < y1; ++y)
            for (u32 x = x0; x < x1; ++x) n += count(p.At(x, y)) ? 1 : 0;
        return n;
    };
    // The sky: blue above red, bright.
    const i32 sky = region(220, 10, 420, 60, [](const u8* c) { return c[2] > c[0] + 30 && c[2] > 150; });
    EXPECT_GT(sky, 200 * 50 * 9 / 10) << "sky across the top";
    // The road below the followed bike: grey, neither dark nor bright.
    const i32 road = region(200, 440, 440, 476, [](const u8* c) {
        const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
        return hi - lo < 40 && lo > 25 && hi < 160;
    });
    EXPECT_GT(road, 240 * 36 / 2) << "road under the camera";
    // Bikes and riders: saturated colours where the road runs ahead (the
    // grass beside it is the one green left out).
    const i32 bikes = region(120, 180, 520, 420, [](const u8* c) {
        const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
        const bool grass = c[1] > c[0] + 40 && c[1] > c[2] + 40;
        return hi - lo > 90 && !grass;
    });
    EXPECT_GT(bikes, 300) << "bikes on the road";
}

// The logo's cyan in a picture of camera kind 5, and how much of it lies
// where the bike stands (the middle of the picture's upper half).
struct LogoPixels {
    i32 all = 0, inside = 0;
};
LogoPixels CyanOf(const std::string& png) {
    LogoPixels n;
    TestSupport::PngPicture p;
    if (!TestSupport::ReadPng(png, &p) || p.width != 640u) return n;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) {
            const u8* c = p.At(x, y);
            if (c[1] > 170 && c[2] > 170 && c[0] < 110) {
                ++n.all;
                n.inside += x >= 160 && x < 480 && y >= 60 && y < 260;
            }
        }
    }
    return n;
}

// A created rider races in its own liveries: entrant 0's first livery slot,
// a large cyan square, is on its bike's flank in the side camera's view (a
// roster rider's bike there is blue, its rider purple: no cyan at all). The
// race's replay, saved and watched in a second run (the game's replay
// loader sets its race up), shows the same logo: a recorded rider keeps its
// logo's elements.
TEST_F(RaceSimRun, ACreatedRidersLogoIsOnItsBikeAndInItsReplay) {
    const std::string png = folder_ + "created.png", replayed = folder_ + "replayed.png";
    const std::vector<std::string> plain = {"--set", "track/aniso/opaque=none", "--set", "track/aniso/masked=none",
                                            "--set", "track/aniso/road=none",   "--set", "track/aniso/crowd=none",
                                            "--set", "track/aniso/alpha=none"};
    std::vector<std::string> race = {"--bikes",   "2", "--phases", "none", "--camera", "5", "--max-steps", "90",
                                     "--created", "0:1:2:00FFFF", "--grab", "90:" + png, "--save-replay", "logo",
                                     "--save-dir", folder_ + "replays"};
    race.insert(race.end(), plain.begin(), plain.end());
    const Outcome run = Race(race);
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    EXPECT_NE(run.out.find("created rider: entrant 0 rides sprint, livery base 1"), std::string::npos) << run.out;
    const LogoPixels raced = CyanOf(png);
    EXPECT_GT(raced.all, 400) << "the logo's cyan on the bike";
    EXPECT_GT(raced.inside, raced.all * 9 / 10) << "on the bike, not elsewhere";

    std::vector<std::string> watch = {"--play-replay", "logo", "--save-dir", folder_ + "replays", "--camera", "5",
                                      "--grab", "80:" + replayed};
    watch.insert(watch.end(), plain.begin(), plain.end());
    const Outcome played = Race(watch, "played.txt");
    EXPECT_NE(played.out.find("wrote " + replayed), std::string::npos) << played.out << Read(folder_ + "err.txt");
    const std::string kept = std::string(VELKOR_BINARY_DIR) + "/racesim_logo/";
    std::filesystem::create_directories(kept);
    std::error_code ec;
    for (const std::string& picture : {png, replayed})
        std::filesystem::copy_file(picture, kept + std::filesystem::path(picture).filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    const LogoPixels watched = CyanOf(replayed);
    EXPECT_GT(watched.all, 400) << "the logo's cyan on the watched replay's bike";
    EXPECT_GT(watched.inside, watched.all * 9 / 10) << "on the bike, not elsewhere";
}

// The end's chase picture of a race with a custom livery is taken behind
// that bike (entrant 0, all cyan), not behind the bike the camera was on (a
// roster rider's yellow bike and pink leathers).
TEST_F(RaceSimRun, TheEndChasePictureFollowsTheCustomLiveryBike) {
    const std::string png = folder_ + "chase.png";
    const Outcome run = Race({"--bikes", "2", "--phases", "none", "--max-steps", "60", "--custom",
                              "0:1:00D0FF,00D0FF,00D0FF:45:AB", "--set", "track/aniso/opaque=none", "--set",
                              "track/aniso/masked=none", "--set", "track/aniso/road=none", "--set",
                              "track/aniso/crowd=none", "--set", "track/aniso/alpha=none", "--png-chase", png});
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    TestSupport::PngPicture p;
    ASSERT_TRUE(TestSupport::ReadPng(png, &p));
    ASSERT_EQ(p.width, 640u);
    // The followed bike and its rider stand in the middle of the picture.
    i32 cyan = 0, yellow = 0;
    for (u32 y = 180; y < 360; ++y) {
        for (u32 x = 260; x < 380; ++x) {
            const u8* c = p.At(x, y);
            cyan += c[2] > 150 && c[1] > 110 && c[0] < 90;
            yellow += c[0] > 170 && c[1] > 150 && c[2] < 90;
        }
    }
    EXPECT_GT(cyan, 600) << "the custom bike's paint behind the camera";
    EXPECT_LT(yellow, 100) << "not the roster rider's yellow bike";
}

// The lockstep WAV of a race with its lights, the crowd and its tannoy
// silenced: the grid's revving alone before the start, the circuit's music
// from the start at frame 0.
TEST_F(RaceSimRun, TheRacesMusicIsHeardFromTheStart) {
    const std::string wav = folder_ + "race.wav";
    std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--bikes", "2", "--phases",
                                     "lights", "--max-steps", "400"};
    argv.insert(argv.end(), std::begin(racesim_fixture::kCrowdSilenced), std::end(racesim_fixture::kCrowdSilenced));
    TestSupport::ChildProcess child;
    ASSERT_TRUE(child.Start(argv, TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=wav:" + wav}),
                            folder_ + "out.txt", folder_ + "err.txt"));
    ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << Read(folder_ + "err.txt");
    const std::string bytes = Read(wav);
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    constexpr size_t kStepBytes = 735 * 4;  // a step of 16-bit stereo at 44.1 kHz
    // The loudness of steps [from, to) of the file.
    auto loudness = [&](size_t from, size_t to) {
        f64 sum = 0;
        size_t n = 0;
        for (size_t at = data + 8 + from * kStepBytes; at + 1 < bytes.size() && at < data + 8 + to * kStepBytes; at += 2) {
            const i16 v = i16(u16(u8(bytes[at])) | u16(u8(bytes[at + 1])) << 8);
            sum += f64(v) * f64(v);
            ++n;
        }
        return n ? std::sqrt(sum / f64(n)) : 0.0;
    };
    // The mode switch's steps and the lights' 180: no music until the start.
    EXPECT_LT(loudness(0, 180), loudness(260, 400) / 3.0);
    EXPECT_GT(loudness(260, 400), 300.0) << "the circuit's music";
}

// Over a demo race the attract sequence's press-start text, white on the
// road (shown the first 50 of every 101 steps): drawn after the 3D passes,
// in 2D state of its own.
TEST_F(RaceSimRun, ADemoRaceShowsThePressStartText) {
    const std::string png = folder_ + "demo.png";
    const Outcome run = Race({"--mode", "demo", "--race-end", "never", "--max-steps", "30", "--grab", "30:" + png});
    ASSERT_EQ(run.status, 0) << run.out << Read(folder_ + "err.txt");
    TestSupport::PngPicture p;
    ASSERT_TRUE(TestSupport::ReadPng(png, &p));
    i32 white = 0;
    for (u32 y = 400; y < 432; ++y)
        for (u32 x = 240; x < 400; ++x) white += p.At(x, y)[0] > 220 && p.At(x, y)[1] > 220 && p.At(x, y)[2] > 220 ? 1 : 0;
    EXPECT_GT(white, 150) << "the press-start text";
}

}  // namespace racesim_run_test
