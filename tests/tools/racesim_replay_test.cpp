// The race program's replays: a race's recording played back in the same
// run matches it keyframe by keyframe, a nudge is found at the next
// keyframe, and a saved replay played in a second run races the same race
// frames as the recording.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
    ASSERT_EQ(child.Wait(240), 0) << Read(folder_ + "err.txt");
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
