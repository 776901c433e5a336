// Zone boxes at any angle: strictly inside, a face is outside.
#include "track/oriented_box.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oriented_box_test {

TEST(OrientedBox, InsideIsStrictAndTheBoxTurnsWithItsAxes) {
    // 10 along A, 4 along B, 2 along A x B, turned 45 degrees about y.
    const f32 r = std::sqrt(0.5f);
    OrientedBox box;
    box.origin = Vec3(100, 0, 50);
    box.axisA = Vec3(r, 0, r);
    box.axisB = Vec3(-r, 0, r);
    box.extentA = 10;
    box.extentB = 4;
    box.extentAB = 2;
    const struct {
        Vec3 offset;  // from the origin, in (A, B, A x B)
        bool inside;
    } cases[] = {
        {Vec3(0, 0, 0), true},      {Vec3(4.9f, 1.9f, 0.9f), true}, {Vec3(5.1f, 0, 0), false},
        {Vec3(0, -2.1f, 0), false}, {Vec3(0, 0, 1.1f), false},      {Vec3(-4.9f, 0, -0.9f), true},
        {Vec3(0, 0, 1), false},  // on a face
    };
    Vec3 axisC;
    Vec3::Cross(axisC, box.axisA, box.axisB);
    for (const auto& c : cases) {
        const Vec3 p = box.origin + box.axisA * c.offset.x + box.axisB * c.offset.y + axisC * c.offset.z;
        EXPECT_EQ(OrientedBox::Contains(box, p), c.inside) << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    }
    EXPECT_FALSE(OrientedBox::AnyContains(box.origin, 0, &box));
    EXPECT_FALSE(OrientedBox::AnyContains(box.origin, 0, nullptr));
    const OrientedBox two[] = {OrientedBox{}, box};
    EXPECT_TRUE(OrientedBox::AnyContains(box.origin, 2, two)) << "an empty box holds nothing";
}

}  // namespace oriented_box_test
