// The video gallery end to end: a saved profile with two circuit videos
// unlocked, "dx/videos" on, driven by tests/scripts/fe_videos.txt with its
// sound in a WAV file. The third circuit's video plays full screen: dark as
// it fades in, bright in its middle, darker again as a confirm fades it out,
// and the gallery comes back with the frontend's music.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "career/player_profile.h"
#include "career/progress.h"
#include "core/files/file_system.h"
#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/wait_limits.h"
#include "tests/support/wav_steps.h"

namespace videos_run_test {

using TestSupport::PngPicture;

void WriteFixture(const std::string& folder) {
    std::filesystem::create_directories(folder + "save/Player Fixture");
    FileSystem::SetProgramFolder(folder.c_str());
    FileSystem::Start();
    auto profile = std::make_unique<PlayerProfile>(0);
    profile->inUse = 1;
    profile->SetNameAndFolder("Fixture");
    Progress::SetVideo(profile->record.progress, 18, true);
    Progress::SetVideo(profile->record.progress, 20, true);
    EXPECT_TRUE(profile->Save());
    FileSystem::ClearMounts();
    FileSystem::SetProgramFolder(nullptr);
}

f32 Luma(const u8* c) { return 0.299f * f32(c[0]) + 0.587f * f32(c[1]) + 0.114f * f32(c[2]); }

f32 MeanLuma(const PngPicture& p) {
    f64 sum = 0;
    for (u32 y = 0; y < p.height; ++y) {
        for (u32 x = 0; x < p.width; ++x) sum += Luma(p.At(x, y));
    }
    return f32(sum / f64(p.width * p.height));
}

int StepOf(const std::string& log, const std::string& scriptLine) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Script: ", 0) != 0) continue;
        const std::string l = line.substr(8);
        const size_t space = l.find(' ');
        if (l.substr(space + 1) == scriptLine) return std::stoi(l.substr(0, space));
    }
    return -1;
}

TEST(VideosRun, AnUnlockedCircuitVideoPlaysFadesAndIsSkipped) {
    TestSupport::GameProcess game;
    WriteFixture(game.Folder());
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_videos.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script,
                                    "VELKOR_AUDIO=wav:" + game.Folder() + "videos.wav",
                                    "VELKOR_INSTANCE_NAME=velkor-test-videos-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exitCode = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    game.KeepFiles(std::string(VELKOR_BINARY_DIR) + "/videos_run", {".png", ".log", ".txt"});
    const std::string tail = log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    ASSERT_EQ(exitCode, 0) << game.ReadFile("stderr.txt") << tail;
    EXPECT_NE(log.find("Frontend: gallery video 18"), std::string::npos) << tail;
    // Back from the video the gallery is on the line that started it.
    const size_t from = log.find("Frontend: gallery video 18 from line ");
    const size_t lastGallery = log.rfind("Frontend: video gallery on line ");
    ASSERT_NE(from, std::string::npos) << tail;
    ASSERT_NE(lastGallery, std::string::npos) << tail;
    ASSERT_GT(lastGallery, from);
    const int startedFrom = std::atoi(log.c_str() + from + std::strlen("Frontend: gallery video 18 from line "));
    const int cameBackTo = std::atoi(log.c_str() + lastGallery + std::strlen("Frontend: video gallery on line "));
    EXPECT_GT(startedFrom, 0);
    EXPECT_EQ(cameBackTo, startedFrom);
    EXPECT_NE(log.find("Frontend: video 18 \"video|colors_circuit03_2002.vid\""), std::string::npos) << tail;

    PngPicture in, mid, skip, back;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_video_in.png", &in));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_video_mid.png", &mid));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_video_skip.png", &skip));
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_video_back.png", &back));
    // The description panel right of the list: light text on its dark box,
    // in the gallery and back on it.
    PngPicture gallery;
    ASSERT_TRUE(TestSupport::ReadPng(game.Folder() + "fe_video_gallery.png", &gallery));
    for (const PngPicture* p : {&gallery, &back}) {
        u32 light = 0;
        for (u32 y = u32(0.35f / 0.75f * f32(p->height)); y < u32(0.41f / 0.75f * f32(p->height)); ++y) {
            for (u32 x = u32(0.64f * f32(p->width)); x < u32(0.96f * f32(p->width)); ++x) light += Luma(p->At(x, y)) > 200.0f;
        }
        EXPECT_GT(light, 60u) << "the description panel";
    }
    const f32 a = MeanLuma(in), b = MeanLuma(mid), c = MeanLuma(skip);
    EXPECT_GT(b, 30.0f) << "the movie in full";
    EXPECT_LT(a, 0.6f * b) << "fading in";
    EXPECT_LT(c, 0.85f * b) << "fading out";

    // The frontend's music after the movie: the WAV is not silent there.
    const TestSupport::WavSteps wav(game.ReadFile("videos.wav"));
    const int backStep = StepOf(log, "grab fe_video_back");
    ASSERT_GT(backStep, 0);
    ASSERT_GT(wav.Count(), size_t(backStep));
    f64 after = 0;
    for (int s = backStep - 60; s < backStep; ++s) after += wav.Rms(size_t(s));
    EXPECT_GT(after / 60.0, 50.0) << "the frontend's music is back";
}

}  // namespace videos_run_test
