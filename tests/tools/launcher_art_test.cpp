// The launcher's art: the pixels compiled into the launcher are exactly the
// ones the art tool draws, and the drawing shows what it should where it
// should (sky above the horizon, the road at the bottom, a round icon).
#include <gtest/gtest.h>

#include <cstring>

#include "launcher/gtk/launcher_art.h"
#include "tools/launcher_art/art.h"

namespace {

// The checks compare the launcher's compiled-in images with fresh drawings, then sample single
// pixels of the drawings through Pixel. SameAsDrawn tests the dimensions and channel count before
// the bytes, because the compiled pixels are a bare pointer and the length comes from the drawing.
bool SameAsDrawn(const LauncherArtData::ArtImage& compiled, const LauncherArt::Image& drawn) {
    return compiled.width == drawn.width && compiled.height == drawn.height && compiled.channels == drawn.channels &&
           std::memcmp(compiled.pixels, drawn.pixels.data(), drawn.pixels.size()) == 0;
}

// Rows follow each other without padding and channels are interleaved: in a 16-wide image of 4
// channels, (2, 1) starts at byte (16 + 2) * 4 = 72. The pointer lasts only as long as the image,
// and the caller keeps x and y in range.
const std::uint8_t* Pixel(const LauncherArt::Image& image, int x, int y) {
    return &image.pixels[(std::size_t(y) * image.width + x) * image.channels];
}

TEST(LauncherArt, TheCompiledPixelsAreTheDrawing) {
    EXPECT_TRUE(SameAsDrawn(LauncherArtData::kPicture, LauncherArt::DrawPicture()));
    // Both arrays must list the icons in the same order, as one index serves the two.
    for (int i = 0; i < LauncherArtData::kIconCount; ++i) {
        EXPECT_TRUE(SameAsDrawn(LauncherArtData::kIcons[i], LauncherArt::DrawIcon(LauncherArt::kIconSizes[i]))) << i;
    }
}

TEST(LauncherArt, ThePictureHasSkyAboveAndRoadBelow) {
    const LauncherArt::Image picture = LauncherArt::DrawPicture();
    ASSERT_EQ(picture.channels, 3);
    // Channel 0 is red, 1 green and 2 blue.
    const std::uint8_t* sky = Pixel(picture, 480, 2);
    EXPECT_GT(sky[2], sky[0] + 40) << "the sky's top is blue";
    const std::uint8_t* road = Pixel(picture, picture.width / 2 - 40, picture.height - 2);
    EXPECT_NEAR(road[0], road[1], 6);
    EXPECT_NEAR(road[1], road[2], 12);
    EXPECT_LT(road[0], 90) << "dark asphalt";
    const std::uint8_t* grass = Pixel(picture, 4, picture.height - 2);
    EXPECT_GT(grass[1], grass[0] + 20) << "green beside the road";
}

TEST(LauncherArt, TheIconIsRoundOnATransparentGround) {
    for (int size : LauncherArt::kIconSizes) {
        const LauncherArt::Image icon = LauncherArt::DrawIcon(size);
        ASSERT_EQ(icon.channels, 4);
        EXPECT_EQ(Pixel(icon, 0, 0)[3], 0) << size;
        EXPECT_EQ(Pixel(icon, size - 1, size - 1)[3], 0) << size;
        EXPECT_EQ(Pixel(icon, size / 2, size / 2)[3], 255) << size;
        EXPECT_EQ(Pixel(icon, size / 2, 1)[3], 255) << "the tyre reaches the edge, " << size;
    }
}

}  // namespace
