// The screen fade: its step table, where it stops, and when it counts as black.
#include <gtest/gtest.h>

#include "graphics/effects/screen_fade.h"

namespace {

// A row starts the fade at `level`, runs `steps` updates towards `target` and expects `want`.
struct FadeCase {
    i32 level, target, steps, want;
};

TEST(ScreenFade, StepsTowardsItsTargetAndStopsThere) {
    // An update moves the level by 8 at most: from 255, 31 steps leave 7, and the 32nd stops at 0
    // instead of -1.
    const FadeCase cases[] = {
        {255, 0, 1, 247},  {255, 0, 31, 7},   {255, 0, 32, 0},     {255, 0, 40, 0},
        {250, 255, 1, 255}, {0, 255, 31, 248}, {0, 255, 32, 255}, {5, 0, 1, 0},
        {9, 0, 1, 1},       {128, 128, 5, 128}, {0, 0, 3, 0},
    };
    for (const FadeCase& c : cases) {
        // The fade's state is static, so both values are set afresh for each row.
        ScreenFade::level = c.level;
        ScreenFade::target = c.target;
        for (i32 i = 0; i < c.steps; ++i) ScreenFade::Update();
        EXPECT_EQ(ScreenFade::level, c.want) << c.level << " -> " << c.target << " in " << c.steps;
    }
}

TEST(ScreenFade, BlackOnlyWhenLevelAndTargetAreBlack) {
    ScreenFade::Reset();
    EXPECT_TRUE(ScreenFade::IsBlack());
    EXPECT_FLOAT_EQ(ScreenFade::Brightness(), 0.0f);
    ScreenFade::FadeIn();  // asked for the picture, still black this step
    EXPECT_EQ(ScreenFade::level, 255);
    EXPECT_FALSE(ScreenFade::IsBlack());
    // 255 / 8 rounded up; one step fewer would leave level 7.
    for (int i = 0; i < 32; ++i) ScreenFade::Update();
    EXPECT_FLOAT_EQ(ScreenFade::Brightness(), 1.0f);
    ScreenFade::FadeOut();
    ScreenFade::Update();
    // Here the target is black again but the level is only 8.
    EXPECT_FALSE(ScreenFade::IsBlack());
    EXPECT_NEAR(ScreenFade::Brightness(), 1.0f - 8.0f / 255.0f, 1e-6f);
    ScreenFade::Reset();
}

}  // namespace
