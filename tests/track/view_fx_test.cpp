// The mapped picture's arithmetic: the oscillators, the dead zones, the
// kaleidoscope's alphas and the map's layers.
#include <gtest/gtest.h>

#include <cmath>

#include "track/effects/view_fx.h"

namespace view_fx {

// The oscillators are static state shared by all users of ViewFx, so they are put back to their
// start values both before and after each test.
class ViewFxMaths : public testing::Test {
protected:
    void SetUp() override { ViewFx::ResetOscillators(); }
    void TearDown() override { ViewFx::ResetOscillators(); }
};

// The gap is the current step less lastUpdateStep. Gaps of 1 and 8 are caught up in full, while a
// gap of 9, of 0 or backwards in time leaves the phase alone.
TEST_F(ViewFxMaths, OscillatorsCatchUpOnlyOverShortGaps) {
    struct Case {
        i32 last, now;
        i32 stepsAdvanced;
    };
    for (const Case& c : {Case{100, 101, 1}, Case{100, 108, 8}, Case{100, 109, 0}, Case{100, 100, 0},
                          Case{100, 50, 0}}) {
        ViewFx::ResetOscillators();
        ViewFx::lastUpdateStep = c.last;
        // This is a copy, so advancing it leaves the shared table's entry as it was.
        ViewFx::Oscillator o = ViewFx::oscillators[ViewFx::kTileSize];
        f32 phase = o.phase;
        // Adds up the missed steps from the newest back: for 100 -> 108, k runs from 0 to 7 and
        // the sine is taken at steps 108 down to 101.
        for (i32 k = 0; k < c.stepsAdvanced; ++k) phase += std::sin(f32(c.now - k) * o.speed) * o.amplitude + o.offset;
        const f32 value = ViewFx::Advance(o, c.now);
        EXPECT_FLOAT_EQ(o.phase, phase) << c.last << " -> " << c.now;
        EXPECT_FLOAT_EQ(value, std::sin(phase) * 12.0f + 32.0f);
        if (c.stepsAdvanced == 0) {
            EXPECT_EQ(o.phase, 0.0f) << "a long gap leaves it where it was";
        }
    }
}

// A pan from 0 to 1 rests at 0.5, and outside that range it moves on from there: -0.25 + 0.5 =
// 0.25 and 1.75 - 0.5 = 1.25. The stretch loses 16 from its size on either side, so 20 gives 4,
// -20 gives -4 and 12 gives 0.
TEST_F(ViewFxMaths, DeadZones) {
    EXPECT_FLOAT_EQ(ViewFx::PanDeadZone(-0.25f), 0.25f);
    EXPECT_FLOAT_EQ(ViewFx::PanDeadZone(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(ViewFx::PanDeadZone(0.7f), 0.5f);
    EXPECT_FLOAT_EQ(ViewFx::PanDeadZone(1.75f), 1.25f);
    EXPECT_FLOAT_EQ(ViewFx::StretchDeadZone(12.0f), 0.0f);
    EXPECT_FLOAT_EQ(ViewFx::StretchDeadZone(-12.0f), 0.0f);
    EXPECT_FLOAT_EQ(ViewFx::StretchDeadZone(20.0f), 4.0f);
    EXPECT_FLOAT_EQ(ViewFx::StretchDeadZone(-20.0f), -4.0f);
}

TEST_F(ViewFxMaths, MosaicTilesSixtyByThirtyWithoutMotionAndItsPatternCoversAll) {
    ViewFx::MapAlphas alphas{};
    f32 turn = 1.0f;
    // With motion off the step must not matter, so an early, a near and a far step have to give
    // the same map.
    for (i32 step : {0, 5, 500}) {
        const ViewFx::MapMotion m = ViewFx::Motion(false, step, &alphas, &turn);
        EXPECT_EQ(m.tileW, 60.0f);
        EXPECT_EQ(m.tileH, 30.0f);
        EXPECT_EQ(m.panU, 0.5f);
        EXPECT_EQ(m.panV, 0.5f);
        EXPECT_EQ(m.turn, 0.0f);
    }
    EXPECT_EQ(alphas.pattern, 255);
    EXPECT_EQ(alphas.identity + alphas.square + alphas.fan, 0);
    // Four quadrants and a band of two triangles each, and the two points of
    // the hexagon: they cover the whole map, so the base never shows.
    const std::vector<ViewFx::MapTriangle> map = ViewFx::MapTriangles(alphas, 0.0f);
    // The checks below index the first eight triangles, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(map.size(), 12u);
    f32 area = 0.0f;
    for (size_t k = 0; k < 8; ++k) {
        const ViewFx::MapTriangle& t = map[k];
        // Half the cross product of two edges is the triangle's area, and fabs drops the sign that
        // the winding gives. Eight triangles with two sides of 0.5 have 0.125 each, which makes
        // the whole unit map.
        area += std::fabs((t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.x[2] - t.x[0]) * (t.y[1] - t.y[0])) * 0.5f;
        EXPECT_EQ(t.alpha, 255);
    }
    EXPECT_FLOAT_EQ(area, 1.0f);
    // The map's top-left corner shows the picture's centre, its centre the
    // picture's corners.
    EXPECT_EQ(map[0].u[0], 128);
    EXPECT_EQ(map[0].v[0], 128);
    EXPECT_EQ(map[2].u[0], 0);
    EXPECT_EQ(map[2].v[0], 0);
}

TEST_F(ViewFxMaths, KaleidoscopeTilesNeverFallBelowFour) {
    // The phases of plus and minus 1.5708 put the sine at its two peaks, the ends of the tile
    // size's swing. With the bias at -40 the lower limit of 4 has to hold there too.
    for (f32 phase : {0.0f, 1.5708f, -1.5708f, 3.0f}) {
        ViewFx::ResetOscillators();
        ViewFx::oscillators[ViewFx::kTileSize].phase = phase;
        ViewFx::oscillators[ViewFx::kTileSize].bias = -40.0f;
        ViewFx::MapAlphas alphas{};
        f32 turn = 0.0f;
        const ViewFx::MapMotion m = ViewFx::Motion(true, 0, &alphas, &turn);
        EXPECT_GE(m.tileW, 4.0f);
        EXPECT_GE(m.tileH, 4.0f);
    }
    // Takes the -40 bias off again, since the second half checks the sizes that come from the
    // start values alone.
    ViewFx::ResetOscillators();
    ViewFx::MapAlphas alphas{};
    f32 turn = 0.0f;
    const ViewFx::MapMotion m = ViewFx::Motion(true, 0, &alphas, &turn);
    EXPECT_FLOAT_EQ(m.tileW, 32.0f) << "the start values' stretch stays in its dead zone";
    EXPECT_FLOAT_EQ(m.tileH, 32.0f);
}

// The square and the fan are cut to whole numbers and take their part first; the pattern's share
// then splits what is left of 255. With 100.9 and 50.2 they become 100 and 50, leaving 105, and
// half of that is cut to 52 for each of the other two. Where 200 and 100 exceed 255 the rest is 0,
// and negative inputs count as 0.
TEST_F(ViewFxMaths, KaleidoscopeAlphas) {
    struct Case {
        f32 square, fan, pattern;
        ViewFx::MapAlphas want;
    };
    for (const Case& c : {Case{100.9f, 50.2f, 0.5f, {52, 52, 100, 50}}, Case{200.0f, 55.0f, 0.5f, {0, 0, 200, 55}},
                          Case{200.0f, 100.0f, 0.3f, {0, 0, 200, 100}}, Case{-30.0f, -1.0f, 1.0f, {255, 0, 0, 0}},
                          Case{-30.0f, 0.0f, 0.0f, {0, 255, 0, 0}}}) {
        const ViewFx::MapAlphas a = ViewFx::KaleidoscopeAlphas(c.square, c.fan, c.pattern);
        EXPECT_EQ(a.pattern, c.want.pattern) << c.square << " " << c.fan;
        EXPECT_EQ(a.identity, c.want.identity) << c.square << " " << c.fan;
        EXPECT_EQ(a.square, c.want.square);
        EXPECT_EQ(a.fan, c.want.fan);
    }
    // With the pattern and identity at 0 only the square and fan are drawn.
    const std::vector<ViewFx::MapTriangle> map = ViewFx::MapTriangles({0, 0, 200, 55}, 0.3f);
    // A layer with alpha 0 adds no triangles at all, so the list holds two for the square and 24
    // for the fan.
    EXPECT_EQ(map.size(), 2u + 24u);
}

}  // namespace view_fx
