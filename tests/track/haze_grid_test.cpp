// The heat haze's grid: one quad without haze; with it 8 rows of 24 cells
// (or one strip where a row has no weight), the middle column moved and
// faded most and the left and right edges left in place.
#include <gtest/gtest.h>

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "graphics/effects/render_cheats.h"
#include "track/effects/haze_grid.h"

namespace haze_grid {

TEST(HazeGrid, WithoutHazeTheViewIsOneQuad) {
    for (f32 amount : {0.0f, -1.0f}) {
        const std::vector<HazeGrid::Quad> quads = HazeGrid::Cut(amount, 0.5f, 2.0f, 200, 7);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].corners[2].x, 1.0f);
        EXPECT_EQ(quads[0].corners[2].v, 1.0f);
        EXPECT_EQ(quads[0].corners[0].alpha, 200);
    }
}

TEST(HazeGrid, TheMiddleColumnWobblesAndTheEdgesStay) {
    Haze::currentFrame.Set(true);
    // Falloff 3 around the middle: vertex rows 0, 1 and 7, 8 have no weight, so
    // rows 0 and 7 are whole strips and the six between are cut in cells.
    const std::vector<HazeGrid::Quad> quads = HazeGrid::Cut(1.0f, 0.5f, 3.0f, 255, 1234);
    EXPECT_EQ(quads.size(), 2u + 6u * 24u);
    EXPECT_EQ(HazeGrid::RowWeight(1, 0.5f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(HazeGrid::RowWeight(4, 0.5f, 3.0f), 1.0f);
    f32 middleMove = 0.0f;
    i32 middleAlpha = 255;
    for (const HazeGrid::Quad& q : quads) {
        for (const HazeGrid::Vertex& v : q.corners) {
            if (v.x == 0.0f || v.x == 1.0f) {
                EXPECT_EQ(v.u, v.x) << "an edge moves";
                EXPECT_EQ(v.v, v.y);
                EXPECT_EQ(v.alpha, 255);
            }
            if (std::fabs(v.x - 0.5f) < 1e-6f && std::fabs(v.y - 0.5f) < 1e-6f) {
                middleMove = std::fmax(middleMove, std::fabs(v.u - v.x) + std::fabs(v.v - v.y));
                middleAlpha = v.alpha;
            }
        }
    }
    EXPECT_GT(middleMove, 0.0f);
    // 255 - blur (128) x k, with k = 1 at the middle of the focus row.
    EXPECT_EQ(middleAlpha, 127);
    // The same step wobbles the same way.
    const std::vector<HazeGrid::Quad> again = HazeGrid::Cut(1.0f, 0.5f, 3.0f, 255, 1234);
    EXPECT_EQ(again[40].corners[1].u, quads[40].corners[1].u);
}

TEST(HazeGrid, ThePreviousFramesPointsWobbleOnlyWhenItIsMixedIn) {
    Haze::currentFrame.Set(true);
    for (bool previous : {false, true}) {
        Haze::prevFrame.Set(previous);
        const std::vector<HazeGrid::Quad> quads = HazeGrid::Cut(1.0f, 0.5f, 3.0f, 255, 99);
        f32 middleMove = 0.0f;
        for (const HazeGrid::Quad& q : quads) {
            for (const HazeGrid::Vertex& v : q.corners) {
                if (!previous || v.x == 0.0f || v.x == 1.0f) {
                    EXPECT_EQ(v.pu, v.x) << "previous " << previous;
                    EXPECT_EQ(v.pv, v.y) << "previous " << previous;
                }
                if (std::fabs(v.x - 0.5f) < 1e-6f) middleMove = std::fmax(middleMove, std::fabs(v.pu - v.x) + std::fabs(v.pv - v.y));
            }
        }
        EXPECT_EQ(middleMove > 0.0f, previous);
    }
    // Its own draws: the current frame's points are not the previous frame's.
    const std::vector<HazeGrid::Quad> mixed = HazeGrid::Cut(1.0f, 0.5f, 3.0f, 255, 99);
    const HazeGrid::Vertex& v = mixed[1 + 3 * 24 + 12].corners[0];
    EXPECT_NE(v.u - v.x, v.pu - v.x);
    Haze::prevFrame.Set(false);
}

}  // namespace haze_grid
