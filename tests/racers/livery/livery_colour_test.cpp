// The livery's colours: an end point's colour between the player's three
// colours by its key (with greys kept), and the player's adjustment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "racers/livery/livery_colour.h"

namespace livery_colour_test {

using Livery::Colour;

// Red, green and blue at full saturation and value.
const Colour kA{255, 0, 0, 255}, kB{0, 255, 0, 255}, kC{0, 0, 255, 255};

// The colours go in without Adjust, so the tests see them unchanged by the player's factors.
// Taking references to arrays of three makes any other length a compile error.
void Params(const Colour (&c)[3], Livery::ColourParams (&p)[3]) {
    for (int i = 0; i < 3; ++i) p[i] = Livery::ParamsOf(c[i]);
}

// A colour's weight is 1 - distance / 64 around a circle of 256 keys, and nothing from 64 on. Key
// 255 is thus 1 from A but 85 from C, which leaves A alone.
TEST(LiveryColour, EndPointsTakeTheColoursOfTheirKey) {
    const Colour colours[3] = {kA, kB, kC};
    Livery::ColourParams p[3];
    Params(colours, p);
    struct Case {
        const char* what;
        u8 key, saturation, brightness;
        Colour expected;
    };
    // Key 42 gives A 22/64 and B 21/64, so the hue is 2 x 21 / 43 = 0.98 of the way from red to
    // yellow and green is 249.
    const Case cases[] = {
        {"key 0 is colour A", 0, 255, 255, {255, 0, 0, 255}},
        {"key 85 is colour B", 85, 255, 255, {0, 255, 0, 255}},
        {"key 170 is colour C", 170, 255, 255, {0, 0, 255, 255}},
        {"key 255 lies next to A and takes A alone", 255, 255, 255, {255, 0, 0, 255}},
        // A at weight 1 - 42/64, B at 1 - 43/64: hue (0 x w0 + 2 x w1) / (w0 + w1).
        {"key 42 mixes A and B (a shade more of A)", 42, 255, 255, {255, 249, 0, 255}},
        // B at distance 43, C at 42, nothing of A (distance 128).
        {"key 128 mixes B and C, nothing of A", 128, 255, 255, {0, 249, 255, 255}},
        {"a saturation byte below 16 keeps its grey", 0, 15, 77, {77, 77, 77, 255}},
        {"half the brightness halves the value", 85, 255, 128, {0, 128, 0, 255}},
        {"half the saturation pales the colour", 0, 128, 255, {255, 127, 127, 255}},
    };
    for (const Case& c : cases) {
        const Colour got = Livery::EndpointColour(c.key, c.saturation, c.brightness, p);
        // One step of rounding is allowed in each colour channel, while alpha must be exactly 255.
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, 1) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, 1) << c.what;
        EXPECT_EQ(got.a, 255) << c.what;
    }
}

// A grey has no saturation, so even an end point of full saturation stays grey. Key 0 is 85 from B
// and 86 from C, so only A's 200 counts.
TEST(LiveryColour, GreyLiveryColoursGiveGreys) {
    const Colour colours[3] = {{200, 200, 200, 255}, {100, 100, 100, 255}, {0, 0, 0, 255}};
    Livery::ColourParams p[3];
    Params(colours, p);
    const Colour got = Livery::EndpointColour(0, 255, 255, p);
    EXPECT_EQ(got.r, got.g);
    EXPECT_EQ(got.g, got.b);
    EXPECT_NEAR(got.r, 200, 1);
}

// Hue is added in degrees, saturation and value are multiplied, and each result is held in its
// range.
TEST(LiveryColour, TheAdjustmentClampsRatherThanWraps) {
    struct Case {
        const char* what;
        Colour in;
        f32 h, s, v;
        Colour expected;
    };
    // (255, 0, 128) has a hue near 330; adding 90 gives 420, which stops at 360, where wrapping
    // would give 60, a yellow. In the last row the value is 255 x 0.85 = 216, and the other
    // channels keep 0.09 of that, 19.
    const Case cases[] = {
        {"no change", {10, 200, 30, 77}, 0.0f, 1.0f, 1.0f, {10, 200, 30, 77}},
        {"a hue past 360 stops at 360: red", {255, 0, 128, 255}, 90.0f, 1.0f, 1.0f, {255, 0, 0, 255}},
        {"a hue below 0 stops at 0: red", {255, 128, 0, 255}, -90.0f, 1.0f, 1.0f, {255, 0, 0, 255}},
        {"green turned by 120 is blue", {0, 255, 0, 255}, 120.0f, 1.0f, 1.0f, {0, 0, 255, 255}},
        {"saturation scaled past 1 stops at 1", {255, 100, 100, 255}, 0.0f, 2.0f, 1.0f, {255, 0, 0, 255}},
        {"saturation 0 is grey", {255, 0, 0, 255}, 0.0f, 0.0f, 1.0f, {255, 255, 255, 255}},
        {"value scaled past 1 stops at 1", {128, 0, 0, 255}, 0.0f, 1.0f, 2.0f, {255, 0, 0, 255}},
        {"the defaults darken and pale", {255, 0, 0, 255}, 0.0f, 0.91f, 0.85f, {216, 19, 19, 255}},
    };
    for (const Case& c : cases) {
        const Colour got = Livery::Adjust(c.in, c.h, c.s, c.v);
        EXPECT_NEAR(got.r, c.expected.r, 1) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, 1) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, 1) << c.what;
        EXPECT_EQ(got.a, c.expected.a) << c.what << ": alpha kept";
    }
}

}  // namespace livery_colour_test
