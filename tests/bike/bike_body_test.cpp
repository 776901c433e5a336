// Bike creation and the body's set-up: what the parameter set and the
// entrant's set-up choices become, and what the body is reset to.
#include <gtest/gtest.h>

#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "bike/bike_params.h"
#include "bike/bike_shape.h"
#include "bike/setup_choice.h"
#include "physics/collision_world.h"
#include "race/state/game_settings.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/physics/physics_test_helpers.h"
#include "tests/support/tweak_values_guard.h"

namespace bike_body_test {

namespace bp = BikeParams;
using bike_test::Apply;
using bike_test::TestBike;

// The setting runs in straight lines from the first point at -1 through the second at 0 to the
// third at 1: -0.5 lies halfway between 100 and 200, and 0.2 gives 200 + 0.2 x 100 = 220.
TEST(SetupChoice, ThreePointsAtTheEndsAndTheMiddle) {
    const struct {
        f32 s, expected;
    } kCases[] = {{-1, 100}, {-0.5f, 150}, {0, 200}, {0.2f, 220}, {1, 300}};
    for (const auto& c : kCases) EXPECT_NEAR(SetupChoice::Interpolate(c.s, 100, 200, 300), c.expected, 1e-4f) << c.s;
}

// Each test applies its own settings over the generated set that SetUp loads, then makes bikes
// from the result. The guard is a member, so it exists before SetUp loads that set and is
// destroyed only after the test body has ended.
class BikeSetup : public ::testing::Test {
protected:
    void SetUp() override {
        CollisionWorld::Init();
        bike_test::LoadGenerated();
    }
    TestSupport::BikeParamsGuard snapshot_;
};

// The settings go in before Make, and the parameters themselves are read back after it: creation
// writes the fixed geometry over what the text asked for, so the body and later readers of the
// parameters see the same numbers.
TEST_F(BikeSetup, TheWheelGeometryIsFixedWhateverTheFilesSay) {
    Apply("bike/data/wheels/0/Radius = 0.5\nbike/data/wheels/1/Width = 0.9\n"
          "bike/data/wheels/1/Offset = ( 1, 1, 1 )\n");
    TestBike t;
    ASSERT_TRUE(t.Make());
    EXPECT_EQ(bp::wheel[0].radius.value, 0.23f);
    EXPECT_EQ(bp::wheel[0].width.value, 0.067f);
    EXPECT_EQ(bp::wheel[1].width.value, 0.104f);
    EXPECT_EQ(bp::wheel[1].offset.z, -1.43f);
    EXPECT_EQ(bp::wheel[0].offset.y, 0.297f);
    const Wheel& front = t.Body().wheels[0];
    // 0.23 + 0.067 = 0.297 is also the wheel's offset.y, so the tyre's lowest point lies at height
    // 0 of the parameter frame.
    EXPECT_EQ(front.radius, 0.23f + 0.067f);  // the outer radius
    EXPECT_EQ(front.width, 0.067f);
    // Anchors are measured from the centre of mass, while the parameter offsets are not, so cofm
    // is taken off. The front anchor's z is just -cofmZ because the front wheel's own z offset is
    // 0.
    EXPECT_NEAR(front.anchor.y, 0.297f - bp::body.cofmY.value, 1e-6f);
    EXPECT_NEAR(front.anchor.z, -bp::body.cofmZ.value, 1e-6f);
    EXPECT_EQ(front.front, 1u);
    EXPECT_EQ(front.driven, 0u);
    EXPECT_EQ(t.Body().wheels[1].driven, 1u);
}

// The count includes neutral, so 6 entries make gears 0 to 5 and the last ratio, 1.2, belongs to
// gear 5. The -1 given for gear 0 must not come through: neutral reads as 0.
TEST_F(BikeSetup, GearZeroIsNeutralAndTheTableFollowsTheFile) {
    Apply("bike/data/gearbox/NGears = 6\nbike/data/gearbox/Ratio = [ -1, 3, 2.5, 2, 1.5, 1.2 ]\n"
          "bike/data/gearbox/RatioMultiplier = 9\n");
    TestBike t;
    ASSERT_TRUE(t.Make());
    const Gearbox& g = t.Body().gearbox;
    EXPECT_EQ(g.gearCount, 6);
    EXPECT_EQ(g.Ratio(0), 0.0f);
    EXPECT_EQ(g.Ratio(5), 1.2f);
    EXPECT_EQ(g.finalDrive, 9.0f);
    EXPECT_EQ(g.minChangeInterval, 0.1f);  // the library's, always
    EXPECT_EQ(g.changeTime, bp::gearbox.changeTime.value);
}

// NGears may be larger than the list. Gears 0 to 2 come from the three listed ratios, and the
// gears past them from the defaults.
TEST_F(BikeSetup, AShortListOfGearsReadsTheDefaultsPastItsEnd) {
    Apply("bike/data/gearbox/NGears = 7\nbike/data/gearbox/Ratio = [ 0, 3, 2 ]\n"
          "bike/data/gearbox/UpShiftRPMmin = [ ]\n");
    TestBike t;
    ASSERT_TRUE(t.Make());
    const Gearbox& g = t.Body().gearbox;
    // This 2.0 is the list's third value; the equal number for gear 3 below has another source.
    EXPECT_EQ(g.Ratio(2), 2.0f);
    EXPECT_EQ(g.Ratio(3), 2.0f);  // the library's default fourth ratio
    // Gear 5 is within the count of 7, but its default ratio is 0.
    EXPECT_EQ(g.Ratio(5), 0.0f);
    // Without low-end up-shift points, the up-shift points stand in.
    EXPECT_EQ(g.gears[1].upShiftRevsLow, g.gears[1].upShiftRevs);
}

// The length of the list decides how it is read. Three values are too few for a table, so only the
// first is used, for the sixth gear (index 5), and the other gears stay at 1.
TEST_F(BikeSetup, TorqueBoostTakesSixValuesOrBoostsOnlyTheSixthGear) {
    TestBike t;
    Apply("bike/data/engine/TorqueBoost = [ 1.5, 1.4, 1.3 ]\n");
    ASSERT_TRUE(t.Make());
    const f32 three[] = {1, 1, 1, 1, 1, 1.5f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.Body().torqueBoost[i], three[i]) << i;
    Apply("bike/data/engine/TorqueBoost = [ ]\n");
    // Setup derives the body's values again from the current parameters, so one bike can go
    // through several settings without being made again. An empty list must also clear the 1.5
    // left by the first one.
    t.Body().Setup();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.Body().torqueBoost[i], 1.0f) << i;
    // Of seven values the first six are taken in gear order; the seventh, 1.4, has no gear to go
    // to.
    Apply("bike/data/engine/TorqueBoost = [ 2, 1.9, 1.8, 1.7, 1.6, 1.5, 1.4 ]\n");
    t.Body().Setup();
    EXPECT_EQ(t.Body().torqueBoost[0], 2.0f);
    EXPECT_EQ(t.Body().torqueBoost[5], 1.5f);
}

// The middle point of each wheel is its ordinary stiffness, and the set-up parameters supply the
// two ends. The choices -1, 0 and 1 fall right on the points, so the front spring can be compared
// exactly.
TEST_F(BikeSetup, SuspensionChoicesPickTheirThreePoints) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    const struct {
        f32 choice, stiffness;
    } kCases[] = {{-1, bp::setup.frontMinStiffness.value},
                  {0, bp::wheel[0].stiffness.value},
                  {1, bp::setup.frontMaxStiffness.value}};
    for (const auto& c : kCases) {
        t.entrant.setup[Entrant::kFrontSuspension] = c.choice;
        // The rear gets the opposite choice, so that a spring reading the other wheel's choice
        // would show at both ends.
        t.entrant.setup[Entrant::kBackSuspension] = -c.choice;
        t.Body().Setup();
        EXPECT_EQ(t.Body().wheels[0].spring, c.stiffness) << c.choice;
        EXPECT_EQ(t.Body().wheels[1].spring,
                  SetupChoice::Interpolate(-c.choice, bp::setup.rearMinStiffness.value, bp::wheel[1].stiffness.value,
                                           bp::setup.rearMaxStiffness.value));
    }
}

// Two set-ups of one bike: soft tyres in the dry, then hard tyres in the rain with low gearing and
// half realism. Tyre and weather together pick the drive force limit, while the drag multiplier is
// picked by the tyre and carries a further factor, 1.02 in the first case and 1.05 in the second.
TEST_F(BikeSetup, TyresGearingAndRainChooseTheirValues) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.entrant.setup[Entrant::kTyres] = -1;
    t.Body().Setup();
    EXPECT_EQ(t.Body().backDriveForceMax, bp::setup.drySoftBackDriveForceMax.value);
    EXPECT_NEAR(t.Body().dragMultiplier, bp::setup.dragSoftMultiplier.value * 1.02f, 1e-6f);
    // The entrant's fields have no effect on the body until the next Setup, so they are all
    // changed first and applied by one call.
    t.entrant.rainy = 1;
    t.entrant.setup[Entrant::kTyres] = 1;
    t.entrant.setup[Entrant::kGearing] = -1;
    t.entrant.realism[1] = 0.5f;
    t.Body().Setup();
    EXPECT_EQ(t.Body().backDriveForceMax, bp::setup.wetHardBackDriveForceMax.value);
    EXPECT_NEAR(t.Body().dragMultiplier, bp::setup.dragHardMultiplier.value * 1.05f, 1e-6f);
    EXPECT_NEAR(t.Body().gearbox.finalDrive,
                bp::gearbox.ratioMultiplier.value * bp::setup.gearLowMultiplier.value, 1e-5f);
    // Realism of 0.5 goes halfway from the ordinary rain factor to the simulation one: factors of
    // 1.0 and 0.6, say, would give 0.8. The result scales the dry powerslide magnitude.
    const f32 wet = bp::rainy.powerslideFactor.value +
                    (bp::rainy.simPowerslideFactor.value - bp::rainy.powerslideFactor.value) * 0.5f;
    EXPECT_NEAR(t.Body().powerslideMagnitude, bp::powerslide.magnitude.value * wet, 1e-6f);
}

// A curve has a count of points, a range for its input and a scale for its output. A range or
// scale taken from the wrong parameter would leave the curve's shape intact and only its size
// wrong, so each is compared with its source.
TEST_F(BikeSetup, CurvesTakeTheirArraysRangesAndScales) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    const BikeBody& b = t.Body();
    EXPECT_EQ(u32(b.leanAngleCurve.count), bp::leanAngle.curve.count);
    EXPECT_EQ(b.leanAngleCurve.range, bp::leanAngle.velMax.value);
    EXPECT_EQ(b.leanAngleCurve.scale, bp::leanAngle.max.value);
    EXPECT_EQ(b.leanRateCurve.scale, bp::leanRate.torqueMax.value);
    // The input here is a lean angle, so the range ends at the same greatest lean that scales the
    // lean curve's output.
    EXPECT_EQ(b.turnForceAngleCurve.range, bp::leanAngle.max.value);
    EXPECT_EQ(b.engine.torque.scale, bp::engine.torqueMax.value + bp::engine.torqueExtra.value);
    EXPECT_EQ(b.engine.MaxRevs(), bp::engine.maxRevs.value);
    EXPECT_EQ(b.brakes[0].curve.Evaluate(50.0f), bp::brake[0].force.value);  // an even force
    EXPECT_EQ(b.lockCurves[1].range, bp::brake[1].maxVel.value);
    // The top of the lean curve is the greatest lean.
    EXPECT_EQ(b.leanAngleCurve.Evaluate(bp::leanAngle.velMax.value), bp::leanAngle.max.value);
}

TEST_F(BikeSetup, ComputerRidersAtLegendChangeGearAtOnce) {
    // The difficulty is set before Make because creation works out the change time from it. The
    // player's bike is made under the same difficulty to show that only the computer rider gets 0.
    GameSettings::aiDifficulty.index = GameSettings::kAiLegend;
    TestBike computer(kEntrantComputer), player;
    ASSERT_TRUE(computer.Make());
    ASSERT_TRUE(player.Make());
    EXPECT_EQ(computer.Body().gearbox.changeTime, 0.0f);
    EXPECT_EQ(computer.Body().humanRider, 0);
    EXPECT_EQ(player.Body().gearbox.changeTime, bp::gearbox.changeTime.value);
    EXPECT_EQ(player.Body().humanRider, 1);
    GameSettings::aiDifficulty.index = GameSettings::kAiHard;
    // Another Setup brings back the parameter's change time, so the 0 from the harder level does
    // not stick.
    computer.Body().Setup();
    EXPECT_EQ(computer.Body().gearbox.changeTime, bp::gearbox.changeTime.value);
}

TEST_F(BikeSetup, RealismAndTheDoubleTapDecay) {
    TestBike t;
    t.entrant.realism[2] = 0.5f;
    t.entrant.doubleTapSteps = 2;
    ASSERT_TRUE(t.Make());
    const BikeBody& b = t.Body();
    // 0.75 + 0.25 x 0.75 = 0.9375, compared exactly.
    EXPECT_EQ(b.realismScale[0], 0.75f + 0.25f * 0.75f);
    EXPECT_EQ(b.realismScale[2], 0.75f);
    EXPECT_NEAR(b.realismScale[3], 0.125f, 1e-6f);
    // The divisor is 6 times the steps: 2 steps give 0.8 / 12, about 0.067. The bracket works out
    // to 1.
    EXPECT_NEAR(b.doubleTapDecay, 0.8f / 12.0f * (0.02f * 50.0f), 1e-6f);
    EXPECT_EQ(b.engineTempParams.heatRate, 0.0f);
    t.entrant.doubleTapSteps = 0;  // taken as 1
    // The decay can be worked out alone, without a whole Setup. With the steps taken as 1 the
    // divisor is 6, giving about 0.133, twice the value above.
    t.Body().SetDoubleTapDecay();
    EXPECT_NEAR(b.doubleTapDecay, 0.8f / 6.0f, 1e-6f);
}

TEST_F(BikeSetup, ASetWithoutMassGetsTheSmallestMassAndSaysWhichBike) {
    Apply("bike/data/body/Mass = 0\n");
    // The capture must be in place before Make, since the message is logged during creation. The
    // index is also set beforehand, because the message names the bike by it and by the path built
    // from the name.
    physics_test::LogCapture log;
    TestBike t;
    t.bike.index = 3;
    ASSERT_TRUE(t.Make("heavy"));
    EXPECT_EQ(t.Body().mass, RigidBody::kMinimumMass);
    EXPECT_NE(log.Text().find("bike 3 (\"bikes_2002/heavy.params\") has no mass"), std::string::npos)
        << log.Text();
}

// The entrant's flags are set before Make, which reads them while it builds the body, shape and
// contact.
TEST_F(BikeSetup, CreationBuildsTheShapeAndContactAndRegistersThem) {
    TestBike t;
    t.entrant.seeThrough = 1;
    t.entrant.playerFlag = 1;
    ASSERT_TRUE(t.Make("sprint"));
    EXPECT_STREQ(t.bike.paramPath, "bikes_2002/sprint.params");
    EXPECT_EQ(t.bike.tractionLevel, 255);
    EXPECT_EQ(t.Body().gearbox.mode, Gearbox::kPlayer);
    EXPECT_EQ(t.Shape().frame.count, bp::coll.numSpheres.value);
    // Like the wheel anchors, the sphere centres are moved from the parameter frame to one around
    // the centre of mass.
    EXPECT_NEAR(t.Shape().frame.local[1].centre.y, bp::coll.spheres[1].y.value - bp::body.cofmY.value, 1e-6f);
    EXPECT_NEAR(t.Shape().frame.local[1].centre.z, bp::coll.spheres[1].z.value - bp::body.cofmZ.value, 1e-6f);
    EXPECT_EQ(t.Shape().halfLength, bp::collSize.length.value * 0.5f);
    EXPECT_EQ(t.bike.contact->collidesWithBodies, 0);
    EXPECT_FALSE(t.bike.contact->CollidesWithBodies());
    // A see-through bike does not collide with other bodies, yet it is still registered in the
    // main list. Position 0 relies on it being the first bike registered after SetUp.
    EXPECT_EQ(CollisionWorld::MainAt(0), t.bike.contact);
    // Taking control from the player changes the gearbox mode at once, with no Setup in between.
    Bike::SetPlayerControlled(&t.bike, false);
    EXPECT_EQ(t.Body().gearbox.mode, Gearbox::kShiftPoints);

    TestBike remote(kEntrantRemotePlayer);
    ASSERT_TRUE(remote.Make());
    EXPECT_EQ(CollisionWorld::SecondaryAt(0), remote.bike.contact);
    // The remote player's bike went to the secondary list, so the main list still holds only the
    // first bike.
    EXPECT_EQ(CollisionWorld::MainCount(), 1);
}

TEST_F(BikeSetup, NoSpheresMakeAFrameWithoutSpheres) {
    Apply("bike/coll/num_spheres = 0\n");
    TestBike t;
    ASSERT_TRUE(t.Make());
    EXPECT_EQ(t.Shape().frame.count, 0);
    t.PlaceAt(Vec3(0, 0, 0));
    // The strict comparison asks for a box with real height, not an empty or inverted one.
    EXPECT_LT(t.Shape().bounds.min.y, t.Shape().bounds.max.y);  // the wheels still make a box
}

TEST_F(BikeSetup, ResetPutsTheBodyAtRestInFirstWithTheEngineUncoupled) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    BikeBody& b = t.Body();
    // Every field checked after a reset by PlaceAt is first given a value that differs from its
    // rest value where it is set here, so a field the reset missed would keep it and fail.
    b.leanAngle = 20;
    b.crashed = 1;
    b.throttle = 1;
    b.wheelRevs = 5000;
    b.hitLevel = 3;
    b.levelScale = 0.5f;
    b.gearbox.Reset(4);
    // Facing along x instead of z makes the centre of mass's z offset appear in position.x, so an
    // offset that was not turned with the body would be noticed.
    t.PlaceAt(Vec3(10, 1, 5), Vec3(1, 0, 0));
    EXPECT_EQ(b.gearbox.currentGear, 1);
    EXPECT_EQ(b.gearbox.directionMode, Gearbox::kUncoupled);
    EXPECT_EQ(b.engine.revs, bp::engine.minRevs.value);
    EXPECT_EQ(b.leanAngle, 0.0f);
    EXPECT_EQ(b.crashed, 0u);
    EXPECT_EQ(b.throttle, 0.0f);
    EXPECT_EQ(b.wheelRevs, 0.0f);
    EXPECT_EQ(b.hitLevel, 0.0f);
    EXPECT_EQ(b.levelScale, 1.0f);
    EXPECT_EQ(t.bike.shownRevs, bp::engine.minRevs.value);
    // The body's frame: forward along x, up along y, side = up x forward.
    EXPECT_NEAR(b.contactForward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(b.contactNormal.y, 1.0f, 1e-6f);
    // (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    EXPECT_NEAR(b.contactLateral.z, -1.0f, 1e-6f);
    // A determinant of 1 rules out a mirrored or scaled frame, which the three single components
    // above would not.
    EXPECT_NEAR(bike_test::Determinant(b.rotation), 1.0f, 1e-5f);
    // The centre of mass sits cofm_y above and cofm_z along from the placement.
    EXPECT_NEAR(b.position.x, 10.0f + bp::body.cofmZ.value, 1e-5f);
    EXPECT_NEAR(b.position.y, 1.0f + bp::body.cofmY.value, 1e-5f);
    EXPECT_EQ(b.speed, 0.0f);
}

TEST_F(BikeSetup, ThePosePlacesTheWheelsWithTheBody) {
    TestBike t;
    ASSERT_TRUE(t.Make());
    t.PlaceAt(Vec3::zero);
    BikeBody& b = t.Body();
    // The suspension positions are set first, so that the pose that follows places the wheels with
    // them. They differ in size and sign, which tells front from rear.
    b.SetSuspensionPositions(0.05f, -0.02f);
    b.SetPose(Vec3(0, 5, 0), Quat());
    // With the body unturned its up axis is y, so the heights simply add: body, anchor,
    // suspension.
    EXPECT_NEAR(b.wheels[0].centre.y, 5.0f + b.wheels[0].anchor.y + 0.05f, 1e-5f);
    EXPECT_NEAR(b.wheels[1].centre.y, 5.0f + b.wheels[1].anchor.y - 0.02f, 1e-5f);
    // None of the six inputs is zero, so the zeros found after ClearInputs come from the clearing.
    b.SetInputs(0.5f, -0.25f, 0.1f, 0.2f, 0.3f, -1);
    EXPECT_EQ(b.throttle, 0.5f);
    EXPECT_EQ(b.riderPosition, -1.0f);
    b.ClearInputs();
    EXPECT_EQ(b.steer, 0.0f);
    EXPECT_EQ(b.backBrake, 0.0f);
}

}  // namespace bike_body_test
