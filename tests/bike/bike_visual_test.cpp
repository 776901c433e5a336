// The bike as it is drawn and shown: the speedometer, the bounce, a crashed
// bike's revs, and the catch-up blend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "tests/bike/riding_helpers.h"

namespace bike_visual_test {

using riding::Controls;
using riding::Road;

TEST(BikeVisual, TheSpeedometerCurve) {
    const struct {
        f32 u, shown;
    } kCases[] = {{0.0f, 0.0f}, {1.0f, 0.61429f}, {100.0f, 104.98f}, {200.0f, 257.96f}};
    for (const auto& c : kCases) EXPECT_NEAR(Bike::Speedometer(c.u), c.shown, 1e-3f) << c.u;
}

TEST(BikeVisual, ABikeStandingStillShowsNoSpeed) {
    Road road;
    Bike& bike = road.TheBike();
    road.Ride(Controls(), 30);
    Bike::UpdateVisualMotion(&bike);
    Bike::UpdateVisualMotion(&bike);
    EXPECT_EQ(bike.speed, 0.0f);
}

// Sound, rumble and the race rules read the wheels' ground record from the
// bike: it follows the body's wheels, and a wheel in the air has no surface.
TEST(BikeVisual, TheWheelsGroundRecordFollowsTheBody) {
    Road road;
    Bike& bike = road.TheBike();
    road.Ride(Controls(), 30);
    Bike::UpdateVisualMotion(&bike);
    for (int w = 0; w < 2; ++w) {
        const Wheel& wheel = road.Body().wheels[w];
        ASSERT_NE(wheel.inContact, 0u) << w;
        EXPECT_EQ(bike.wheels[w].onGround, 1) << w;
        EXPECT_EQ(bike.wheels[w].surface, i32(wheel.surface)) << w;
        EXPECT_NE(bike.wheels[w].surface, kSurfaceNone) << w;
        EXPECT_EQ(bike.wheels[w].sliding[0], wheel.spinAmount) << w;
        EXPECT_EQ(bike.wheels[w].sliding[1], wheel.lockAmount) << w;
    }
    road.Body().wheels[0].inContact = 0;
    Bike::UpdateVisualMotion(&bike);
    EXPECT_EQ(bike.wheels[0].onGround, 0);
    EXPECT_EQ(bike.wheels[0].surface, kSurfaceNone);
    EXPECT_EQ(bike.wheels[1].onGround, 1);
}

TEST(BikeVisual, TheDrawnSpeedFollowsTheMovement) {
    Road road;
    road.SpeedUpTo(20.0f);
    Bike& bike = road.TheBike();
    const f32 u = Vec3::Length(bike.drawVelocity) * 134.2f;
    EXPECT_NEAR(bike.speed, Bike::Speedometer(u), 1e-3f);
    EXPECT_NEAR(u, road.Body().speed / 0.44694445f, 2.0f);
    EXPECT_EQ(bike.shownGear, road.Body().gearbox.currentGear);
}

TEST(BikeVisual, ACrashedBikeNeitherBouncesNorTurnsAndShowsTheLeastFakeRevs) {
    Road road;
    road.SpeedUpTo(15.0f);
    Bike& bike = road.TheBike();
    BikeBody& b = road.Body();
    b.Crash(BikeBody::kCrashFall);
    bike.pitchBounce = 0.25f;
    bike.yawOffset = 0.5f;
    b.wobble = 3.0f;
    b.jitter = 0.5f;
    for (int i = 0; i < 200; ++i) Bike::UpdateVisualMotion(&bike);
    EXPECT_EQ(bike.pitchBounce, 0.25f) << "no bounce while crashed";
    EXPECT_NEAR(bike.yawOffset, 0.0f, 1e-6f) << "the offsets die away";
    EXPECT_EQ(bike.shownRevs, BikeParams::limits.fakeRevsMin.value);
    EXPECT_EQ(bike.crashCount, 200);
}

TEST(BikeVisual, WithFullDampingTheBounceNeverChanges) {
    Road road(kEntrantLocalPlayer, "bike/suspense/damping = 1\n");
    Bike& bike = road.TheBike();
    bike.pitchBounce = 0.125f;
    Controls go;
    go.throttle = 255;
    road.Ride(go, 60);
    EXPECT_EQ(bike.pitchBounce, 0.125f);
}

TEST(BikeVisual, ACorrectionIsBlendedInOverTheCatchUpCount) {
    Road road;
    Bike& bike = road.TheBike();
    BikeBody& b = road.Body();
    Bike::UpdateVisualMotion(&bike);
    const Vec3 jump(0, 0, 4);
    b.SetPose(b.position + jump, b.orientation);
    bike.catchUp = 5;
    f32 gap = 1e9f;
    for (int i = 0; i < 4; ++i) {
        Bike::UpdateVisualMotion(&bike);
        const f32 now = Vec3::Length(bike.previousDrawPosition - b.position);
        EXPECT_LT(now, gap) << i;
        gap = now;
    }
    Bike::UpdateVisualMotion(&bike);
    EXPECT_EQ(bike.previousDrawPosition, b.position) << "at the body's placement";

    // A jump of more than 32 units ends the blend after one more call.
    b.SetPose(b.position + Vec3(0, 0, 40), b.orientation);
    bike.catchUp = 5;
    Bike::UpdateVisualMotion(&bike);
    EXPECT_LT(bike.catchUp, 2);
    Bike::UpdateVisualMotion(&bike);
    EXPECT_EQ(bike.previousDrawPosition, b.position);
}

// The drawn bike's turns take no angle as cosine 1 and sine the zero
// itself without asking the maths library: the library must give those
// very bits, or a bike at rest would be drawn (and its state kept) other
// than one whose turn was worked out.
TEST(BikeVisual, NoAngleHasCosineOneAndSineTheZeroItself) {
    for (const f32 zero : {0.0f, -0.0f}) {
        volatile f32 angle = zero;  // worked out by the library, not folded
        const f32 c = std::cos(angle), s = std::sin(angle);
        EXPECT_EQ(c, 1.0f);
        EXPECT_EQ(std::memcmp(&s, &zero, sizeof s), 0) << "sin(" << zero << ")";
    }
}

}  // namespace bike_visual_test
