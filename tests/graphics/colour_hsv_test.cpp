// HSV to RGB at the edges: each sector's start, the full turn, negative
// hues, no saturation, no value, and values outside 0..1 held to a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/colour_hsv.h"

namespace colour_hsv_test {

struct HsvCase {
    const char* what;
    ColourHsv::Hsv hsv;
    u8 r, g, b;
};

TEST(ColourHsv, ConvertsAtTheEdges) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    const HsvCase cases[] = {
        {"red", {0, 1, 1}, 255, 0, 0},
        {"green", {120, 1, 1}, 0, 255, 0},
        {"blue as -120 at half value", {-120, 1, 0.5f}, 0, 0, 127},
        {"yellow", {60, 1, 1}, 255, 255, 0},
        {"cyan", {180, 1, 1}, 0, 255, 255},
        {"blue", {240, 1, 1}, 0, 0, 255},
        {"magenta", {300, 1, 1}, 255, 0, 255},
        {"the full turn is red again", {360, 1, 1}, 255, 0, 0},
        {"two turns and a sixth", {780, 1, 1}, 255, 255, 0},
        {"just below zero", {-0.000001f, 1, 1}, 255, 0, 0},
        {"just below a full turn", {359.9f, 1, 1}, 255, 0, 0},
        {"half way from red to yellow", {30, 1, 1}, 255, 127, 0},
        {"no saturation: grey of the value", {200, 0, 0.6f}, 153, 153, 153},
        {"no value: black", {45, 0.7f, 0}, 0, 0, 0},
        {"half saturation", {0, 0.5f, 1}, 255, 127, 127},
        {"value above 1 is held to 255", {0, 1, 2}, 255, 0, 0},
        {"negative value is held to 0", {0, 0, -1}, 0, 0, 0},
        {"saturation above 1 holds the others at 0", {120, 3, 1}, 0, 255, 0},
        {"no hue at all (NaN) is red's", {nan, 1, 1}, 255, 0, 0},
        {"an infinite hue is red's", {-inf, 1, 1}, 255, 0, 0},
        {"NaN value gives black", {0, 1, nan}, 0, 0, 0},
    };
    for (const HsvCase& c : cases) {
        u8 r = 1, g = 2, b = 3;
        ColourHsv::HsvToRgb(c.hsv, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.what;
        EXPECT_EQ(g, c.g) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
    }
    // A hue far below zero takes its remainder instead of a turn at a time
    // (which would never end at float precision): still a full colour.
    u8 r = 0, g = 0, b = 0;
    ColourHsv::HsvToRgb({-1e30f, 1, 1}, &r, &g, &b);
    EXPECT_EQ(std::max({r, g, b}), 255);
    EXPECT_EQ(std::min({r, g, b}), 0);
}

}  // namespace colour_hsv_test
