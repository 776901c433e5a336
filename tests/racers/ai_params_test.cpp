// The computer riders' per-circuit settings: each load starts from the
// overrides cleared and the built-in curve, applies the circuit's file,
// mirrors the override points on a reversed track (once a load, however
// often it loads), and builds the riders' curve table; a settings line that
// empties the curve leaves the built-in list; values locked from the
// command line hold over the file's.
#include <gtest/gtest.h>

#include <string>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "racers/ai/ai_plan.h"
#include "racers/ai/ai_tweaks.h"
#include "racers/ai_params.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"
#include "track/spline.h"

namespace ai_params_test {

namespace at = AiTweaks;

class AiParams : public ::testing::Test {
protected:
    void SetUp() override { reverse_ = Cheats::initReverseTrack.Get(); }
    void TearDown() override {
        Cheats::initReverseTrack.Set(reverse_);
        Spline::count = 0;
    }
    void Put(const std::string& text) { mounts_.Put("pcdata/tracks/ring/ring.aiparams", text); }

    TestSupport::TweakValuesGuard guard_{"ai/"};
    TempMounts mounts_{"aiparams"};
    bool reverse_ = false;
};

TEST_F(AiParams, EachLoadStartsFromTheDefaultsAndAppliesTheFile) {
    Put("ai/speed/override/3/point = 40\nai/speed/override/3/range = 2\nai/speed/override/3/speed = 30\n"
        "ai/speed/curvature_to_speed = [ 90, 60, 30 ]\nai/speed/curvature_to_speed_max_curve = 0.3\n");
    at::overridePoint[6].Set(12);  // left from another circuit
    at::speedUpdate.Set(true);
    Ai::LoadParams("ring");
    EXPECT_EQ(at::overridePoint[6].Get(), -1);
    EXPECT_EQ(at::overrideRange[6].Get(), 0);
    EXPECT_EQ(at::overridePoint[3].Get(), 40);
    EXPECT_EQ(at::overrideRange[3].Get(), 2);
    EXPECT_EQ(Ai::curve.count, 3);
    EXPECT_FLOAT_EQ(Ai::curve.SpeedFor(0.05f), 75.0f);
    EXPECT_FALSE(at::speedUpdate.Get());
    EXPECT_FALSE(at::overridePoint[3].IsModified());

    // A circuit without the file: the defaults.
    Ai::LoadParams("nowhere");
    EXPECT_EQ(at::overridePoint[3].Get(), -1);
    EXPECT_EQ(Ai::curve.count, i32(at::kBuiltInCurveCount));
}

TEST_F(AiParams, OnAReversedTrackTheOverridePointsAreMirroredOnceALoad) {
    Put("ai/speed/override/0/point = 40\nai/speed/override/1/point = 0\n");
    Spline::count = 500;
    Cheats::initReverseTrack.Set(true);
    for (int load = 0; load < 2; ++load) {
        Ai::LoadParams("ring");
        EXPECT_EQ(at::overridePoint[0].Get(), 460) << "load " << load;
        EXPECT_EQ(at::overridePoint[1].Get(), 500) << "load " << load;
        EXPECT_EQ(at::overridePoint[2].Get(), -1) << "unset points stay unset";
    }
}

TEST_F(AiParams, AnEmptiedCurveLeavesTheBuiltInList) {
    Put("ai/speed/curvature_to_speed = [ ]\n");
    Ai::LoadParams("ring");
    EXPECT_EQ(Ai::curve.count, i32(at::kBuiltInCurveCount));
    EXPECT_FLOAT_EQ(Ai::curve.SpeedFor(0.0f), 200.0f);
    // A console line doing the same between steps: the rebuild too.
    at::curveSpeeds.SetFromText("[ ]", false);
    Ai::BuildCurveTable(&Ai::curve);
    EXPECT_EQ(Ai::curve.count, i32(at::kBuiltInCurveCount));
}

TEST_F(AiParams, ValuesLockedFromTheCommandLineHold) {
    Put("ai/speed/curvature_to_speed = [ 90, 60, 30 ]\nai/speed/override/2/point = 40\n");
    Tweak::ApplyLine("ai/speed/curvature_to_speed = [ 50 ]", false, true);
    Tweak::ApplyLine("ai/speed/override/2/point = 7", false, true);
    Ai::LoadParams("ring");
    EXPECT_EQ(Ai::curve.count, 1);
    EXPECT_FLOAT_EQ(Ai::curve.SpeedFor(0.2f), 50.0f);
    EXPECT_EQ(at::overridePoint[2].Get(), 7);
}

}  // namespace ai_params_test
