// The race program's replays: a race's recording played back in the same
// run matches it keyframe by keyframe, a nudge is found at the next
// keyframe, and a saved replay played in a second run races the same race
// frames as the recording.
#include <gtest/gtest.h>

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

TEST_F(RaceSimRun, ASavedReplayRacesTheSameFramesInAnotherRun) {
    const auto saved = Race({"--bikes", "1", "--max-steps", "700", "--save-replay", "test lap", "--save-dir", folder_,
                             "--digest", folder_ + "a.txt"});
    ASSERT_EQ(saved.status, 0) << saved.out;
    EXPECT_NE(saved.out.find("saved replay \"test lap\""), std::string::npos) << saved.out;
    const auto listed = Race({"--list-replays", "--save-dir", folder_}, "list.txt");
    EXPECT_NE(listed.out.find("test lap"), std::string::npos) << listed.out;

    const auto played = Race({"--play-replay", "test lap", "--save-dir", folder_, "--camera", "5", "--digest",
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
