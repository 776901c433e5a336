// The bike wheel's ground: which contact holds it, side hits on the tyre,
// bumps, the suspension's push, and a crashed bike's wheels.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/bike_body.h"
#include "bike/wheel_contact.h"
#include "physics/contact.h"
#include "physics/surface_material.h"
#include "tests/bike/riding_helpers.h"

namespace wheel_ground_test {

using riding::Road;

// A wheel contact under the front wheel, as the track test makes it.
WheelContact* Touch(BikeBody& b, const Vec3& normal, f32 depth, u32 bump = 0) {
    Wheel& wheel = b.wheels[BikeBody::kFront];
    WheelContact* c = WheelContactPool::Take(&b, 0, &wheel, nullptr);
    c->core.normal = normal;
    c->core.depth = depth;
    c->core.lever = wheel.centre - b.position - normal * (wheel.radius - depth);
    c->core.material = SurfaceMaterial::kTrack;
    c->core.bump = bump;
    c->core.friction = 1.0f;
    c->core.inUse = 1;
    WheelContact::Add(c);
    return c;
}

void Clear(BikeBody& b) {
    WheelContactPool::Reset();
    b.ClearContactSummary();
    b.force = b.torque = Vec3::zero;
}

TEST(WheelGround, OfTwoOppositeContactsTheDeeperStays) {
    Road road;
    BikeBody& b = road.Body();
    const struct {
        f32 up, down;
    } kCases[] = {{0.02f, 0.05f}, {0.05f, 0.02f}};
    for (const auto& c : kCases) {
        Clear(b);
        Touch(b, Vec3(0, 1, 0), c.up);
        Touch(b, Vec3(0, -1, 0), c.down);
        Wheel& wheel = b.wheels[BikeBody::kFront];
        wheel.ContactPass(1.0f / 120.0f);
        ASSERT_EQ(wheel.contactCount, 1);
        EXPECT_EQ(wheel.contactHead->core.depth, std::fmax(c.up, c.down));
        EXPECT_EQ(wheel.depth, std::fmax(c.up, c.down));
        EXPECT_EQ(wheel.inContact, 1u);
    }
}

TEST(WheelGround, AHitOnTheTyresSideNeverHoldsTheWheel) {
    Road road;
    BikeBody& b = road.Body();
    const struct {
        f32 degreesFromSide;
        u32 holds;
    } kCases[] = {{0.0f, 0}, {9.5f, 0}, {10.5f, 1}, {90.0f, 1}};
    for (const auto& c : kCases) {
        Clear(b);
        const f32 a = c.degreesFromSide / BikeBody::kDegrees;
        // The wheel's axis is the body's up: tilt a side normal towards it.
        const Vec3 normal = b.rotation.Row(0) * std::cos(a) + b.rotation.Row(1) * std::sin(a);
        b.SetVelocities(b.rotation.Row(0) * -2.0f, Vec3::zero);
        Touch(b, normal, 0.01f);
        Wheel& wheel = b.wheels[BikeBody::kFront];
        wheel.ContactPass(1.0f / 120.0f);
        EXPECT_EQ(wheel.inContact, c.holds) << c.degreesFromSide;
        if (!c.holds) {
            EXPECT_GT(wheel.contactHead->core.normalImpulse, 0.0f) << "a closing side hit pushes back";
        }
    }
}

TEST(WheelGround, ABumpThreeCentimetresAboveTheTyreBreaksTheContact) {
    TestSupport::TweakValuesGuard bumps({"bump/"});
    Road road;
    BikeBody& b = road.Body();
    const SurfaceMaterial::BumpRow& gravel = SurfaceMaterial::BumpOf(SurfaceMaterial::kBumpGravel);
    ASSERT_GT(gravel.amplitude * 2.0f, 0.031f);
    const struct {
        f32 height;
        u32 holds;
    } kCases[] = {{0.0f, 1}, {0.029f, 1}, {0.031f, 0}};
    for (const auto& c : kCases) {
        Clear(b);
        Wheel& wheel = b.wheels[BikeBody::kFront];
        wheel.suspensionPosition = 0.05f;
        // Where the profile amp (1 - cos(2 pi s / wavelength)) is that high.
        const f32 s = std::acos(1.0f - c.height / gravel.amplitude) * gravel.wavelength / 6.2831853f;
        b.bumpDistance = s - wheel.anchor.z;
        Touch(b, Vec3(0, 1, 0), 0.0f, SurfaceMaterial::kBumpGravel);
        wheel.ContactPass(1.0f / 120.0f);
        EXPECT_EQ(wheel.inContact, c.holds) << c.height;
    }
}

TEST(WheelGround, TheSpringPushesButNeverPulls) {
    Road road;
    BikeBody& b = road.Body();
    Wheel& wheel = b.wheels[BikeBody::kFront];
    const struct {
        f32 rising;  // the body's speed up the normal
        bool damped;
    } kCases[] = {{-0.5f, true}, {0.0f, false}, {3.0f, false}, {30.0f, false}};
    for (const auto& c : kCases) {
        Clear(b);
        wheel.inContact = 1;
        wheel.contactNormal = Vec3(0, 1, 0);
        wheel.axisDotNormal = 1.0f;
        wheel.contactPoint = b.position + Vec3(0, -0.5f, 0.6f);
        wheel.suspensionPosition = 0.04f;
        wheel.penetration = 0.0f;
        wheel.load = 0.0f;
        b.SetVelocities(Vec3(0, c.rising, 0), Vec3::zero);
        wheel.ApplySuspension(1.0f / 120.0f);
        const f32 spring = wheel.spring * 0.04f;
        EXPECT_GE(b.force.y, 0.0f) << c.rising;
        if (c.damped) {
            EXPECT_GT(b.force.y, spring) << c.rising;
        } else {
            EXPECT_FLOAT_EQ(b.force.y, c.rising > 0.0f && spring + wheel.damping * -std::fmin(c.rising, wheel.maxSpeed) > 0.0f
                                           ? spring + wheel.damping * -std::fmin(c.rising, wheel.maxSpeed)
                                           : spring)
                << c.rising;
        }
        EXPECT_FLOAT_EQ(wheel.load, -b.force.y);
    }
}

TEST(WheelGround, ACrashedBikeLyingOverSlidesOnItsWheelsWithoutGrip) {
    Road road;
    BikeBody& b = road.Body();
    const struct {
        f32 lean;
        f32 share;
    } kCases[] = {{0.0f, 1.0f}, {10.0f, 1.0f - 4.0f * std::sin(10.0f / BikeBody::kDegrees)}, {20.0f, 0.0f}};
    for (const auto& c : kCases) {
        Clear(b);
        riding::SetLean(b, c.lean);
        b.crashed = 1;
        WheelContact* contact = Touch(b, Vec3(0, 1, 0), 0.01f);
        b.wheels[BikeBody::kFront].ApplySuspension(1.0f / 120.0f);
        ASSERT_EQ(b.contactHead, &contact->core) << "the wheel's contact is the body's to solve";
        EXPECT_NEAR(contact->core.friction, c.share, 1e-5f) << c.lean;
    }
}

}  // namespace wheel_ground_test
