// Rigid bodies on their own: description, integration against the analytic
// result, impulses, corrections, damping and the saved state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "physics/rigid_body.h"
#include "tools/physics_scene/scene.h"
#include "physics_test_helpers.h"

namespace rigid_body_test {

using physics_test::kSubStep;

// The flag turns on when the components of either damping vector differ: linear z of 0.6 beside
// 0.5 is enough, and so is angular y of 1 beside 2. Equal components leave it at 0 whatever their
// size.
TEST(RigidBodyDesc, AnisotropicFlagFollowsTheDampingValues) {
    struct Case {
        Vec3 linear, angular;
        u32 anisotropic;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{0.5f, 0.5f, 0.5f}, {2, 2, 2}, 0},
        {{0.5f, 0.5f, 0.6f}, {2, 2, 2}, 1},
        {{0.5f, 0.5f, 0.5f}, {2, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        RigidBodyDesc desc;
        desc.linearDamping = c.linear;
        desc.angularDamping = c.angular;
        RigidBody body;
        body.SetDesc(desc);
        EXPECT_EQ(body.anisotropic, c.anisotropic);
        EXPECT_EQ(body.localFrame, 0u);
    }
}

TEST(RigidBodyDesc, SolidInertias) {
    Matrix33 box;
    // The sizes are full edge lengths, so each diagonal entry is m / 12 times the sum of the
    // squares of the other two: 12 / 12 * (4 + 9) = 13 about x, 1 + 9 = 10 about y, 1 + 4 = 5
    // about z.
    SetBoxInertia(box, 12.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(box.m[0][0], 13.0f);
    EXPECT_FLOAT_EQ(box.m[1][1], 10.0f);
    EXPECT_FLOAT_EQ(box.m[2][2], 5.0f);
    EXPECT_EQ(box.m[0][1], 0.0f);
    Matrix33 cylinder;
    // Mass 2, radius 1, length 3, with the axis along z: m r^2 / 2 = 1 about the axis and m (l^2 /
    // 12 + r^2 / 4) = 2 across it.
    SetCylinderInertia(cylinder, 2.0f, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(cylinder.m[0][0], 2.0f * (9.0f / 12.0f + 0.25f));
    EXPECT_FLOAT_EQ(cylinder.m[1][1], cylinder.m[0][0]);
    EXPECT_FLOAT_EQ(cylinder.m[2][2], 1.0f);
}

// A mass of 0 (the bike parameters' default) or a box of no size would give
// an infinite inverse mass or a singular inertia, and NaN in every contact.
TEST(RigidBodyDesc, MassAndInertiaNotAboveZeroGetSafeMinimums) {
    // NaN fails every ordered comparison and infinity is above zero, so a plain test for mass <= 0
    // would let both through.
    const f32 masses[] = {0.0f, -1.0f, std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity()};
    for (f32 mass : masses) {
        // A fresh capture for each mass, so every bad value has to produce its own warnings.
        physics_test::LogCapture log;
        RigidBodyDesc desc;
        desc.mass = mass;
        // With no edge lengths the diagonal comes out as zero, or as NaN for the NaN and infinite
        // masses, so the inertia needs its own minimum besides the mass.
        SetBoxInertia(desc.inertia, mass, 0.0f, 0.0f, 0.0f);
        RigidBody body;
        body.SetDesc(desc);
        EXPECT_EQ(body.mass, RigidBody::kMinimumMass);
        EXPECT_TRUE(std::isfinite(body.inverseMass));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(body.bodyInertia.m[i][i], RigidBody::kMinimumInertia);
        EXPECT_NE(log.Text().find("mass"), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("inertia"), std::string::npos);

        // A push and a free flight stay finite.
        body.AddImpulseAtPoint(Vec3(1, 2, 3), Vec3(0.1f, 0, 0), nullptr);
        // The push at the lever (0.1, 0, 0) has a torque about z from its y part, so the finite
        // angularVelocity.z below also exercises the inverse inertia.
        for (int i = 0; i < 10; ++i) {
            body.AddGravity(kSubStep);
            body.Integrate(kSubStep);
        }
        EXPECT_TRUE(std::isfinite(body.position.y) && std::isfinite(body.angularVelocity.z));
    }
}

TEST(RigidBodyDesc, SingularInertiaFallsBackToItsDiagonal) {
    physics_test::LogCapture log;
    RigidBodyDesc desc;
    // The first two rows are equal, so the determinant is 0. Keeping just the diagonal (1, 1, 1)
    // gives the identity as the inverse, hence 0 off the diagonal and 1 on it.
    Matrix33::Set(desc.inertia, 1, 1, 0, 1, 1, 0, 0, 0, 1);
    RigidBody body;
    body.SetDesc(desc);
    EXPECT_EQ(body.inverseBodyInertia.m[0][1], 0.0f);
    EXPECT_EQ(body.inverseBodyInertia.m[0][0], 1.0f);
    EXPECT_NE(log.Text().find("cannot be inverted"), std::string::npos);
}

TEST(RigidBodyDesc, OnlyADeliberatelyStaticBodyHasNoInverseMass) {
    RigidBody body;
    EXPECT_FALSE(body.IsStatic());
    body.MakeStatic();
    EXPECT_TRUE(body.IsStatic());
    // With no inverse mass there is nothing to divide the wanted speed by, so the answer has to be
    // exactly 0 and not infinity or NaN.
    EXPECT_EQ(body.ImpulseForVelocity(Vec3::zero, Vec3(0, 1, 0), 5.0f), 0.0f);
    // The impulse is off centre so that it would both move and spin a free body; neither velocity
    // may change here.
    body.AddImpulseAtPoint(Vec3(0, 10, 0), Vec3(1, 0, 0), nullptr);
    EXPECT_EQ(body.velocity, Vec3::zero);
    EXPECT_EQ(body.angularVelocity, Vec3::zero);
}

// Explicit Euler under gravity: after n sub-steps P = m g n dt exactly as a
// sum, and y = g dt^2 n (n - 1) / 2 (the position moves with the velocity
// from before each step's forces).
TEST(RigidBodyIntegration, FreeFallMatchesExplicitEuler) {
    RigidBodyDesc desc;
    desc.mass = 3.0f;
    RigidBody body;
    body.SetDesc(desc);
    body.Reset(Vec3(0, 100, 0), Matrix33::identity);
    const int n = 120;
    for (int i = 0; i < n; ++i) {
        body.AddGravity(kSubStep);
        body.Integrate(kSubStep);
    }
    // The expected values are worked out in doubles. With n dt = 1 s they are a momentum of -75, a
    // velocity of -25 and a height of about 87.604, where the continuous solution would give 87.5.
    const f64 g = -25.0, dt = 1.0 / 120.0;
    EXPECT_NEAR(body.linearMomentum.y, 3.0 * g * n * dt, 1e-3);
    EXPECT_NEAR(body.velocity.y, g * n * dt, 1e-4);
    EXPECT_NEAR(body.position.y, 100.0 + g * dt * dt * n * (n - 1) / 2.0, 1e-3);
    EXPECT_EQ(body.position.x, 0.0f);
    // Integrate uses up the force and clears it, which is why gravity is added again before each
    // sub-step.
    EXPECT_EQ(body.force, Vec3::zero);
}

// Torque-free spin: L stays exactly constant, the quaternion stays unit,
// and about a principal axis the angle grows as |w| t.
TEST(RigidBodyIntegration, FreeSpinKeepsMomentumAndAUnitQuaternion) {
    RigidBodyDesc desc;
    SetBoxInertia(desc.inertia, 1.0f, 1.0f, 2.0f, 3.0f);
    RigidBody body;
    body.SetDesc(desc);
    body.SetVelocities(Vec3::zero, Vec3(0, 2.0f, 0));
    const Vec3 momentum = body.angularMomentum;
    const int n = 120;  // one second
    for (int i = 0; i < n; ++i) body.Integrate(kSubStep);
    // Compared exactly: without torque or damping the integrator must leave the stored momentum
    // untouched, not rebuild it from the rounded angular velocity.
    EXPECT_EQ(body.angularMomentum, momentum);
    const Quat& q = body.orientation;
    EXPECT_NEAR(Quat::Dot(q, q), 1.0f, 1e-6f);
    // Two radians about y: q = (0, sin 1, 0, cos 1).
    EXPECT_NEAR(q.y, std::sin(1.0f), 1e-3f);
    EXPECT_NEAR(q.w, std::cos(1.0f), 1e-3f);
    EXPECT_NEAR(body.angularVelocity.y, 2.0f, 1e-4f);

    // Off a principal axis the spin wanders but L and |q| do not.
    body.SetVelocities(Vec3::zero, Vec3(1.0f, 2.0f, 3.0f));
    const Vec3 tumbling = body.angularMomentum;
    // Five seconds of sub-steps, long enough for a small error in the quaternion's length at each
    // step to add up and show.
    for (int i = 0; i < 600; ++i) body.Integrate(kSubStep);
    EXPECT_EQ(body.angularMomentum, tumbling);
    EXPECT_NEAR(Quat::Dot(body.orientation, body.orientation), 1.0f, 1e-6f);
}

TEST(RigidBodyIntegration, SetVelocitiesAndSetMomentaAgree) {
    RigidBodyDesc desc;
    desc.mass = 2.0f;
    SetBoxInertia(desc.inertia, 2.0f, 1.0f, 2.0f, 3.0f);
    RigidBody body;
    body.SetDesc(desc);
    Matrix43 turn;
    // The axis is already unit length (0.36 + 0.64 = 1). Turning the body about a slanted axis
    // gives its world inertia off-diagonal terms, so the conversions below must take the
    // orientation into account.
    turn.SetRotationAxis(Vec3(0.6f, 0.8f, 0.0f), 0.7f);
    Matrix33 r;
    for (int i = 0; i < 3; ++i) r.SetRow(i, turn.Row(i));
    body.Reset(Vec3::zero, r);
    body.SetVelocities(Vec3(1, 2, 3), Vec3(0.3f, -0.2f, 0.5f));
    // Feeds back the momenta that SetVelocities worked out, so the velocities survive only if the
    // two conversions are inverses of each other.
    body.SetMomenta(body.linearMomentum, body.angularMomentum);
    EXPECT_NEAR(body.velocity.z, 3.0f, 1e-5f);
    EXPECT_NEAR(body.angularVelocity.x, 0.3f, 1e-5f);
    EXPECT_NEAR(body.angularVelocity.y, -0.2f, 1e-5f);
    EXPECT_NEAR(body.angularVelocity.z, 0.5f, 1e-5f);
}

TEST(RigidBodyIntegration, ImpulseAtALeverChangesThatPointsSpeedAsAsked) {
    RigidBody body;
    const Vec3 lever(0.5f, -1.0f, 0.0f), normal(0, 1, 0);
    // The lever crossed with the normal is (0, 0, 0.5), so part of the impulse goes into spin and
    // j must allow for the inertia as well as the mass. The body starts at rest, so the change
    // asked for is the final speed of the point.
    const f32 j = body.ImpulseForVelocity(lever, normal, 2.0f);
    body.AddImpulseAtPoint(normal * j, lever, nullptr);
    EXPECT_NEAR(Vec3::Dot(body.PointVelocity(lever), normal), 2.0f, 1e-5f);
}

// Corrections one way keep the largest, opposite ones add up.
TEST(RigidBodyCorrection, MergesPerAxis) {
    struct Case {
        f32 first, second, merged;
    };
    const Case cases[] = {
        {0.1f, 0.3f, 0.3f},   {0.3f, 0.1f, 0.3f},   {-0.1f, -0.3f, -0.3f}, {-0.3f, -0.1f, -0.3f},
        {0.3f, -0.1f, 0.2f},  {-0.3f, 0.1f, -0.2f}, {0.0f, -0.2f, -0.2f},  {0.0f, 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        RigidBody body;
        // The z axis gets the negated values, so each case is also checked with its signs swapped
        // and the axes must merge independently: 0.3 then -0.1 gives 0.2 on x and -0.2 on z.
        body.AddPositionCorrection(Vec3(c.first, 0, -c.first), Vec3::zero);
        body.AddPositionCorrection(Vec3(c.second, 0, -c.second), Vec3::zero);
        EXPECT_FLOAT_EQ(body.positionCorrection.x, c.merged) << c.first << " " << c.second;
        EXPECT_FLOAT_EQ(body.positionCorrection.z, -c.merged);
        // The body has no velocity, so the whole move in this step is the merged correction, which
        // is applied once and then cleared.
        body.Integrate(kSubStep);
        EXPECT_FLOAT_EQ(body.position.x, c.merged);
        EXPECT_EQ(body.positionCorrection, Vec3::zero);
    }
}

// Per-axis damping takes a momentum component to 0 at most, never past it.
TEST(RigidBodyDamping, AnisotropicDampingNeverFlipsMomentum) {
    RigidBodyDesc desc;
    // 1000 / 120 is about 8.3 times the momentum in one sub-step; without a limit, x would go from
    // 5 to about -36.7. The 0 on y must leave that component exactly as it was.
    desc.linearDamping = Vec3(1000.0f, 0.0f, 1.0f);
    desc.angularDamping = Vec3(0.0f, 1000.0f, 0.0f);
    RigidBody body;
    body.SetDesc(desc);
    // The checks below hold only on the per-axis path, so there is no point in going on without
    // the flag.
    ASSERT_EQ(body.anisotropic, 1u);
    body.SetMomenta(Vec3(5, 5, 5), Vec3(0, 4, 0));
    body.Integrate(kSubStep);
    EXPECT_NEAR(body.linearMomentum.x, 0.0f, 1e-5f);
    EXPECT_EQ(body.linearMomentum.y, 5.0f);
    EXPECT_NEAR(body.linearMomentum.z, 5.0f - 5.0f / 120.0f, 1e-5f);
    EXPECT_NEAR(body.angularMomentum.y, 0.0f, 1e-5f);
    // A second step starts from a component already damped away, which must stay at rest.
    body.Integrate(kSubStep);
    EXPECT_NEAR(body.linearMomentum.x, 0.0f, 1e-5f);
}

TEST(RigidBodyDamping, IsotropicDampingUsesTheFirstValue) {
    RigidBodyDesc desc;
    desc.linearDamping = Vec3(2.0f, 2.0f, 2.0f);
    RigidBody body;
    body.SetDesc(desc);
    body.SetMomenta(Vec3(12, 0, 0), Vec3::zero);
    body.Integrate(kSubStep);
    // One sub-step removes 12 * 2 / 120 = 0.2, leaving 11.8.
    EXPECT_FLOAT_EQ(body.linearMomentum.x, 12.0f - 24.0f / 120.0f);
}

// Gives the saved state as a byte vector sized by StateSize, so that two bodies' states can be
// compared whole, bit for bit, with ==.
std::vector<u8> Saved(const RigidBody& body) {
    std::vector<u8> record(body.StateSize());
    body.SaveState(record.data());
    return record;
}

TEST(RigidBodyState, SaveAndLoadRoundTrip) {
    RigidBody body;
    body.Reset(Vec3(1, 2, 3), PhysicsScene::TurnAboutY(0.4f));
    body.SetVelocities(Vec3(4, 5, 6), Vec3(0.1f, 0.2f, 0.3f));
    body.sleepState = RigidBody::kSettling;
    body.sleepTimer = 0.05f;
    body.airborneTime = 0.125f;
    const std::vector<u8> record = Saved(body);
    // Sixteen 32-bit words. A different size stops the test before the fixed byte positions below
    // are read.
    ASSERT_EQ(record.size(), 64u);
    // Little-endian words: the position's x first.
    EXPECT_EQ(record[0], 0x00);
    EXPECT_EQ(record[3], 0x3F);  // 1.0f is 0x3F800000

    RigidBody copy;
    ASSERT_TRUE(copy.LoadState(record.data(), 0));
    EXPECT_EQ(Saved(copy), record);
    // Equal records are not enough: the velocity and the rotation matrix of the loaded body must
    // match too, so that it can be used straight away.
    EXPECT_EQ(copy.velocity, body.velocity);
    EXPECT_EQ(copy.rotation.m[0][2], body.rotation.m[0][2]);
    EXPECT_EQ(copy.sleepState, RigidBody::kSettling);
}

TEST(RigidBodyState, BadRecordsAreRefusedAndChangeNothing) {
    RigidBody body;
    body.Reset(Vec3(1, 2, 3), Matrix33::identity);
    const std::vector<u8> good = Saved(body);
    // Overwrites one 32-bit word, lowest byte first whatever the host's byte order: 0x7FC00000 is
    // stored as 00 00 C0 7F.
    auto put = [](std::vector<u8>& record, size_t word, u32 bits) {
        for (int i = 0; i < 4; ++i) record[word * 4 + i] = u8(bits >> (8 * i));
    };
    struct Case {
        size_t word;
        u32 bits;
    };
    const Case cases[] = {
        {0, 0x7FC00000u},  // NaN position
        {4, 0x7F800000u},  // infinite momentum
        {13, 3u},          // sleep state 3
        {13, 0xFFFFFFFFu}, // sleep state -1
        {12, 0u},          // quaternion (0, 0, 0, 0)
        {14, 0xFF800000u}, // sleep timer minus infinity
    };
    for (const Case& c : cases) {
        // Each case spoils a single word of a good record, so a refusal can be put down to that
        // word. Clearing word 12 is enough for a zero quaternion because the identity orientation
        // is (0, 0, 0, 1).
        std::vector<u8> bad = good;
        put(bad, c.word, c.bits);
        RigidBody target;
        // The target stands somewhere other than the record's position, so a load that copied the
        // early words before finding a bad later one, such as the timer in word 14, would show as
        // a change.
        target.Reset(Vec3(7, 8, 9), Matrix33::identity);
        const std::vector<u8> before = Saved(target);
        EXPECT_FALSE(target.LoadState(bad.data(), 0)) << c.word;
        EXPECT_EQ(Saved(target), before);
    }
}

}  // namespace rigid_body_test
