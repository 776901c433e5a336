/*
 * Checks the conversion between byte colours and hue, saturation and value, then the count,
 * capacity and contents of a resizable float array. Hue is in degrees, saturation and value run
 * from 0 to 1, and alpha passes through as a byte. The array steps all act on one object, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include "core/maths/colour_hsv.h"
#include "core/maths/float_array.h"

namespace {

TEST(MathsColourHsv, FromColourAndBack) {
    struct Case {
        Bytes4 rgba;
        float hue, saturation, value;
    };
    // For (200, 150, 100) the spread is 100, so saturation is 100 / 200 = 0.5 and hue is 60 * (150
    // - 100) / 100 = 30. Greys have no spread and get hue 0.
    const Case cases[] = {
        {Bytes4(255, 0, 0, 10), 0.0f, 1.0f, 1.0f},
        {Bytes4(0, 255, 0, 20), 120.0f, 1.0f, 1.0f},
        {Bytes4(0, 0, 255, 30), 240.0f, 1.0f, 1.0f},
        {Bytes4(255, 0, 255, 40), 300.0f, 1.0f, 1.0f},  // negative hue wraps
        {Bytes4(128, 128, 128, 50), 0.0f, 0.0f, 128.0f / 255.0f},
        {Bytes4(0, 0, 0, 60), 0.0f, 0.0f, 0.0f},
        {Bytes4(200, 150, 100, 70), 30.0f, 0.5f, 200.0f / 255.0f},
    };
    for (const Case& c : cases) {
        ColourHsv hsv;
        hsv.FromColour(c.rgba);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-4f);
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-6f);
        EXPECT_NEAR(hsv.value, c.value, 1e-6f);
        EXPECT_EQ(hsv.alpha, c.rgba.v[3]);
        EXPECT_EQ(hsv.ToColour(), c.rgba);
    }
    // A full turn of 360 degrees must give the same red as hue 0.
    ColourHsv wrap{360.0f, 1.0f, 1.0f, 255};
    EXPECT_EQ(wrap.ToColour(), Bytes4(255, 0, 0, 255));
}

TEST(FloatArray, ResizeReserveClear) {
    FloatArray a;
    EXPECT_TRUE(a.Resize(0));
    EXPECT_EQ(a.Count(), 0);
    const float values[] = {1, 2, 3};
    ASSERT_TRUE(a.Resize(3, values));
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a[2], 3.0f);
    ASSERT_TRUE(a.Reserve(10));
    EXPECT_EQ(a.Capacity(), 10);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a[1], 2.0f) << "kept across new storage";
    ASSERT_TRUE(a.Resize(5));
    EXPECT_EQ(a[4], 0.0f);
    // Reserving less than the count cuts the array, here from 5 elements to 2.
    ASSERT_TRUE(a.Reserve(2));
    EXPECT_EQ(a.Count(), 2);
    // Clear2 gives up the storage as well as the elements.
    a.Clear2();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.Data(), nullptr);
}

}  // namespace
