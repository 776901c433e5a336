// The race program's arcade race: its scoring log and score table, the same
// bytes from the same seed, and the lap bonus's cue in the lockstep WAV at
// the steps the log gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/wait_limits.h"
#include "tests/tools/racesim_fixture.h"

namespace racesim_arcade_test {

using racesim_fixture::Outcome;
using racesim_fixture::RaceSimRun;

// The output without its speed line, which differs from run to run.
std::string WithoutSpeed(const std::string& out) {
    const size_t at = out.find("steps/s ");
    return at == std::string::npos ? out : out.substr(0, at);
}

// The steps of the log's lines of one event.
std::vector<int> StepsOf(const std::string& out, const std::string& event) {
    std::vector<int> steps;
    std::istringstream in(out);
    std::string line;
    const std::string head = "arcade " + event;
    while (std::getline(in, line)) {
        if (line.rfind(head, 0) != 0) continue;
        int step = 0;
        const size_t at = line.find(" step ");
        if (at != std::string::npos && std::sscanf(line.c_str() + at, " step %d", &step) == 1) steps.push_back(step);
    }
    return steps;
}

TEST_F(RaceSimRun, AnArcadeRaceLogsItsScoringAndRepeatsFromItsSeed) {
    const std::vector<std::string> args = {"--mode", "arcade", "--bikes", "8", "--players", "1", "--laps", "3",
                                           "--seed", "7"};
    const Outcome first = Race(args, "first.txt");
    ASSERT_EQ(first.status, 0) << Read(folder_ + "err.txt");
    if (racesim_fixture::kRunAgain) {
        const Outcome second = Race(args, "second.txt");
        EXPECT_EQ(WithoutSpeed(first.out), WithoutSpeed(second.out));
    }
    const std::string& out = first.out;
    EXPECT_GE(StepsOf(out, "lap bonus").size(), 2u) << "the player first on laps 2 and 3";
    EXPECT_FALSE(StepsOf(out, "bank ").empty());
    EXPECT_FALSE(StepsOf(out, "time up").empty()) << "the computer riders earn no time";
    EXPECT_EQ(StepsOf(out, "position bonus").size(), 1u) << "the player alone finishes in time";
    EXPECT_NE(out.find("bike rider                   total"), std::string::npos);
    EXPECT_NE(out.find("\narcade: "), std::string::npos);
    EXPECT_NE(out.find(" banked, "), std::string::npos);
    EXPECT_NE(out.find(" forfeited, top score "), std::string::npos);
}

// Music, the bikes' sounds (their backfires too) and the crowd off, the
// tannoy at its least: the race is silent but for its cues, so that the lap
// bonus's cue stands out by its level.
TEST_F(RaceSimRun, TheLapBonusCueSoundsAtTheLoggedSteps) {
    constexpr int kSteps = 6000;
    const std::string wav = folder_ + "arcade.wav";
    std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim",
                                     "--mode", "arcade", "--bikes", "8", "--players", "1", "--laps", "3",
                                     "--seed", "7", "--max-steps", std::to_string(kSteps),
                                     "--set", "sound/stream/enable=off", "--set", "sound/bike/EnableEngine=0",
                                     "--set", "sound/bike/EnableWind=0", "--set", "sound/bike/EnableRumble=0",
                                     "--set", "sound/bike/EnableSkid=0", "--set", "sound/crowd/min_tannoy_volume=0"};
    argv.insert(argv.end(), std::begin(racesim_fixture::kCrowdSilenced), std::end(racesim_fixture::kCrowdSilenced));
    // The backfires of the riders braking near the player.
    argv.insert(argv.end(),
                {"--set", "sound/vol/bikes/engine/BACKFIRE01=0", "--set", "sound/vol/bikes/engine/BACKFIRE02=0"});
    TestSupport::ChildProcess child;
    ASSERT_TRUE(child.Start(argv, TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_AUDIO=wav:" + wav}),
                            folder_ + "out.txt", folder_ + "err.txt"));
    ASSERT_EQ(child.Wait(TestSupport::kRunLimit), 0) << Read(folder_ + "err.txt");
    const std::vector<int> bonuses = StepsOf(Read(folder_ + "out.txt"), "lap bonus");
    ASSERT_FALSE(bonuses.empty());
    const std::string bytes = Read(wav);
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    constexpr size_t kStepBytes = 735 * 4;  // a step of 16-bit stereo at 44.1 kHz
    const int wavSteps = int((bytes.size() - data - 8) / kStepBytes);
    // The mode switch's steps come before the race's in the file.
    const int before = wavSteps - kSteps;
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
    for (int step : bonuses) {
        SCOPED_TRACE(step);
        const int at = before + step;
        EXPECT_LT(loudness(at - 60, at - 1), 1.0) << "silence before the lap";
        // The mixer's buffer holds a cue back a few steps.
        EXPECT_GT(loudness(at, at + 12), 500.0) << "the cue";
    }
}

}  // namespace racesim_arcade_test
