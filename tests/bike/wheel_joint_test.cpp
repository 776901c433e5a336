// The wheel joint (reset, motion, saved state) and wheel contacts with their
// pool.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/maths/matrix.h"
#include "bike/powered_body.h"
#include "bike/wheel.h"
#include "bike/wheel_contact.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "tools/physics_scene/scene.h"

namespace wheel_joint_test {

// A joint on a powered body standing at (1, 2, 3), turned a quarter about y.
struct Rig {
    PoweredBody body;
    // The joint keeps a plain pointer to the body beside it, so a Rig must not be copied: the
    // copy's joint would still follow the first Rig's body.
    WheelJoint joint;
    Rig() {
        body.Reset(Vec3(1, 2, 3), PhysicsScene::TurnAboutY(1.5707964f));
        // The body is posed and linked before SetParams, because the wheel's centre is worked out
        // from that pose; the tests read the centre straight after construction.
        joint.body = &body;
        WheelJointDesc desc = WheelJointDesc::DefaultParams(Vec3(0, -0.5f, 1));
        joint.SetParams(desc);
    }
};

TEST(WheelJoint, DefaultsAndResetPlaceTheWheelFromTheBody) {
    const WheelJointDesc d = WheelJointDesc::DefaultParams(Vec3(0, 1, 2));
    EXPECT_EQ(d.axis, Vec3(0, 1, 0));
    EXPECT_EQ(d.mass, 0.1f);
    EXPECT_EQ(d.radius, 0.9f);
    EXPECT_EQ(d.width, 0.3f);
    EXPECT_EQ(d.travelMin, -0.5f);
    EXPECT_EQ(d.travelMax, 0.5f);
    EXPECT_EQ(d.maxSpeed, 8.0f);
    EXPECT_EQ(d.spring, 150.0f);
    EXPECT_EQ(d.damping, 10.0f);

    Rig rig;
    WheelJoint& j = rig.joint;
    EXPECT_EQ(j.surfaceDrag, 1.0f);
    // The dot product of two unit vectors stays within -1 to 1, so -2 cannot be mistaken for one
    // measured at a contact.
    EXPECT_EQ(j.axisDotNormal, -2.0f);
    EXPECT_EQ(j.depth, -1.0f);
    // Body z (the anchor's 1) points along world x after the quarter turn.
    EXPECT_NEAR(j.centre.x, 2.0f, 1e-6f);
    // The anchor (0, -0.5, 1) turns into (1, -0.5, 0); added to the body's (1, 2, 3) it gives (2,
    // 1.5, 3).
    EXPECT_NEAR(j.centre.y, 1.5f, 1e-6f);
    EXPECT_NEAR(j.centre.z, 3.0f, 1e-6f);
    EXPECT_EQ(j.previousCentre, j.centre);
    // The 0.9 radius less half the 0.3 width.
    EXPECT_NEAR(j.RimRadius(), 0.75f, 1e-6f);
}

TEST(WheelJoint, AFreeWheelSpringsBackAndItsAngleWraps) {
    Rig rig;
    WheelJoint& j = rig.joint;
    j.suspensionPosition = 0.4f;
    j.Integrate(0.01f);
    EXPECT_LT(j.suspensionSpeed, 0.0f);
    EXPECT_LT(j.suspensionPosition, 0.4f);
    // The quarter turn about y leaves the suspension axis upright, so travel adds directly to the
    // resting height of 1.5.
    EXPECT_NEAR(j.centre.y, 1.5f + j.suspensionPosition, 1e-6f);

    j.spinAngle = 0.0f;
    j.spin = -10.0f;
    j.Integrate(0.01f);  // the spin decays towards 0 by a tenth, then turns the wheel back
    // The spin drops from -10 to -9, and 0.01 s of that is -0.09 rad, which wraps to just under a
    // full turn instead of staying negative.
    EXPECT_NEAR(j.spinAngle, WheelJoint::kTwoPi - 0.09f, 1e-5f);
    j.spinAngle = 6.0f;
    j.spin = 100.0f;
    // The wrap at the other end: even after the decay the step adds about 0.9 to 6.0, which is
    // past two pi (about 6.28).
    j.Integrate(0.01f);
    EXPECT_GE(j.spinAngle, 0.0f);
    EXPECT_LT(j.spinAngle, WheelJoint::kTwoPi);
}

// Only the joint is integrated, never the body, and contact is set by hand as there is no ground.
// Over four simulated seconds the spin settles at road speed over radius, 4.5 / 0.9 = 5 rad/s.
TEST(WheelJoint, AWheelOnTheGroundRollsWithTheRoad) {
    Rig rig;
    rig.body.SetVelocities(Vec3(4.5f, 0, 0), Vec3::zero);  // along the body's forward axis
    rig.joint.inContact = 1;
    for (int i = 0; i < 400; ++i) rig.joint.Integrate(0.01f);
    EXPECT_NEAR(rig.joint.spin, 4.5f / 0.9f, 1e-3f);
}

// A flag and its amount count only together. Saving clears whichever half stands alone, in the
// joint itself as well as in the record: spinning with an amount of 0 loses the flag, and an
// amount of 0.5 without locked loses the amount.
TEST(WheelJoint, SavingMakesFlagsAndAmountsAgree) {
    Rig rig;
    WheelJoint& j = rig.joint;
    j.spinning = 1;
    j.spinAmount = 0.0f;
    j.locked = 0;
    j.lockAmount = 0.5f;
    j.suspensionPosition = 0.125f;
    j.spin = 3.0f;
    u8 record[WheelJoint::kStateSize];
    j.SaveState(record);
    EXPECT_EQ(j.spinning, 0u);
    EXPECT_EQ(j.lockAmount, 0.0f);

    Rig other;
    // The second joint starts out locked, so the checks below fail if loading leaves old flags
    // standing.
    other.joint.lockAmount = 0.25f;
    other.joint.locked = 1;
    ASSERT_TRUE(other.joint.LoadState(record, 0));
    EXPECT_EQ(other.joint.spinning, 0u);
    EXPECT_EQ(other.joint.locked, 0u);
    EXPECT_EQ(other.joint.spin, 3.0f);
    // Loading works the centre out again from the restored travel: 1.5 + 0.125.
    EXPECT_NEAR(other.joint.centre.y, 1.625f, 1e-6f);
    EXPECT_EQ(other.joint.previousCentre, j.previousCentre);

    record[12] = 0x00, record[13] = 0x00, record[14] = 0x80, record[15] = 0x7F;  // spin: infinite
    other.joint.spin = 9.0f;
    // A record holding a number that is not finite is refused before the spin is written, so the 9
    // set above survives.
    EXPECT_FALSE(other.joint.LoadState(record, 0));
    EXPECT_EQ(other.joint.spin, 9.0f);
}

TEST(WheelJoint, TheBikesWheelAddsItsAirTime) {
    PoweredBody body;
    Wheel wheel;
    wheel.body = &body;
    wheel.airTime = 1.5f;
    wheel.load = 2.0f;
    u8 record[Wheel::kStateSize];
    wheel.SaveState(record);
    Wheel other;
    other.body = &body;
    ASSERT_TRUE(other.LoadState(record, 0));
    EXPECT_EQ(other.airTime, 1.5f);
    EXPECT_EQ(other.StateSize(), 40u);
    wheel.Reset();
    EXPECT_EQ(wheel.airTime, 0.0f);
    EXPECT_EQ(wheel.load, 0.0f);
}

// Take hands out contacts until the capacity is used up and then returns null, so callers must
// check the result. Add links a contact into the wheel's list, not into the body's.
TEST(WheelContact, ThePoolRefusesTheHundredAndFirst) {
    CollisionWorld::Init();
    EXPECT_EQ(WheelContactPool::Capacity(), 100);
    Rig rig;
    for (int i = 0; i < 100; ++i) {
        WheelContact* c = WheelContactPool::Take(&rig.body, 0, &rig.joint, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->core.factor, 1.0f);
        EXPECT_EQ(c->wheel, &rig.joint);
        WheelContact::Add(c);
    }
    EXPECT_EQ(WheelContactPool::Take(&rig.body, 1, &rig.joint, nullptr), nullptr);
    EXPECT_EQ(rig.joint.contactCount, 100);
    EXPECT_EQ(rig.body.contactCount, 0);  // not on the body's list
    // Resetting the pool makes its contacts available again; the joint's own list is emptied by
    // the joint's Reset below.
    WheelContactPool::Reset();
    EXPECT_NE(WheelContactPool::Take(&rig.body, 1, &rig.joint, nullptr), nullptr);
    rig.joint.Reset();
    EXPECT_EQ(rig.joint.contactCount, 0);
    EXPECT_EQ(rig.joint.contactHead, nullptr);
}

// When the wheel touches another body, Add also gives that body an ordinary contact seen from its
// side: normal and plane distance change sign, the other lever becomes its lever, and depth and
// friction carry over unchanged.
TEST(WheelContact, AContactWithAnotherBodyGivesItAMirror) {
    CollisionWorld::Init();
    Rig rig;
    RigidBody other;
    WheelContact* c = WheelContactPool::Take(&rig.body, 1, &rig.joint, &other);
    ASSERT_NE(c, nullptr);
    c->core.lever = Vec3(0, -1, 0);
    c->core.otherLever = Vec3(0, 1, 0);
    c->core.normal = Vec3(0, 1, 0);
    c->core.planeD = 2.0f;
    c->core.depth = 0.05f;
    c->core.friction = 0.75f;
    WheelContact::Add(c);
    EXPECT_EQ(rig.joint.contactHead, c);
    ASSERT_EQ(other.contactCount, 1);
    const Contact* mirror = other.contactHead;
    EXPECT_EQ(mirror->owner, &other);
    EXPECT_EQ(mirror->other, &rig.body);
    EXPECT_EQ(mirror->normal, Vec3(0, -1, 0));
    EXPECT_EQ(mirror->planeD, -2.0f);
    EXPECT_EQ(mirror->lever, Vec3(0, 1, 0));
    EXPECT_EQ(mirror->depth, 0.05f);
    EXPECT_EQ(mirror->friction, 0.75f);
    // The mirror names a local body as its owner, so this clearing has to happen before the test
    // returns and that body is gone.
    other.ClearContactSummary();
    ContactPool::Reset();
}

TEST(WheelContact, RemovingUnlinksFromAnyPlace) {
    CollisionWorld::Init();
    Rig rig;
    WheelContact* c[3];
    for (auto& p : c) {
        p = WheelContactPool::Take(&rig.body, 0, &rig.joint, nullptr);
        WheelContact::Add(p);
    }
    // Add appends, so the list runs c[0], c[1], c[2]. The removals take the middle, then the head,
    // then the last one left, which is head and tail at once.
    rig.joint.RemoveContact(c[1]);
    EXPECT_EQ(rig.joint.contactHead->next, c[2]);
    EXPECT_EQ(c[2]->previous, c[0]);
    rig.joint.RemoveContact(c[0]);
    rig.joint.RemoveContact(c[2]);
    EXPECT_EQ(rig.joint.contactHead, nullptr);
    EXPECT_EQ(rig.joint.contactTail, nullptr);
    EXPECT_EQ(rig.joint.contactCount, 0);
}

}  // namespace wheel_joint_test
