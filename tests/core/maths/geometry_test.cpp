// The turn-sharpness measure of three points and the box helpers the riders
// share with the physics.
#include "core/maths/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/maths/bbox.h"

namespace geometry_test {

// Checks Spline::Curvature3 and the BBox helpers against values worked out by hand. The curvature
// drops the heights and gives half the sine of the angle between the two steps: 0.5 for a right
// angle to either side, about 0.354 for 45 degrees. A turn straight back has a sine of 0, so it
// reads the same as a straight line. A step with no length once flattened has no direction, and
// the result is then 0.
TEST(Curvature3, HalfTheSineOfTheTurnSeenFromAbove) {
    const struct {
        const char* what;
        Vec3 a, b, c;
        f32 expected;
    } cases[] = {
        {"straight line", Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(12, 0, 0), 0.0f},
        {"right angle", Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(5, 0, 7), 0.5f},
        {"right angle the other way", Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(5, 0, -7), 0.5f},
        {"45 degrees", Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 1), 0.5f * std::sqrt(0.5f)},
        {"a turn straight back", Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(1, 0, 0), 0.0f},
        {"heights ignored", Vec3(0, -3, 0), Vec3(5, 4, 0), Vec3(5, 9, 7), 0.5f},
        {"a repeated first point", Vec3(1, 2, 3), Vec3(1, 2, 3), Vec3(5, 0, 7), 0.0f},
        {"a repeated last point", Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(1, 2, 3), 0.0f},
        {"points within 1e-6 are the same", Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 5e-7f), 0.0f},
        // Two steps straight up flatten to nothing: no turn, not 0 / 0.
        {"two vertical steps", Vec3(2, 0, 2), Vec3(2, 5, 2), Vec3(2, 9, 2), 0.0f},
        {"one vertical step", Vec3(2, 0, 2), Vec3(2, 5, 2), Vec3(9, 5, 2), 0.0f},
    };
    for (const auto& c : cases) {
        const f32 value = Spline::Curvature3(c.a, c.b, c.c);
        EXPECT_FALSE(std::isnan(value)) << c.what;
        EXPECT_NEAR(value, c.expected, 1e-6f) << c.what;
    }
}

TEST(BBoxHelpers, ExtendingByItselfChangesNothingAndTheEmptyBoxTakesTheOther) {
    const BBox box{Vec3(-1, 2, -3), Vec3(4, 5, 6)};
    BBox same = box;
    // The box is both source and target here, so Extend must cope with the two being the same
    // object.
    BBox::Extend(same, same);
    EXPECT_EQ(same.min, box.min);
    EXPECT_EQ(same.max, box.max);

    BBox empty;
    BBox::Empty(empty);
    // A min of 9e30 lies far above ordinary coordinates, so taking the smaller of the two gives
    // the other box's min without a special case.
    EXPECT_EQ(empty.min, Vec3(9e30f, 9e30f, 9e30f));
    BBox::Extend(empty, box);
    EXPECT_EQ(empty.min, box.min);
    EXPECT_EQ(empty.max, box.max);
}

}  // namespace geometry_test
