// The pop video cheat's rules: the beat and the looks, the camera's tilt,
// the colour matrix, the split panels and the opening of a look.
#include <gtest/gtest.h>

#include <cmath>

#include "core/shell/game_flags.h"
#include "graphics/device_vars.h"
#include "graphics/video_mode.h"
#include "track/cheats.h"
#include "track/effects/pop_video.h"

namespace {

using Pop::state;

// The rules work on globals, so the fixture saves the pop state, game flags, multisample index and
// pixel shader switch, and gives each test a default state in a running race. TearDown restores
// the saved values but simply turns the two cheats off, whatever they were before.
class PopVideo : public ::testing::Test {
protected:
    void SetUp() override {
        saved = state;
        savedFlags = Game::flags;
        savedMultisamples = Vmode::current.multisamples.index;
        savedPixelShader = Dx::pixelShader.Get();
        state = Pop::State{};
        Game::flags = Game::kFlagRaceRunning;
    }
    void TearDown() override {
        state = saved;
        Game::flags = savedFlags;
        Vmode::current.multisamples.index = savedMultisamples;
        Dx::pixelShader.Set(savedPixelShader);
        Cheats::render[Cheats::kPopVideo].Set(false);
        Cheats::render[Cheats::kSketch].Set(false);
    }
    // Sets together what CameraShake needs besides a shaking look: the cheat, pixel shaders and
    // the special multisample mode. Tests that call TickWith do without it, as they pass the flags
    // in directly.
    void Run() {
        Cheats::render[Cheats::kPopVideo].Set(true);
        Dx::pixelShader.Set(true);
        Vmode::current.multisamples.index = Vmode::kSpecial;
    }
    Pop::State saved;
    u32 savedFlags = 0;
    u32 savedMultisamples = 0;
    bool savedPixelShader = false;
};

// A look that was drawn again and came out the same cannot be told from one that was kept, which
// the bounds on kept looks must allow for.
bool SameLook(const Pop::Look& a, const Pop::Look& b) {
    return a.panelShift == b.panelShift && a.colourMatrix == b.colourMatrix && a.splitPanels == b.splitPanels &&
           a.shake == b.shake;
}

TEST_F(PopVideo, BeatsAndLooksComeAtTheirPeriods) {
    i32 looks = 0, beats = 0;
    for (i32 step = 0; step < 3010; ++step) {
        // The values from before the tick show what it did: a changed count is a new look, and a
        // timer that falls is a new beat. The first tick, from 0 to 1, is a rise and so not a
        // beat.
        const i32 count = state.effectCount, beat = state.beatTimer;
        Pop::TickWith(Game::kFlagRaceRunning, step);
        looks += state.effectCount != count ? 1 : 0;
        beats += state.beatTimer < beat ? 1 : 0;
        ASSERT_GE(state.beatTimer, 1);
        // Integer division makes this 22 + 1 = 23, the length of a beat in steps.
        ASSERT_LE(state.beatTimer, 90 / 4 + 1);
    }
    // Looks come at steps 0, 301 and so on up to 2709; the eleventh would come at 3010, just past
    // the loop.
    EXPECT_EQ(looks, 10);  // one every 301 steps, the first at once
    // The timer falls from 23 to 1 on ticks 24, 47 and so on, which makes 130 falls in 3010 ticks.
    EXPECT_EQ(beats, 3010 / 23);
}

TEST_F(PopVideo, TheFirstLookChangesEveryViewLaterOnesAboutHalf) {
    Pop::TickWith(Game::kFlagRaceRunning, 7);
    EXPECT_EQ(state.effectCount, 1);
    for (const Pop::Look& look : state.looks) {
        // Every view got a race look: exactly one kind of panels.
        EXPECT_TRUE(look.colourMatrix || look.splitPanels || look.panelShift);
        EXPECT_FALSE(look.colourMatrix && look.splitPanels);
    }
    // Over many looks each view keeps its look in about half of them (a
    // changed look may come out the same, so kept looks are at least half).
    i32 kept = 0, total = 0;
    for (i32 n = 0; n < 400; ++n) {
        Pop::Look before[Pop::kViews];
        for (i32 v = 0; v < Pop::kViews; ++v) before[v] = state.looks[v];
        // A timer of 0 makes the next tick choose a new look at once, which saves running the 301
        // steps between looks.
        state.effectTimer = 0;
        Pop::TickWith(Game::kFlagRaceRunning, 1000 + 37 * n);
        for (i32 v = 0; v < Pop::kViews; ++v) kept += SameLook(before[v], state.looks[v]) ? 1 : 0;
        total += Pop::kViews;
    }
    EXPECT_GT(kept, total * 45 / 100);
    EXPECT_LT(kept, total * 80 / 100);
}

TEST_F(PopVideo, OutsideARaceTheLookIsShiftedColourAndInTheFrontendFixed) {
    // Flags of 0 mean neither a race nor the frontend; all views then get the panel shift with the
    // colour matrix and no shake.
    Pop::TickWith(0, 5);
    for (const Pop::Look& look : state.looks) EXPECT_TRUE(SameLook(look, Pop::Look{true, true, false, false}));
    Pop::TickWith(Game::kFlagFrontend, 250);
    EXPECT_EQ(state.effectCount, 2);
    // In the frontend the beat follows from the step number itself: 250 % 24 = 10.
    EXPECT_EQ(state.beatTimer, 250 % 24);
    EXPECT_EQ(state.effectTimer, 1000);
}

TEST_F(PopVideo, TheCameraShakeAlternatesAndGrowsWithTheRootOfTheLooksTime) {
    for (Pop::Look& look : state.looks) look.shake = true;
    state.effectCount = 3;
    state.effectTimer = 100;
    EXPECT_EQ(Pop::CameraShake(0), 0.0f) << "the cheat is off";
    Run();
    // The size is 0.04 times the root of the effect timer: 100 gives 0.4, and 400 gives 0.8, so
    // four times the time doubles the tilt. The sign comes from the look count plus the view.
    EXPECT_FLOAT_EQ(Pop::CameraShake(0), 0.4f);   // 3 + 0 odd
    EXPECT_FLOAT_EQ(Pop::CameraShake(1), -0.4f);  // 3 + 1 even
    state.effectCount = 4;
    EXPECT_FLOAT_EQ(Pop::CameraShake(0), -0.4f);
    state.effectTimer = 400;
    EXPECT_FLOAT_EQ(Pop::CameraShake(0), -0.8f);
    struct Case {
        const char* what;
        bool sketch, pixelShader;
        u32 multisamples;
        bool shake;
    } const cases[] = {
        {"sketch wins", true, true, Vmode::kSpecial, true},
        {"no pixel shaders", false, false, Vmode::kSpecial, true},
        {"no per-view pictures", false, true, 4, true},
        {"the look does not shake", false, true, Vmode::kSpecial, false},
    };
    // Each case spoils one condition and writes all four again, so nothing carries over from the
    // case before.
    for (const Case& c : cases) {
        Cheats::render[Cheats::kSketch].Set(c.sketch);
        Dx::pixelShader.Set(c.pixelShader);
        Vmode::current.multisamples.index = c.multisamples;
        state.looks[0].shake = c.shake;
        EXPECT_EQ(Pop::CameraShake(0), 0.0f) << c.what;
    }
}

TEST_F(PopVideo, WithSketchOnNothingTicks) {
    Cheats::render[Cheats::kPopVideo].Set(true);
    Cheats::render[Cheats::kSketch].Set(true);
    // Tick is called here, not TickWith, because the check of the cheat switches is made before
    // the stepping that TickWith does directly.
    Pop::Tick();
    EXPECT_EQ(state.effectCount, 0);
    EXPECT_EQ(state.beatTimer, 0);
    Cheats::render[Cheats::kSketch].Set(false);
    Pop::Tick();
    EXPECT_EQ(state.beatTimer, 1);
}

TEST_F(PopVideo, TheColourMatrixHasAColumnInRangeAndQuarterSteps) {
    for (u32 seed = 0; seed < 200; ++seed) {
        f32 m[3][3];
        Pop::ColourMatrix(seed, m);
        bool inRange = false;
        for (i32 col = 0; col < 3; ++col) {
            // A column sum is the total output that one input channel gives over red, green and
            // blue. At least one column must lie in 0.5 to 1.5, so that the picture neither
            // vanishes nor burns out in every channel.
            const f32 sum = m[0][col] + m[1][col] + m[2][col];
            inRange = inRange || (sum >= 0.5f && sum <= 1.5f);
            for (i32 row = 0; row < 3; ++row) {
                // Quarters are exact in binary floating point, so the remainder can be compared
                // with zero without a tolerance.
                EXPECT_EQ(std::fmod(m[row][col], 0.25f), 0.0f);
                EXPECT_LE(m[row][col], 1.0f);
            }
        }
        EXPECT_TRUE(inRange) << seed;
        f32 again[3][3];
        Pop::ColourMatrix(seed, again);
        EXPECT_EQ(again[1][2], m[1][2]);
    }
}

TEST_F(PopVideo, SplitLayoutsMirrorTheirPanels) {
    // The order is left, right, top, bottom for the screen and u, u, v, v for the texture. A panel
    // whose first u or v is larger than its second is therefore mirrored that way.
    const Render::ComposeRects rects{{-1.0f, 1.0f, 1.0f, -1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
    Pop::Panel p[9];
    // Layout 0: the left 0.666 of the picture, mirrored about the centre line.
    ASSERT_EQ(Pop::SplitPanels(0, rects, p), 2u);
    EXPECT_FLOAT_EQ(p[0].screen[1], 0.0f);
    EXPECT_FLOAT_EQ(p[0].texture[1], 0.666f);
    EXPECT_FLOAT_EQ(p[1].texture[0], 0.666f);
    EXPECT_FLOAT_EQ(p[1].texture[1], 0.0f);
    // Layout 1: the top 0.8, mirrored top-bottom.
    ASSERT_EQ(Pop::SplitPanels(1, rects, p), 2u);
    EXPECT_FLOAT_EQ(p[0].texture[3], 0.8f);
    EXPECT_FLOAT_EQ(p[1].texture[2], 0.8f);
    EXPECT_FLOAT_EQ(p[1].texture[3], 0.0f);
    // Layout 2: the four quadrants meet at uM, vM in the middle.
    ASSERT_EQ(Pop::SplitPanels(2, rects, p), 4u);
    for (u32 k = 0; k < 4; ++k) {
        // Bit 0 of the index is the right half and bit 1 the bottom half. The inner edge is a
        // right panel's left side or a left panel's right side, and both must read 0.666 for the
        // picture to join without a seam.
        const bool right = k & 1, bottom = k & 2;
        EXPECT_FLOAT_EQ(right ? p[k].texture[0] : p[k].texture[1], 0.666f) << k;
        EXPECT_FLOAT_EQ(bottom ? p[k].texture[2] : p[k].texture[3], 0.8f) << k;
    }
    // Layout 3: corner cells turned both ways, edge middles one way, the
    // centre upright; column by column from the top.
    ASSERT_EQ(Pop::SplitPanels(3, rects, p), 9u);
    for (u32 k = 0; k < 9; ++k) {
        // Index 5, for example, is column 1, row 2: the bottom middle cell, upright in u and
        // mirrored in v.
        const u32 column = k / 3, row = k % 3;
        const bool flippedU = p[k].texture[0] > p[k].texture[1], flippedV = p[k].texture[2] > p[k].texture[3];
        EXPECT_EQ(flippedU, column != 1) << k;
        EXPECT_EQ(flippedV, row != 1) << k;
    }
    // Layout 4 has no panels to split, so the count is 0; it is drawn as two coloured copies over
    // the whole view.
    EXPECT_EQ(Pop::SplitPanels(4, rects, p), 0u);
}

TEST_F(PopVideo, AnOpeningLookStartsOnThePicturesCentrePoint) {
    state.effectCount = 8;  // (8 + 0) & 7 = 0: an opening look for view 0
    state.effectTimer = 0;
    f32 rect[4] = {0.1f, 0.5f, 0.2f, 0.6f};
    // The rectangle is changed in place. At step 0 both edges fall on the middle, (0.1 + 0.5) / 2
    // = 0.3 and (0.2 + 0.6) / 2 = 0.4; by step 45 it is whole again.
    Pop::OpeningRect(0, rect);
    EXPECT_FLOAT_EQ(rect[0], 0.3f);
    EXPECT_FLOAT_EQ(rect[1], 0.3f);
    EXPECT_FLOAT_EQ(rect[2], 0.4f);
    EXPECT_FLOAT_EQ(rect[3], 0.4f);
    state.effectTimer = 45;
    f32 whole[4] = {0.1f, 0.5f, 0.2f, 0.6f};
    Pop::OpeningRect(0, whole);
    EXPECT_FLOAT_EQ(whole[0], 0.1f);
    EXPECT_FLOAT_EQ(whole[3], 0.6f);
    // Another view's look does not open now.
    state.effectTimer = 0;
    f32 other[4] = {0.1f, 0.5f, 0.2f, 0.6f};
    // For view 1, (8 + 1) & 7 is 1, so the rectangle is left alone even at step 0.
    Pop::OpeningRect(1, other);
    EXPECT_FLOAT_EQ(other[0], 0.1f);
}

}  // namespace
