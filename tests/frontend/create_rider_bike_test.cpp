// The create-rider screen's bike wears the livery it races in: the game in
// a private program folder holding the fixture profile "Cy", headless in
// lockstep, driven by tests/scripts/fe_create_rider_bike.txt. The bike's
// fairing in the model view carries the number design's first colour, and
// follows it each time the player picks another from the grid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/png_file.h"
#include "tests/support/profile_fixture.h"

namespace create_rider_bike_test {

using TestSupport::PngPicture;

// The colours the log says the grid gave, in order.
std::vector<u32> ChosenColours(const std::string& log) {
    std::vector<u32> out;
    const std::string key = "Frontend: rider colour ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        out.push_back(u32(std::stoul(log.substr(at + key.size(), 6), nullptr, 16)));
    }
    return out;
}

// How many pixels of the box (in 640 x 480 pixels) have the colour's hue:
// each channel's share of the pixel's brightest channel within 0.2 of the
// colour's own, and bright enough to tell (lit or in shade).
i32 PixelsOfHue(const PngPicture& p, u32 rgb, const i32 box[4]) {
    const f32 c[3] = {f32((rgb >> 16) & 255), f32((rgb >> 8) & 255), f32(rgb & 255)};
    const f32 top = std::max({c[0], c[1], c[2], 1.0f});
    i32 count = 0;
    for (i32 y = box[1]; y < box[3]; ++y) {
        for (i32 x = box[0]; x < box[2]; ++x) {
            const u8* px = p.At(u32(x), u32(y));
            const f32 m = f32(std::max({px[0], px[1], px[2]}));
            if (m < 40.0f) continue;
            bool near = true;
            for (int k = 0; k < 3; ++k) near = near && std::abs(f32(px[k]) / m - c[k] / top) < 0.2f;
            count += near;
        }
    }
    return count;
}

TEST(CreateRiderBike, TheBikeWearsTheNumberDesignsColourAndFollowsIt) {
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Cy");
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_create_rider_bike.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-create-rider-bike-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(300);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << tail;
    EXPECT_NE(log.find("create rider bike test done"), std::string::npos) << tail;
    const std::vector<u32> colours = ChosenColours(log);
    ASSERT_EQ(colours.size(), 2u) << tail;

    const char* grabs[] = {"fe_crb_new", "fe_crb_bike", "fe_crb_first", "fe_crb_second"};
    PngPicture pictures[4];
    for (int i = 0; i < 4; ++i) {
        const std::string path = game.Folder() + grabs[i] + ".png";
        ASSERT_TRUE(TestSupport::ReadPng(path, &pictures[i])) << grabs[i];
        ASSERT_EQ(pictures[i].width, 640u);
        ASSERT_EQ(pictures[i].height, 480u);
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(VELKOR_BINARY_DIR) + "/" + grabs[i] + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    // The model view right of the menu, between the bars; with the rider
    // left out, the bike is all of it that can take these colours (the
    // backdrop's sky, grass and road hold neither).
    const i32 view[4] = {290, 160, 640, 400};
    const i32 counts[4][2] = {
        {PixelsOfHue(pictures[0], colours[0], view), PixelsOfHue(pictures[0], colours[1], view)},
        {PixelsOfHue(pictures[1], colours[0], view), PixelsOfHue(pictures[1], colours[1], view)},
        {PixelsOfHue(pictures[2], colours[0], view), PixelsOfHue(pictures[2], colours[1], view)},
        {PixelsOfHue(pictures[3], colours[0], view), PixelsOfHue(pictures[3], colours[1], view)},
    };
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(counts[i][0], 2) << grabs[i] << ": nothing of the first colour before it is picked";
        EXPECT_LE(counts[i][1], 2) << grabs[i] << ": nothing of the second colour before it is picked";
    }
    EXPECT_GT(counts[2][0], 40) << "the bike wears the first colour picked";
    EXPECT_LE(counts[2][1], 2) << "and nothing of the second yet";
    EXPECT_GT(counts[3][1], 40) << "the bike follows the second colour picked";
    EXPECT_LE(counts[3][0], 2) << "and the first is gone";
}

}  // namespace create_rider_bike_test
