// The bike's dynamics step: rest, the air, the inputs as the step takes
// them, the lean it seeks, computer riders, the slow-zone limiter,
// parameter sets whose divisors are 0, and a challenge that damps the
// bikes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/bike_params.h"
#include "career/challenge.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "tests/bike/riding_helpers.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_step_test {

using riding::Controls;
using riding::Road;

void ClearAccumulators(BikeBody& b) { b.force = b.torque = Vec3::zero; }

TEST(BikeStep, ABodyAtRestFeelsNothingNotEvenTheLimiter) {
    Road road;
    ASSERT_TRUE(road.Made());
    BikeBody& b = road.Body();
    road.TheBike().slowZoneLimit = 1;
    b.SetVelocities(Vec3(0, 0, 20), Vec3::zero);
    b.sleepState = RigidBody::kAsleep;
    ClearAccumulators(b);
    b.Step(1.0f / 120.0f);
    EXPECT_EQ(b.force, Vec3::zero);
    EXPECT_EQ(b.torque, Vec3::zero);
}

TEST(BikeStep, InTheAirOnlyGravityActsAndTheSpinIsDampedUnlessCrashed) {
    const struct {
        u32 crashed;
        f32 damping;
    } kCases[] = {{0, 1.0f}, {1, 0.0f}};
    for (const auto& c : kCases) {
        Road road;
        ASSERT_TRUE(road.Made());
        BikeBody& b = road.Body();
        b.crashed = c.crashed;
        b.contactCount = 0;
        b.sleepState = RigidBody::kAwake;
        b.throttle = 1.0f;
        ClearAccumulators(b);
        b.Step(1.0f / 120.0f);
        const Vec3 expected = Physics::gravity * (b.xAirGravScale * b.mass);
        EXPECT_EQ(b.force, expected) << c.crashed;
        EXPECT_EQ(b.torque, Vec3::zero);
        EXPECT_EQ(b.angularDamping, Vec3(c.damping, c.damping, c.damping));
    }
}

// On the ground the spin loses 0.8 of itself a second. A bike whose
// description damps every axis alike (as the generated files do) loses it
// about every axis; one whose description damps the axes differently keeps
// its damping per axis, and then only the pitch is damped.
TEST(BikeStep, OnTheGroundTheSpinIsDampedAboutEveryAxisWhenTheBodyDampsThemAlike) {
    const struct {
        const char* settings;
        bool damped[3];  // about the side (pitch), up (yaw) and forward (roll) axes
    } kCases[] = {
        {"", {true, true, true}},
        {"bike/data/body/AngResistance = (0.8, 0.4, 0.2)\n", {true, false, false}},
    };
    const f32 dt = 1.0f / 120.0f;
    for (const auto& c : kCases) {
        for (int axis = 0; axis < 3; ++axis) {
            Road road(kEntrantLocalPlayer, c.settings);
            ASSERT_TRUE(road.Made());
            road.SpeedUpTo(5.0f);
            BikeBody& b = road.Body();
            ASSERT_EQ(b.contactCount, 2);
            b.Step(dt);
            // The spin alone, without this step's other torques.
            ClearAccumulators(b);
            const Vec3 spin = b.rotation.Row(axis) * 2.0f;
            b.SetMomenta(b.linearMomentum, spin);
            b.RigidBody::Integrate(dt);
            const f32 kept = Vec3::Dot(b.angularMomentum, b.rotation.Row(axis)) / 2.0f;
            const f32 expected = c.damped[axis] ? 1.0f - 0.8f * dt : 1.0f;
            EXPECT_NEAR(kept, expected, 1e-4f) << "\"" << c.settings << "\" axis " << axis;
        }
    }
}

// The forward force of one grounded step at 10 m/s in third gear.
f32 ForwardForce(f32 throttle, f32 backBrake) {
    Road road;
    road.SpeedUpTo(10.0f);
    BikeBody& b = road.Body();
    b.gearbox.directionMode = Gearbox::kForward;
    b.gearbox.clutch = 1.0f;
    b.throttle = throttle;
    b.backBrake = backBrake;
    b.frontBrake = 0.0f;
    ClearAccumulators(b);
    b.SimulateGrounded(1.0f / 120.0f);
    return Vec3::Dot(b.force, b.contactForward);
}

TEST(BikeStep, TheBackBrakeTakesFiveTimesItselfOffTheThrottle) {
    EXPECT_GT(ForwardForce(1.0f, 0.0f), 0.0f);
    EXPECT_LT(ForwardForce(1.0f, 0.2f), 0.0f) << "throttle 1 less 5 x 0.2: no drive, the brake and engine braking";
}

// The lean sought at the bike's speed with steer 0 and the bike leant
// over by lean degrees.
f32 TargetLean(f32 lean, f32 steerBias, i32 direction) {
    Road road;
    road.SpeedUpTo(15.0f);
    BikeBody& b = road.Body();
    riding::SetLean(b, lean);
    b.steerBias = steerBias;
    b.steer = b.throttle = b.frontBrake = b.backBrake = 0.0f;
    b.gearbox.directionMode = direction;
    for (Wheel& w : b.wheels) {
        w.spinning = w.locked = 0;
        w.spinAmount = w.lockAmount = 0.0f;
    }
    b.SimulateGrounded(1.0f / 120.0f);
    EXPECT_NEAR(b.leanAngle, lean, 0.01f) << b.rotation.Row(0).y;
    if (direction == Gearbox::kReverse) return b.targetLean;
    const f32 L = b.leanAngleCurve.Evaluate(b.ForwardSpeed() * BikeBody::kCurveSpeed);
    return b.targetLean / L;  // the steer factor
}

TEST(BikeStep, TheLeanPullsTheSteeringButNeverPastNineTenths) {
    EXPECT_NEAR(TargetLean(30.0f, 2.0f, Gearbox::kForward), 0.9f, 1e-4f) << "30 x 2 / 60 = 1, clamped";
    EXPECT_NEAR(TargetLean(30.0f, 0.5f, Gearbox::kForward), 0.25f, 1e-4f);
    EXPECT_NEAR(TargetLean(-30.0f, 0.5f, Gearbox::kForward), -0.25f, 1e-4f);
}

TEST(BikeStep, InReverseTheBikeSeeksNoLeanAndNeverFalls) {
    EXPECT_EQ(TargetLean(70.0f, 0.3f, Gearbox::kReverse), 0.0f);
    Road road;
    BikeBody& b = road.Body();
    b.gearbox.directionMode = Gearbox::kReverse;
    b.fallSide = 1;
    b.SimulateGrounded(1.0f / 120.0f);
    EXPECT_EQ(b.fallSide, 0);
}

// Spins and locks the wheels as hard as the controls can: full throttle
// from a standstill, then both brakes full on at 4 m/s.
struct Abuse {
    f32 spin = 0.0f, lock = 0.0f;
};
Abuse AbuseWheels(i32 kind) {
    Road road(kind);
    Abuse out;
    Controls go;
    go.throttle = 255;
    for (int i = 0; i < 90; ++i) {
        road.Step(go);
        out.spin = std::fmax(out.spin, road.Body().wheels[BikeBody::kBack].spinAmount);
    }
    road.SpeedUpTo(4.0f);
    Controls stop;
    stop.front = 255;
    stop.back = 255;
    for (int i = 0; i < 60; ++i) {
        road.Step(stop);
        for (const Wheel& w : road.Body().wheels) out.lock = std::fmax(out.lock, w.lockAmount);
    }
    return out;
}

TEST(BikeStep, ComputerRidersNeverLockOrSpinAWheel) {
    const Abuse player = AbuseWheels(kEntrantLocalPlayer);
    EXPECT_GT(player.spin, 0.1f);
    EXPECT_GT(player.lock, 0.1f);
    for (i32 kind : {kEntrantComputer, kEntrantComputerNoCrash}) {
        const Abuse computer = AbuseWheels(kind);
        EXPECT_EQ(computer.spin, 0.0f) << kind;
        EXPECT_EQ(computer.lock, 0.0f) << kind;
    }
}

TEST(BikeStep, OverTheSlowZoneLimitTheBodyIsStoppedFromBelow) {
    Road road;
    BikeBody& b = road.Body();
    b.contactCount = 0;
    b.sleepState = RigidBody::kAwake;
    b.SetVelocities(Vec3(3, 0, 20), Vec3::zero);
    const Vec3 air = Physics::gravity * (b.xAirGravScale * b.mass);
    const struct {
        i32 limit;
        bool limited;
    } kCases[] = {{-1, false}, {80, false}, {72, true}, {30, true}};
    for (const auto& c : kCases) {
        road.TheBike().slowZoneLimit = c.limit;
        ClearAccumulators(b);
        b.Step(1.0f / 120.0f);
        const Vec3 stop = b.velocity * -b.mass;
        Vec3 moment;
        Vec3::Cross(moment, Vec3(0, -1, 0), stop);
        EXPECT_EQ(b.force, c.limited ? air + stop : air) << c.limit;
        EXPECT_EQ(b.torque, c.limited ? moment : Vec3::zero) << c.limit;
    }
}

// Each of these settings makes a divisor of the step or the controls 0.
TEST(BikeStep, ZeroDivisorsInTheParametersNeverPutNaNsIntoTheBody) {
    const char* const kSettings[] = {
        "bike/lock/combined/level = 0",
        "bike/lock/combined/level = 1\nbike/lock/combined/grace = 0",
        "bike/data/wheels/BackDriveForceMax = 0",
        "bike/data/wheels/BackDriveForceMax = 0\nbike/data/wheels/BackBrakeForceMax = 0",
        "bike/data/wheels/BackSlideForceMax = 0",
        "bike/data/wheels/FrontBrakeForceMax = 0\nbike/data/wheels/FrontDriveForceMax = 0",
        "bike/sim/offroad_min_friction = 0\nmaterial/Track/friction = 0",
        "bike/data/wheels/Wheelbase = 0",
        "brindle/acc/ramp = 0",
        "bike/data/engine/MaxRevs = 0",
        "bike/data/gearbox/ReverseSpeed = 0",
        "bike/data/lean/angle/VelMax = 0",
        "bike/data/crash/SlideCrashTime = 0\nbike/data/crash/MaxAngVel = 0",
        "bike/data/engine/LowSpeedFrictionMaxVel = 0\nbike/data/engine/TorqueBoostSlow_MaxSpeed = 0",
        "brindle/slipstream/min_draft = 50\nbrindle/slipstream/peak_draft = 50",
        "bike/tweaknormal/forward/speed_rate = 0",
    };
    for (const char* settings : kSettings) {
        TestSupport::TweakValuesGuard materials({"material/"});
        Road road(kEntrantLocalPlayer, settings);
        ASSERT_TRUE(road.Made()) << settings;
        Controls go;
        go.throttle = 255;
        go.steer = 60;
        road.Ride(go, 120);
        Controls stop;
        stop.brake = 255;
        stop.back = 255;
        road.Ride(stop, 120);
        Controls reverse;
        reverse.brake = 200;
        road.Ride(reverse, 60);
        EXPECT_TRUE(riding::BodyIsFinite(road.Body())) << settings;
    }
}

// A challenge that asks for it damps the bikes in the challenge mode: each
// integration takes a hundredth off the body's momentum (two a step), on
// top of everything else that acts; in another mode, or without the
// challenge's flag, nothing.
TEST(BikeStep, AChallengeThatDampsTheBikesTakesAHundredthOffTheirMomentumEachSubStep) {
    TestSupport::TweakValuesGuard settings{"game/"};
    Challenge challenge;
    Challenges::current = &challenge;
    // Along the road 20 m/s, high in the air: the same step undamped and
    // damped.
    auto forwardMomentumAfterAStep = [](bool damping, u32 mode) {
        GameSettings::mode.Set(mode);
        if (Challenges::current) Challenges::current->damping = 0;
        Road road;
        EXPECT_TRUE(road.Made());
        if (Challenges::current) Challenges::current->damping = damping ? 1 : 0;
        BikeBody& b = road.Body();
        b.SetPose(b.position + Vec3(0, 20, 0), b.orientation);
        b.SetVelocities(Vec3(0, 0, 20), Vec3::zero);
        road.Step(Controls());
        return b.linearMomentum.z;
    };
    const f32 free = forwardMomentumAfterAStep(false, GameSettings::kModeTraining);
    // The air's drag, which grows with the square of the speed, moves the
    // share in the fifth place.
    EXPECT_NEAR(forwardMomentumAfterAStep(true, GameSettings::kModeTraining) / free, 0.99f * 0.99f, 5e-5f);
    EXPECT_EQ(forwardMomentumAfterAStep(true, GameSettings::kModeQuickRace), free);
    Challenges::current = nullptr;
    EXPECT_EQ(forwardMomentumAfterAStep(true, GameSettings::kModeTraining), free) << "no challenge";
}

}  // namespace bike_step_test
