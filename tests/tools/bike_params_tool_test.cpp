// Our bike parameter files: every line names a variable of the set and
// reads back unclamped, the tool writes what the generator makes, and each
// model is a plausible superbike on a straight road (a longitudinal run of
// its engine, gearbox and drag as its body is set up).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/bike_params/bike_models.h"
#include "tools/bike_params/params_file.h"

namespace bike_params_tool_test {

using BikeParamsGen::ParamsFile;

const ParamsFile& File(const std::vector<ParamsFile>& files, const std::string& name) {
    for (const ParamsFile& f : files) {
        if (f.Name() == name) return f;
    }
    static const ParamsFile kNone("none");
    ADD_FAILURE() << name;
    return kNone;
}

void Load(const ParamsFile& f) { Tweak::LoadText(f.Text().c_str(), f.Text().size(), false); }

TEST(BikeParamsTool, TheFilesAreTheGenericTheComputerRidersAndOnePerModel) {
    const std::vector<ParamsFile> files = BikeParamsGen::MakeFiles();
    ASSERT_EQ(files.size(), 11u);
    EXPECT_EQ(files[0].Name(), "generic.params");
    EXPECT_EQ(files[1].Name(), "ai.params");
    EXPECT_EQ(BikeParamsGen::Models(), (std::vector<std::string>{"testbike", "sprint", "apex", "corsa", "ridge", "pulse",
                                                                  "arrow", "vento", "torrent"}));
    for (const ParamsFile& f : files) {
        EXPECT_TRUE(f.Problems().empty()) << f.Problems().front();
        EXPECT_GT(f.Paths().size(), 10u) << f.Name();
    }
}

TEST(BikeParamsTool, EveryValueReadsBackAsWritten) {
    TestSupport::BikeParamsGuard guard;
    for (f32& f : Tweak::blendFactors) f = 1.0f;  // a blend gives its second value, as written in front
    for (const ParamsFile& f : BikeParamsGen::MakeFiles()) {
        Load(f);
        std::istringstream lines(f.Text());
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == '#') continue;
            const size_t equals = line.find(" = ");
            ASSERT_NE(equals, std::string::npos) << line;
            const std::string path = line.substr(0, equals);
            std::string value = line.substr(equals + 3);
            value = value.substr(0, value.find(" #!"));
            TweakVar* var = TweakRegistry::Find(path.c_str());
            ASSERT_NE(var, nullptr) << path;
            // The set's values are written as the variable writes them, so
            // an unclamped value reads back as the same text.
            EXPECT_EQ(var->Text(), value) << f.Name() << ": " << path;
        }
    }
}

TEST(BikeParamsTool, AValueOutOfItsRangeOrAnUnknownPathIsAProblem) {
    ParamsFile f("check.params");
    f.Float("bike/data/body/Mass", 2.5f);
    f.Float("bike/data/no/such", 1);
    f.Int("bike/data/body/Mass", 1);
    f.Array("bike/data/gearbox/Ratio", {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 1});
    f.Blend("bike/data/lean/angle/Max", "bt", -1, 50);
    f.Switch("bike/data/body/Mass", true);
    f.BlendArray("bike/data/engine/BinData", "ca", {0.5f}, {0.5f, 1});
    EXPECT_EQ(f.Problems().size(), 7u);
    ParamsFile good("good.params");
    good.Float("bike/data/body/Mass", 2.0f);
    good.Blend("bike/data/lean/angle/Max", "bt", 0, 90);
    good.Vector("bike/data/wheels/0/Axis", 0, 1, 0);
    good.Switch("bike/coll/activate", false);
    EXPECT_TRUE(good.Problems().empty());
    EXPECT_NE(good.Text().find("bike/data/lean/angle/Max = 90.0 #! bt: 0.0 90.0\n"), std::string::npos);
}

TEST(BikeParamsTool, TheToolWritesWhatTheGeneratorMakes) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velkor_bike_params_tool";
    std::filesystem::remove_all(folder);
    const std::string command =
        std::string(VELKOR_BINARY_DIR) + "/velkor_bike_params '" + folder.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const ParamsFile& f : BikeParamsGen::MakeFiles()) {
        std::ifstream in(folder / f.Name(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(text == f.Text()) << "the tool's " << f.Name() << " differs";
        // And the sample data holds the same files.
        std::ifstream shipped(std::filesystem::path(VELKOR_BINARY_DIR) / "pcdata/bikes_2002" / f.Name(),
                              std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(data == f.Text()) << "the sample data's " << f.Name() << " differs";
    }
    std::filesystem::remove_all(folder);
}

// A straight-line run of a bike set up from the files: full throttle, the
// gearbox shifting by its points, the drive fading as the revs pass the
// top of the engine's range (the handling's "brindle/acc/range" of 0.9 and
// "ramp" of 0.1), the back tyre's drive limit, and the drag the dynamics
// apply (body, rider sitting up, rolling on the road).
struct StraightRun {
    f32 zeroToSixty = -1;  // seconds
    f32 topSpeed = 0;      // miles per hour
};

StraightRun Accelerate(const BikeBody& body) {
    constexpr f32 kDt = 1.0f / 120.0f, kMph = 2.2374146f;
    Gearbox box = body.gearbox;
    box.Reset(1);
    box.upShiftBlend = 0.0f;
    StraightRun run;
    f32 v = 0, shifting = 0;
    for (f32 t = 0; t < 90.0f; t += kDt) {
        const i32 gear = box.currentGear;
        const f32 revs = std::fmax(body.engine.minRevs, box.Revs(gear, v));
        f32 q = std::fmin(1.0f, (1.0f - 0.9f * revs / body.engine.MaxRevs()) / 0.1f);
        q *= gear >= 1 && gear <= 6 ? body.torqueBoost[gear - 1] : 1.0f;
        if (gear == 1 && v < body.torqueBoostSlowMaxSpeed) {
            q = q * (body.torqueBoostSlow - 1.0f) * (1.0f - v / body.torqueBoostSlowMaxSpeed) + 1.0f;
        }
        f32 drive = shifting > 0 ? 0.0f : body.engine.torque.Evaluate(revs) * box.Ratio(gear) * box.finalDrive * q;
        drive = std::fmin(drive, body.backDriveForceMax);
        const f32 drag = v * v * (body.airResistance / 3200.0f + body.riderAirResistanceMid * 0.5f / 1600.0f +
                                  body.dragMultiplier / 1600.0f);
        v += (drive - drag) / body.mass * kDt;
        shifting -= kDt;
        const i32 choice = box.ShiftPointGear(v);
        if (choice != gear) {
            box.currentGear = box.targetGear = choice;
            shifting = box.changeTime;
        }
        if (run.zeroToSixty < 0 && v * kMph >= 60.0f) run.zeroToSixty = t;
    }
    run.topSpeed = v * kMph;
    return run;
}

TEST(BikeParamsTool, EachModelIsAPlausibleSuperbike) {
    TestSupport::BikeParamsGuard guard;
    const std::vector<ParamsFile> files = BikeParamsGen::MakeFiles();
    for (const std::string& model : BikeParamsGen::Models()) {
        Load(File(files, "generic.params"));
        Load(File(files, model + ".params"));
        Entrant entrant;
        Bike bike;
        bike.entrant = &entrant;
        BikeBody body(&bike);
        EXPECT_GE(body.leanAngleMax, 50.0f) << model;
        EXPECT_LE(body.leanAngleMax, 55.0f) << model;
        // The crash angle lies beyond the greatest lean at every speed.
        for (f32 s = 0; s <= BikeParams::leanAngle.velMax.value; s += 5) {
            EXPECT_GT(body.crashAngleCurve.Evaluate(s), body.leanAngleCurve.Evaluate(s) + 4) << model << " " << s;
        }
        for (i32 g = 2; g < body.gearbox.gearCount; ++g) EXPECT_LT(body.gearbox.Ratio(g), body.gearbox.Ratio(g - 1));
        // After each up-shift the revs stay above the down-shift point.
        for (i32 g = 1; g + 1 < body.gearbox.gearCount; ++g) {
            const GearRecord& r = body.gearbox.gears[g];
            EXPECT_GT(r.upShiftRevsLow * body.gearbox.Ratio(g + 1) / body.gearbox.Ratio(g),
                      body.gearbox.gears[g + 1].downShiftRevs)
                << model << " gear " << g;
        }
        // Both wheels carry the bike on about 4 cm of their travel.
        const f32 weight = 25.0f * body.mass;
        for (const Wheel& w : body.wheels) {
            const f32 sag = weight * 0.5f / w.spring;
            EXPECT_GT(sag, 0.02f) << model;
            EXPECT_LT(sag, w.travelMax * 0.5f) << model;
        }
        const StraightRun run = Accelerate(body);
        EXPECT_GT(run.zeroToSixty, 2.5f) << model;
        EXPECT_LT(run.zeroToSixty, 3.6f) << model;
        EXPECT_GE(run.topSpeed, 150.0f) << model;
        EXPECT_LE(run.topSpeed, 180.0f) << model;
        std::printf("%s: 0 to 60 mph in %.2f s, top speed %.0f mph\n", model.c_str(), f64(run.zeroToSixty),
                    f64(run.topSpeed));
    }
}

}  // namespace bike_params_tool_test
