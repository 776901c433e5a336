// The speedometers' readings: the needle between its stops (and with equal
// rev limits), the speed and gear texts at and past their limits, the
// blinking fifth shift light, and the compact box in each viewport's outer
// bottom corner.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/tweak/tweak_var.h"
#include "hud/speedometers.h"
#include "physics/collision_world.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "tests/hud/hud_fixture.h"
#include "tests/support/set_up_bike.h"

namespace hud_test {

using SpeedometerTest = HudTest;

TEST_F(SpeedometerTest, TheNeedleStopsAtItsStartAndAtItsMaximum) {
    const f32 start = -2.2878f, most = 2.3f, travel = 5.1961f, travel2 = 4.6172f;
    static_assert(-2.2878f + 4.6172f > 2.3f);
    struct Case {
        f32 revs;
        bool fourStroke;
        f32 angle;
    };
    const Case cases[] = {
        {0.0f, true, start},
        {6000.0f, true, start},
        {6000.9f, true, start},  // the revs are truncated first
        {10493.0f, true, start + travel * 0.5f},
        {10493.0f, false, start + travel2 * 0.5f},
        {14000.0f, true, most},  // start + travel would pass the stop
        {20000.0f, false, most},
        {NAN, true, start},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Speedometers::NeedleAngle(c.revs, c.fourStroke), c.angle, 1e-3f) << c.revs << " " << c.fourStroke;
    }
}

// The travel follows the engine of the bike's model as the race's set-up
// makes the bike: the first model's engine kind (1) takes the travel named
// for four strokes, the second's (2) the other; a bike without an engine
// model the first.
TEST_F(SpeedometerTest, TheNeedlesTravelFollowsTheBikesEngine) {
    TestSupport::BikeParamsGuard params;
    CollisionWorld::Init();
    const struct {
        const char* model;
        bool fourStroke;
    } cases[] = {{"testbike", true}, {"sprint", false}, {"ridge", true}, {"pulse", false}};
    for (const auto& c : cases) {
        TestSupport::SetUpBike racer(c.model, kEntrantComputer);
        ASSERT_TRUE(racer.made) << c.model;
        EXPECT_EQ(Speedometers::FourStrokeTravel(racer.bike), c.fourStroke)
            << c.model << " engine " << racer.bike.engineModel;
    }
    Bike none;
    EXPECT_TRUE(Speedometers::FourStrokeTravel(none));
}

// With both rev limits at one value the needle's fraction would divide by
// zero: it stands at its start up to the limit and at its maximum above.
TEST_F(SpeedometerTest, EqualRevLimitsPutTheNeedleAtOneStopOrTheOther) {
    Set("overlays/speedo_singleplayer/needle/min_rpm = 9000");
    Set("overlays/speedo_singleplayer/needle/max_rpm = 9000");
    EXPECT_FLOAT_EQ(Speedometers::NeedleAngle(8000.0f, true), -2.2878f);
    EXPECT_FLOAT_EQ(Speedometers::NeedleAngle(9000.0f, true), -2.2878f);
    EXPECT_FLOAT_EQ(Speedometers::NeedleAngle(9001.0f, true), 2.3f);
    EXPECT_TRUE(std::isfinite(Speedometers::NeedleAngle(9000.0f, false)));
}

TEST_F(SpeedometerTest, SpeedAndGearTextsKeepToTheirRanges) {
    struct Speed {
        f32 speed;
        const char* text;
    };
    for (const Speed& c : {Speed{0.0f, "000"}, Speed{7.9f, "007"}, Speed{123.4f, "123"}, Speed{1234.0f, "999"},
                           Speed{-5.0f, "000"}, Speed{INFINITY, "000"}}) {
        char out[16];
        Speedometers::SpeedText(c.speed, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.speed;
    }
    struct Gear {
        i32 gear;
        const char* text;
    };
    for (const Gear& c : {Gear{0, "0"}, Gear{3, "3"}, Gear{6, "6"}, Gear{9, "6"}, Gear{-1, "0"}}) {
        char out[16];
        Speedometers::GearText(c.gear, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.gear;
    }
}

TEST_F(SpeedometerTest, ShiftLightsCountTheThresholdsAndTheFifthBlinks) {
    EXPECT_EQ(Speedometers::LitLights(9000.0f, 0), 0);
    EXPECT_EQ(Speedometers::LitLights(10001.0f, 0), 1);
    EXPECT_EQ(Speedometers::LitLights(11600.0f, 3), 4);
    EXPECT_EQ(Speedometers::LitLights(12000.0f, 3), 4);  // exceeding 12000, not reaching it
    for (i32 frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(Speedometers::LitLights(12500.0f, frame), frame % 10 < 5 ? 5 : 4) << frame;
    }
    // Before the start the frames are negative: the blink keeps its rhythm.
    EXPECT_EQ(Speedometers::LitLights(12500.0f, -10), 5);
    EXPECT_EQ(Speedometers::LitLights(12500.0f, -4), 4);
}

TEST_F(SpeedometerTest, TheCompactBoxSitsInTheOuterBottomCorner) {
    const Vec2 tl{0.2f, 0.1f}, br{0.6f, 0.5f};
    const f32 w = 0.1406f, h = 0.0369f;
    struct Case {
        i32 views, index;
        bool side, right;
    };
    const Case cases[] = {{4, 0, false, false}, {4, 1, false, true}, {4, 2, false, false}, {4, 3, false, true},
                          {3, 1, false, true},  {2, 1, true, true},  {2, 1, false, false}, {2, 0, true, false},
                          {1, 0, false, false}};
    for (const Case& c : cases) {
        Vec2 btl, bbr;
        Speedometers::CompactBox(c.views, c.index, c.side, tl, br, &btl, &bbr);
        EXPECT_NEAR(bbr.y, br.y, 1e-6f) << c.views << " " << c.index;
        EXPECT_NEAR(bbr.y - btl.y, h, 1e-6f);
        EXPECT_NEAR(bbr.x - btl.x, w, 1e-6f);
        if (c.right) {
            EXPECT_NEAR(bbr.x, br.x, 1e-6f) << c.views << " " << c.index << " " << c.side;
        } else {
            EXPECT_NEAR(btl.x, tl.x, 1e-6f) << c.views << " " << c.index << " " << c.side;
        }
    }
}

TEST_F(SpeedometerTest, TheGearsTwoOffsetsShareAPathAndASettingReachesTheFirst) {
    std::vector<TweakFloat*> offsets;
    for (TweakVar* var : TweakRegistry::All()) {
        if (std::strcmp(var->Name(), "overlays/speedo_singleplayer/gear/skew_x") == 0) {
            offsets.push_back(dynamic_cast<TweakFloat*>(var));
        }
    }
    ASSERT_EQ(offsets.size(), 2u);
    Set("overlays/speedo_singleplayer/gear/skew_x = 0.25");
    EXPECT_EQ(offsets[0]->Get(), 0.25f);
    EXPECT_EQ(offsets[1]->Get(), 0.0f);
}

}  // namespace hud_test
