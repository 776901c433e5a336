// The controls into the body: traction control, the pit-lane and
// slow-zone limiters, the steer byte, gears and reverse, the start, and the
// smoothing of the inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "tests/bike/riding_helpers.h"

namespace bike_controls_test {

namespace bp = BikeParams;
using riding::Controls;
using riding::Road;

// While the traction flag is raised, each call takes 19 off the level, down to the minimum: 255,
// 236, 217, then 198, which is held at 200. Full throttle is scaled by the level, so the body
// receives level / 255, about 0.78 at the minimum.
TEST(BikeControls, TractionControlCutsTheThrottleDownToItsMinimum) {
    const struct {
        const char* settings;
        i32 expected[5];
    } kCases[] = {
        // The default minimum of 255 never cuts.
        {"", {255, 255, 255, 255, 255}},
        {"bike/traction_control/min = 200\n", {236, 217, 200, 200, 200}},
    };
    for (const auto& c : kCases) {
        Road road(kEntrantLocalPlayer, c.settings);
        Bike& bike = road.TheBike();
        bike.tractionLevel = 255;
        bike.throttle = 255;
        for (int i = 0; i < 5; ++i) {
            // Raised again before each call, so that the cuts add up over the five calls.
            bike.tractionFlags = 2;
            Bike::ApplyControls(&bike);
            EXPECT_EQ(bike.tractionLevel, c.expected[i]) << c.settings << i;
            EXPECT_FLOAT_EQ(road.Body().rawThrottle, f32(c.expected[i]) / 255.0f);
        }
        // Without the flag a single call brings the level from 200 straight back to 255.
        bike.tractionFlags = 0;
        Bike::ApplyControls(&bike);
        EXPECT_EQ(bike.tractionLevel, 255) << "it returns";
    }
}

// The throttle fades out over the last half unit below the limit: at 0.25 below, 0.25 / 0.5 x 255
// = 127.5, cut to 127. The brake starts only above the limit and grows in the same way, so at the
// limit itself both are 0.
TEST(BikeControls, ThePitLaneLimiterShutsTheThrottleAndBrakesAboveTheLimit) {
    const f32 limit = 60.5f;
    const struct {
        f32 speed;
        i32 throttle;
        i32 brake;
    } kCases[] = {{limit - 1.0f, 255, 0}, {limit - 0.25f, 127, 0}, {limit, 0, 0}, {limit + 0.25f, 0, 127},
                  {limit + 2.0f, 0, 255}};
    for (const auto& c : kCases) {
        // A new road for each speed keeps the levels of one case out of the next.
        Road road;
        Bike& bike = road.TheBike();
        bike.inPitLane = 1;
        bike.speed = c.speed;
        bike.throttle = 255;
        bike.brakeLever = 0;
        Bike::ApplyControls(&bike);
        EXPECT_NEAR(road.Body().rawThrottle * 255.0f, f32(c.throttle), 0.01f) << c.speed;
        // The brake is held to a lower bound only; the throttle above must match.
        EXPECT_GE(road.Body().rawBrakeLever * 255.0f, f32(c.brake) - 0.01f) << c.speed;
    }
}

// A limit of 0 is replaced by 30 and written back to the bike. The limit is in km/h but the speed
// in mph, so 30 mph is 48 km/h and well over it. Full brake shows the conversion: 30 against 30
// without it would be no excess at all.
TEST(BikeControls, ASlowZoneOfZeroIsTheDefaultLimitInKilometres) {
    Road road;
    Bike& bike = road.TheBike();
    bike.slowZoneLimit = 0;
    bike.speed = 30.0f;  // 48 km/h
    bike.throttle = 255;
    Bike::ApplyControls(&bike);
    EXPECT_EQ(bike.slowZoneLimit, 30);
    EXPECT_EQ(road.Body().rawThrottle, 0.0f);
    EXPECT_EQ(road.Body().rawBrakeLever, 1.0f);
}

// Dividing by 127 would take -128 to about -1.008, past full lock, so it counts as -127. Steering
// changes sign on the way to the body and the rider's position does not, hence the -c.raw below.
TEST(BikeControls, TheSteerByteOfMinus128CountsAsMinus127) {
    Road road;
    Bike& bike = road.TheBike();
    const struct {
        i8 byte;
        f32 raw;
    } kCases[] = {{-128, 1.0f}, {-127, 1.0f}, {0, 0.0f}, {127, -1.0f}};
    for (const auto& c : kCases) {
        bike.steer = c.byte;
        bike.riderPosition = c.byte;
        Bike::ApplyControls(&bike);
        EXPECT_EQ(road.Body().rawSteer, c.raw) << int(c.byte);
        EXPECT_EQ(road.Body().rawRiderPosition, -c.raw) << int(c.byte);
    }
}

// The throttle does not release reverse while the bike still rolls backwards. The idle steps let
// it slow down first, and then one step of throttle is enough.
TEST(BikeControls, TheBrakeLeverEngagesReverseAndTheThrottleReleasesIt) {
    Road road;
    BikeBody& b = road.Body();
    Controls lever;
    lever.brake = 200;
    road.Step(lever);
    EXPECT_EQ(b.gearbox.directionMode, Gearbox::kReverse);
    road.Ride(lever, 60);
    EXPECT_LT(b.ForwardSpeed(), -0.1f) << "reversing";
    Controls go;
    go.throttle = 100;
    road.Step(go);
    EXPECT_EQ(b.gearbox.directionMode, Gearbox::kReverse) << "still rolling back";
    road.Ride(Controls(), 120);
    road.Step(go);
    EXPECT_EQ(b.gearbox.directionMode, Gearbox::kForward);
}

// Frames below 0 are before the start, and frame 0 already counts as started. The same shift
// request and brake lever are tried on both sides of that border.
TEST(BikeControls, BeforeTheStartGearsAndReverseAreIgnored) {
    Road road;
    Bike& bike = road.TheBike();
    BikeBody& b = road.Body();
    Bike::SetPlayerControlled(&bike, true);
    b.gearbox.Reset(1);
    b.gearbox.SetDirection(Gearbox::kForward);
    for (i32 frame : {-10, 0}) {
        RaceClock::frame = frame;
        // Gear and direction are put back for each pass, so that the results depend on the frame
        // alone.
        b.gearbox.Reset(1);
        b.gearbox.directionMode = Gearbox::kForward;
        bike.requestFlags = Bike::kShiftUp;
        bike.previousBrakeLever = 0;
        bike.brakeLever = 0;
        Bike::ApplyControls(&bike);
        EXPECT_EQ(b.gearbox.targetGear, frame < 0 ? 1 : 2) << frame;
        // The shift request is dropped before the second call, which is about the lever alone. The
        // lever went in as 0 in the first call, so 255 is a new press.
        bike.requestFlags = 0;
        bike.brakeLever = 255;
        Bike::ApplyControls(&bike);
        EXPECT_EQ(b.gearbox.directionMode, frame < 0 ? Gearbox::kForward : Gearbox::kReverse) << frame;
    }
}

// The rates are set by hand to make the steps of 0.1 s easy to follow: 2 x 0.1 = 0.2 away from 0
// and 4 x 0.1 = 0.4 back. Across 0 the two rates add up: 0.1 - (2 + 4) x 0.1 = -0.5. From 0.05 the
// return step of 0.4 would overshoot, so it stops at 0.
TEST(BikeControls, TheInputsFollowTheirControlsAtTheirRates) {
    Road road;
    BikeBody& b = road.Body();
    b.controlRates.steer = 2.0f;
    b.controlRates.steerReturn = 4.0f;
    const struct {
        f32 from, to, expected;
    } kCases[] = {
        {0.0f, 1.0f, 0.2f},    // away from 0 at the rate
        {0.5f, 0.0f, 0.1f},    // back towards 0 at the return rate
        {0.1f, -1.0f, -0.5f},  // across 0 at both
        {0.05f, 0.0f, 0.0f},   // never past the target
    };
    for (const auto& c : kCases) {
        b.steer = c.from;
        b.rawSteer = c.to;
        b.UpdateControls(0.1f);
        EXPECT_NEAR(b.steer, c.expected, 1e-6f) << c.from << " to " << c.to;
    }
}

TEST(BikeControls, ADoubleTapDivisorOfZeroOrLessCountsAsOne) {
    Road road;
    BikeBody& b = road.Body();
    Entrant& e = road.TheEntrant();
    e.doubleTapSteps = 1;
    b.SetDoubleTapDecay();
    const f32 one = b.doubleTapDecay;
    // Without this, a decay of 0 for every divisor would pass the comparisons below.
    EXPECT_GT(one, 0.0f);
    for (i32 n : {0, -5}) {
        e.doubleTapSteps = n;
        b.SetDoubleTapDecay();
        EXPECT_EQ(b.doubleTapDecay, one) << n;
    }
    e.doubleTapSteps = 2;
    b.SetDoubleTapDecay();
    EXPECT_FLOAT_EQ(b.doubleTapDecay, one * 0.5f);
}

TEST(BikeControls, StandingStillWithNothingPressedHoldsTheBrake) {
    Road road;
    BikeBody& b = road.Body();
    b.gearbox.directionMode = Gearbox::kForward;
    b.contactCount = 2;
    // The raw inputs are cleared just before the update, so a front brake above 0 can only come
    // from UpdateControls itself.
    b.rawThrottle = b.rawFrontBrake = b.rawBackBrake = b.rawBrakeLever = 0.0f;
    b.UpdateControls(1.0f / 60.0f);
    EXPECT_GT(b.rawFrontBrake, 0.0f) << "the held lever works the brakes";
}

}  // namespace bike_controls_test
