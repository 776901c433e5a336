// The challenges end to end: the game in a private program folder with a
// saved profile holding a season, headless in lockstep, driven by
// tests/scripts/fe_challenge_win.txt and fe_challenge_fail.txt with their
// sound in WAV files. The list, the description and the course's arrow are
// grabbed and probed; the win is recorded in the season on disk; the cues
// of the win, the gates and the failure are heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "core/maths/random.h"
#include "core/files/checksum_stream.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wav_steps.h"
#include "tests/support/wait_limits.h"

namespace challenge_run_test {

using TestSupport::PngPicture;

// A profile "Ace" with season 0 under way: its file in the program folder.
void PutProfile(const std::string& folder) {
    auto record = std::make_unique<ProfileRecord>();
    Random random;
    record->SetDefaults(&random);
    record->currentSeason = 0;
    record->seasons[0].free = 0;
    record->seasons[0].challengesDone[16][3] = 1;  // a tick on the list
    auto bytes = std::make_unique<ProfileBytes::Bytes>();
    ProfileBytes::Encode(*record, bytes->data());
    std::string file;
    const u16 kind = ProfileLayout::kSaveKind;
    file += char(u8(kind));
    file += char(u8(kind >> 8));
    for (int i = 0; i < 4; ++i) file += char(u8(bytes->size() >> (8 * i)));
    file.append(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const u32 sum = Checksum::Of(file.data(), file.size());
    for (int i = 0; i < 4; ++i) file += char(u8(sum >> (8 * i)));
    std::filesystem::create_directories(folder + "save/Player Ace");
    std::ofstream(folder + "save/Player Ace/profile", std::ios::binary).write(file.data(), std::streamsize(file.size()));
}

bool ReadProfile(const std::string& folder, ProfileRecord* record) {
    std::ifstream in(folder + "save/Player Ace/profile", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() != 6 + ProfileLayout::kSize + 4) return false;
    ProfileBytes::Decode(reinterpret_cast<const u8*>(file.data()) + 6, record);
    return true;
}

// With VELKOR_GOLDEN_PNG set the run's pictures are kept in the build
// folder for a person to look at.
void KeepPictures(const std::string& folder) {
    if (!std::getenv("VELKOR_GOLDEN_PNG")) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".png") continue;
        std::filesystem::copy_file(entry.path(), std::string(VELKOR_BINARY_DIR) + "/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

std::string RunScript(TestSupport::GameProcess& game, const char* script, const char* wav) {
    PutProfile(game.Folder());
    const std::string path = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/" + script;
    EXPECT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCREEN_TRACE=1", "VELKOR_SCRIPT=" + path,
                                    "VELKOR_AUDIO=wav:" + game.Folder() + wav,
                                    "VELKOR_INSTANCE_NAME=velkor-test-challenge-" + std::to_string(getpid())},
                                   "stderr.txt"));
    EXPECT_EQ(game.Wait(TestSupport::kRunLimit), 0) << game.ReadFile("stderr.txt");
    KeepPictures(game.Folder());
    return game.ReadFile("velkor.log");
}

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// The step at which the script ran a line holding the text; -1 when none.
int ScriptStep(const std::string& log, const std::string& text) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Script: ", 0) == 0 && line.find(text) != std::string::npos) return std::stoi(line.substr(8));
    }
    return -1;
}

// The strongest share of the tone over the steps from..to.
f64 Peak(const TestSupport::WavSteps& wav, int from, int to, f64 hz) {
    f64 best = 0;
    for (int s = std::max(from, 0); s < to && s < int(wav.Count()); ++s) best = std::max(best, wav.ToneShare(size_t(s), hz));
    return best;
}

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

// Pixels of a rectangle (screen units: x 0..1, y 0..0.75) that pass a test.
template <typename Test>
int Count(const PngPicture& p, f32 x0, f32 y0, f32 x1, f32 y1, Test test) {
    int n = 0;
    for (u32 y = u32(y0 / 0.75f * f32(p.height)); y < u32(y1 / 0.75f * f32(p.height)); ++y) {
        for (u32 x = u32(x0 * f32(p.width)); x < u32(x1 * f32(p.width)); ++x) n += test(p.At(x, y)) ? 1 : 0;
    }
    return n;
}

// The arrow picture's yellow (255, 210, 20), lit or in shade.
bool ArrowYellow(const u8* c) {
    return c[0] > 120 && c[1] > 0.6f * c[0] && c[1] < 0.95f * c[0] && c[2] < 0.35f * c[0];
}

// How much two pictures differ over a rectangle: the share of pixels whose
// luma moved by more than 24.
f64 Changed(const PngPicture& a, const PngPicture& b, f32 x0, f32 y0, f32 x1, f32 y1) {
    int n = 0, changed = 0;
    for (u32 y = u32(y0 / 0.75f * f32(a.height)); y < u32(y1 / 0.75f * f32(a.height)); ++y) {
        for (u32 x = u32(x0 * f32(a.width)); x < u32(x1 * f32(a.width)); ++x) {
            ++n;
            changed += std::abs(Luma(a.At(x, y)) - Luma(b.At(x, y))) > 24.0f ? 1 : 0;
        }
    }
    return n ? f64(changed) / n : 0.0;
}

TEST(ChallengeRun, FullThrottleWinsTheFirstLessonAndTheSeasonRecordsIt) {
    TestSupport::GameProcess game;
    const std::string log = RunScript(game, "fe_challenge_win.txt", "win.wav");
    EXPECT_TRUE(Has(log, "Challenge: training_2002_1 from \"challenges/corvel_180/\"")) << log;
    EXPECT_TRUE(Has(log, "Challenge: training_2002_1 succeeded")) << log;
    EXPECT_FALSE(Has(log, "Challenge: training_2002_1 failed")) << log;
    EXPECT_TRUE(Has(log, "Race: challenge passed screen")) << log;
    EXPECT_TRUE(Has(log, "Challenge: circuit 16 challenge 0 marked done, latest gain 1")) << log;
    EXPECT_TRUE(Has(log, "Frontend: resume 2"));
    EXPECT_FALSE(Has(log, "Race: restart"));

    // The passed screen over the race, which runs on under it: its title
    // box at the top, and the road below changing between the two grabs.
    PngPicture passed, later;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_challenge_passed.png", &passed));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_challenge_passed_later.png", &later));
    EXPECT_GT(Count(passed, 0.05f, 0.2f, 0.9f, 0.3f, [](const u8* c) { return Luma(c) > 200; }), 300)
        << "the congratulation's text";
    EXPECT_GT(Changed(passed, later, 0.0f, 0.35f, 1.0f, 0.7f), 0.05) << "the race runs under the screen";

    ProfileRecord record;
    ASSERT_TRUE(ReadProfile(game.Folder(), &record));
    EXPECT_EQ(record.seasons[0].challengesDone[16][0], 1);
    EXPECT_EQ(record.seasons[0].latestGain, 1);
    EXPECT_EQ(record.seasons[0].challengesDone[16][3], 1) << "the tick it had stays";

    PngPicture list, description;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_challenges.png", &list));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_challenge_desc.png", &description));
    // The stars: yellow-grey (red = green, no blue) right of the names.
    const int stars = Count(list, 0.6f, 0.12f, 0.9f, 0.6f, [](const u8* c) {
        return c[0] > 90 && std::abs(int(c[0]) - int(c[1])) < 30 && c[2] < 60;
    });
    EXPECT_GT(stars, 200) << "stars on the rows";
    // The tick of the fourth row: green at the row's left.
    const int ticks = Count(list, 0.03f, 0.12f, 0.12f, 0.6f, [](const u8* c) {
        return c[1] > 90 && c[0] < 60 && c[2] < 60;
    });
    EXPECT_GT(ticks, 20) << "a tick on the done row";
    // The description: light text over the page, below the title box.
    const int text = Count(description, 0.05f, 0.12f, 0.6f, 0.6f, [](const u8* c) { return Luma(c) > 200; });
    EXPECT_GT(text, 500);
    // The challenge started: the band between the bars, lit behind the
    // description, goes dark at once (two steps into the fade).
    PngPicture starting;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_challenge_start.png", &starting));
    const auto lit = [](const u8* c) { return Luma(c) > 30; };
    EXPECT_GT(Count(description, 0.65f, 0.25f, 0.95f, 0.6f, lit), 5000) << "the band behind the description";
    EXPECT_EQ(Count(starting, 0.65f, 0.25f, 0.95f, 0.6f, lit), 0) << "the band as the challenge starts";

    // The gates' change of arrow (523, 659, 784 Hz) and the win (660 then
    // 990 Hz) are heard while riding and at its end.
    const TestSupport::WavSteps wav(game.ReadFile("win.wav"));
    const int go = ScriptStep(log, "hold pad0 a"), won = ScriptStep(log, "release pad0 a");
    ASSERT_GT(go, 0);
    ASSERT_GT(won, go);
    EXPECT_GT(Peak(wav, go, won, 784), 0.3) << "the gate cue";
    EXPECT_GT(Peak(wav, won - 2, won + 30, 990), 0.3) << "the win cue";
}

TEST(ChallengeRun, BrakingRunsOutOfTimeUnderTheCoursesArrow) {
    TestSupport::GameProcess game;
    const std::string log = RunScript(game, "fe_challenge_fail.txt", "fail.wav");
    EXPECT_TRUE(Has(log, "Challenge: training_2002_1 failed: out of time")) << log;
    EXPECT_FALSE(Has(log, "succeeded")) << log;
    // The failed screen, then back: the challenge runs again, and the pause
    // menu's quit leaves for the list.
    const size_t failedScreen = log.find("Race: challenge failed screen"), restart = log.find("Race: restart");
    ASSERT_NE(failedScreen, std::string::npos) << log;
    ASSERT_NE(restart, std::string::npos) << log;
    EXPECT_LT(failedScreen, restart);
    EXPECT_TRUE(Has(log.substr(restart), "Frontend: resume 2")) << log;
    ProfileRecord record;
    ASSERT_TRUE(ReadProfile(game.Folder(), &record));
    EXPECT_EQ(record.seasons[0].challengesDone[16][0], 0);

    // The first arrow stands over the road ahead, above the bike.
    PngPicture race;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_challenge_arrows.png", &race));
    const int yellow = Count(race, 0.3f, 0.02f, 0.7f, 0.4f, ArrowYellow);
    EXPECT_GT(yellow, 40) << "the arrow's yellow over the road ahead";

    // The failed screen on the race background: the reason's white text
    // under the title and the background's light band at the bottom.
    PngPicture failedPicture;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_challenge_failed.png", &failedPicture));
    EXPECT_GT(Count(failedPicture, 0.05f, 0.2f, 0.9f, 0.3f, [](const u8* c) { return Luma(c) > 200; }), 200)
        << "the reason";

    // The failure's falling saw (300 to 150 Hz) when the clock runs out.
    const TestSupport::WavSteps wav(game.ReadFile("fail.wav"));
    const int failed = ScriptStep(log, "release pad0 x");
    ASSERT_GT(failed, 0);
    EXPECT_GT(Peak(wav, failed - 2, failed + 30, 300), 0.2) << "the failure cue";
}

}  // namespace challenge_run_test
