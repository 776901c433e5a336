// The riding program's figures as regression data: a lap of the generated
// circuit with the centre-line rider, and the checks on the test pad, each
// within its tolerance of what the tuned parameters gave; two runs alike
// to the bit; and the scripted control track's reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/collision_file.h"
#include "physics/surface_material.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bike_scene/bike_scene.h"
#include "tools/bikesim/control_track.h"
#include "tools/bikesim/lap_run.h"
#include "tools/bikesim/sim_checks.h"
#include "tools/track_collision/circuit.h"
#include "tools/track_collision/collision_writer.h"

namespace bikesim_test {

// The generated circuit in memory, as the program loads it from its files.
struct TestCircuit {
    BikeScene::Circuit circuit;
    TestCircuit() { BikeScene::MakeCircuit(circuit); }
};

class BikeSim : public ::testing::Test {
protected:
    void SetUp() override { bike_test::LoadGenerated("testbike"); }
    TestSupport::BikeParamsGuard guard_;
};

TEST_F(BikeSim, ALapOfTheCircuitWithoutACrashAndItsFigures) {
    TestCircuit t;
    const ::BikeSim::LapResult lap = ::BikeSim::RideLap(t.circuit, "testbike");
    EXPECT_TRUE(lap.finished);
    EXPECT_EQ(lap.crashes, 0);
    EXPECT_NEAR(lap.lapTime, 37.1f, 1.5f);
    EXPECT_NEAR(lap.topSpeed, 129.0f, 6.0f);
    EXPECT_NEAR(lap.greatestLean, 35.3f, 6.0f);
    EXPECT_GE(lap.lines.size(), size_t(70)) << "a line every half second";

    const ::BikeSim::LapResult again = ::BikeSim::RideLap(t.circuit, "testbike");
    EXPECT_EQ(again.lines, lap.lines) << "two runs, the same to the bit";
    EXPECT_EQ(again.lapTime, lap.lapTime);
}

TEST_F(BikeSim, TheChecksFiguresAreThoseOfASuperbike) {
    const ::BikeSim::CheckFigures f = ::BikeSim::RunChecks("testbike");
    EXPECT_TRUE(f.AllHold());
    EXPECT_NEAR(f.zeroToSixty, 2.85f, 0.3f);
    EXPECT_NEAR(f.brakingFrom100, 94.0f, 8.0f);
    EXPECT_NEAR(f.brakingTime, 4.8f, 0.5f);
    // From 200 km/h the bike stops on its wheels, found standing long
    // before the check's 20 s limit.
    EXPECT_NEAR(f.brakingFrom200Kmh, 137.0f, 10.0f);
    EXPECT_NEAR(f.brakingTime200Kmh, 5.6f, 0.6f);
    ASSERT_EQ(f.gearTopSpeeds.size(), size_t(6));
    const f32 kGearTops[6] = {107.5f, 127.9f, 146.8f, 159.5f, 169.7f, 169.9f};
    for (size_t g = 0; g < 6; ++g) EXPECT_NEAR(f.gearTopSpeeds[g], kGearTops[g], 4.0f) << "gear " << g + 1;
    EXPECT_NEAR(f.turnRadius, 113.0f, 15.0f);
    EXPECT_TRUE(f.crashed);
    EXPECT_EQ(f.crashKind, 2);
    EXPECT_GT(f.crashRest, 0.0f);
    EXPECT_LT(f.crashRest, 5.0f);
}

// The middleweight comes to rest on its wheels after braking: its stop
// is found, rather than the check running on to its 20 s limit.
TEST_F(BikeSim, TheSecondModelsBrakingEndsWhereItStops) {
    bike_test::LoadGenerated("sprint");
    const ::BikeSim::CheckFigures f = ::BikeSim::RunChecks("sprint");
    EXPECT_TRUE(f.AllHold());
    EXPECT_GT(f.brakingTime, 2.0f);
    EXPECT_LT(f.brakingTime, 10.0f);
    EXPECT_NEAR(f.brakingFrom100, 85.0f, 8.0f);
}

TEST_F(BikeSim, EveryModelsFiguresAreThoseOfASuperbike) {
    for (const std::string& model : BikeParamsGen::Models()) {
        bike_test::LoadGenerated(model);
        const ::BikeSim::CheckFigures f = ::BikeSim::RunChecks(model);
        std::string lines;
        for (const std::string& line : f.lines) lines += line + "\n";
        EXPECT_TRUE(f.AllHold()) << model << ":\n" << lines;
        // About 80 m/s at the top, 0 to 100 km/h in about 3 s, and a hard
        // corner leant far over without a fall.
        ASSERT_FALSE(f.gearTopSpeeds.empty()) << model;
        EXPECT_NEAR(f.gearTopSpeeds.back() * ::BikeSim::kMph, 77.0f, 5.0f) << model;
        EXPECT_NEAR(f.zeroTo100Kmh, 3.0f, 0.3f) << model;
        EXPECT_FALSE(f.cornerFell) << model;
        EXPECT_NEAR(f.cornerLean, 53.0f, 3.0f) << model;
        // A fallen bike falls asleep where it lies.
        EXPECT_GT(f.crashRest, 0.0f) << model;
        EXPECT_LT(f.crashRest, 5.0f) << model;
    }
}

TEST(ControlTrack, GoodAndDamagedTracks) {
    const struct {
        const char* text;
        bool good;
        size_t keys;
    } kCases[] = {
        {"0 1 0 0\n6.5 0 1 0 # brake\n9 end\n", true, 2},
        {"# only a comment\n0 0.5 0 -1 0 0 1\n2 end\n", true, 1},
        {"0 end\n", true, 0},
        {"0 1 0 0\n", false, 0},                 // no end
        {"0 1 0 0\n5 end\n6 1 0 0\n", false, 0},  // after the end
        {"3 1 0 0\n1 1 0 0\n5 end\n", false, 0},  // backwards
        {"0 2 0 0\n1 end\n", false, 0},           // throttle past 1
        {"0 1 0 -1.5\n1 end\n", false, 0},        // steer past -1
        {"0 1 0\n1 end\n", false, 0},             // too few
        {"0 1 0 0 0\n1 end\n", false, 0},         // neither three nor six
        {"x 1 0 0\n1 end\n", false, 0},
        {"0 nan 0 0\n1 end\n", false, 0},
        {"0 1e40 0 0\n1 end\n", false, 0},
        {"-1 1 0 0\n1 end\n", false, 0},
        {"0 1 0 0\n4000 end\n", false, 0},
    };
    for (const auto& c : kCases) {
        ::BikeSim::ControlTrack track;
        std::string why;
        EXPECT_EQ(::BikeSim::ParseControlTrack(c.text, &track, &why), c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(track.keys.size(), c.keys) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
    ::BikeSim::ControlTrack track;
    std::string why;
    ASSERT_TRUE(::BikeSim::ParseControlTrack("0 1 0 0\n6.5 0 1 0.5\n9 end\n", &track, &why));
    EXPECT_EQ(track.At(3.0f).throttle, 1.0f);
    EXPECT_EQ(track.At(6.5f).brake, 1.0f);
    EXPECT_EQ(track.At(8.0f).steer, 0.5f);
    EXPECT_EQ(track.end, 9.0f);
}

}  // namespace bikesim_test
