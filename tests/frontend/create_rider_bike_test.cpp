// The create-rider screen's bike wears the livery it races in: the game in
// a private program folder holding the fixture profile "Cy", headless in
// lockstep, driven by tests/scripts/fe_create_rider_bike.txt. The bike's
// fairing in the model view carries the number design's first colour and
// follows it each time the player picks another from the grid, and its
// flank shows a logo slot's square once one is made.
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
#include "tests/support/wait_limits.h"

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
// with the grey every channel shares taken away (the light's, or the dark
// of a pop-up's shade), each channel's share of the largest within 0.2 of
// the colour's own, and enough colour left to tell.
i32 PixelsOfHue(const PngPicture& p, u32 rgb, const i32 box[4]) {
    const i32 c[3] = {i32((rgb >> 16) & 255), i32((rgb >> 8) & 255), i32(rgb & 255)};
    const i32 cLow = std::min({c[0], c[1], c[2]}), cSpan = std::max(std::max({c[0], c[1], c[2]}) - cLow, 1);
    i32 count = 0;
    for (i32 y = box[1]; y < box[3]; ++y) {
        for (i32 x = box[0]; x < box[2]; ++x) {
            const u8* px = p.At(u32(x), u32(y));
            const i32 low = std::min({px[0], px[1], px[2]}), span = std::max({px[0], px[1], px[2]}) - low;
            if (span < 20) continue;
            bool near = true;
            for (int k = 0; k < 3; ++k) {
                near = near && std::abs(f32(px[k] - low) / f32(span) - f32(c[k] - cLow) / f32(cSpan)) < 0.2f;
            }
            count += near;
        }
    }
    return count;
}

TEST(CreateRiderBike, TheBikeWearsTheNumberDesignsColourAndTheLogo) {
    TestSupport::GameProcess game;
    TestSupport::WriteSignedOnProfile(game.Folder(), "Cy");
    if (HasFatalFailure()) return;
    const std::string script = std::string(VELKOR_SOURCE_DIR) + "/tests/scripts/fe_create_rider_bike.txt";
    ASSERT_TRUE(game.StartInFolder({"main/start_mode=frontend"},
                                   {"VELKOR_LOCKSTEP=3", "VELKOR_SCRIPT=" + script,
                                    "VELKOR_INSTANCE_NAME=velkor-test-create-rider-bike-" + std::to_string(getpid())},
                                   "stderr.txt"));
    const int exit = game.Wait(TestSupport::kRunLimit);
    const std::string log = game.ReadFile("velkor.log");
    const std::string tail = log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    ASSERT_EQ(exit, 0) << game.ReadFile("stderr.txt") << tail;
    EXPECT_NE(log.find("create rider bike test done"), std::string::npos) << tail;
    const std::vector<u32> colours = ChosenColours(log);
    ASSERT_EQ(colours.size(), 3u) << tail;

    const char* grabs[] = {"fe_crb_new",   "fe_crb_bike",  "fe_crb_first", "fe_crb_second", "fe_crb_logo0",
                           "fe_crb_logo1", "fe_crb_logo2", "fe_crb_logo3", "fe_crb_logo4",  "fe_crb_logo5"};
    PngPicture pictures[10];
    for (int i = 0; i < 10; ++i) {
        const std::string path = game.Folder() + grabs[i] + ".png";
        ASSERT_TRUE(TestSupport::ReadPng(path, &pictures[i])) << grabs[i];
        ASSERT_EQ(pictures[i].width, 640u);
        ASSERT_EQ(pictures[i].height, 480u);
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(VELKOR_BINARY_DIR) + "/" + grabs[i] + ".png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    // The model view right of the menu, between the bars; with the rider
    // left out, the bike is all of it that can take these colours (of the
    // backdrop's sky, grass and road a few pixels at most).
    const i32 view[4] = {290, 160, 640, 400};
    i32 counts[10][3] = {};
    for (int i = 0; i < 10; ++i) {
        for (int k = 0; k < 3; ++k) counts[i][k] = PixelsOfHue(pictures[i], colours[size_t(k)], view);
    }
    const i32* bike = counts[1];
    const i32* first = counts[2];
    const i32* second = counts[3];
    EXPECT_GT(first[0], 60) << "the bike wears the first colour picked";
    EXPECT_GT(first[0], 8 * bike[0]) << "which it did not before";
    EXPECT_LE(first[1], 5) << "and nothing of the second yet";
    EXPECT_GT(second[1], 60) << "the bike follows the second colour picked";
    EXPECT_GT(second[1], 8 * bike[1]) << "which it did not before";
    EXPECT_LE(second[0], 5) << "and the first is gone";
    // The logo's square on a flank, turned into view.
    i32 logo = 0;
    for (int i = 4; i < 10; ++i) logo = std::max(logo, counts[i][2]);
    EXPECT_LE(second[2], 5) << "no logo colour before the logo";
    EXPECT_GT(logo, 100) << "the logo's square on the bike's flank";
}

}  // namespace create_rider_bike_test
