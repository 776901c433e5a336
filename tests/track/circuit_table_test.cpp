// The circuit table and the environment it writes into the "track/"
// variables: clamping, the on/off rule, the rain's sun and the weather
// choices past the three presets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "race/state/game_settings.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/circuit/circuit_rows.h"
#include "track/circuit_table.h"
#include "track/track_environment.h"

namespace circuit_table_test {

f32 Float(const char* path) {
    auto* var = dynamic_cast<TweakFloat*>(TweakRegistry::Find(path));
    EXPECT_NE(var, nullptr) << path;
    return var ? var->Get() : -999.0f;
}

i32 Int(const char* path) {
    TweakVar* var = TweakRegistry::Find(path);
    if (auto* i = dynamic_cast<TweakInt*>(var)) return i->Get();
    if (auto* e = dynamic_cast<TweakEnum*>(var)) return i32(e->Get());
    ADD_FAILURE() << path;
    return -999;
}

class CircuitEnvironment : public ::testing::Test {
protected:
    TestSupport::TweakValuesGuard guard_{"track/", "game/"};
};

TEST(CircuitTable, SeventeenRowsOfTheGeneratorsCircuits) {
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow* row = CircuitTable::Row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->number, i);
        EXPECT_EQ(std::string(row->identifier), Circuit::FolderOf(u32(i))) << "the generator's folder of row " << i;
        EXPECT_STREQ(GameSettings::track.NameAt(u32(i)), row->identifier) << "game/track's name of row " << i;
        EXPECT_EQ(row->chance[0] + row->chance[1] + row->chance[2], 100) << row->identifier;
        EXPECT_GE(row->ownWeather, 0);
        EXPECT_LE(row->ownWeather, 2);
        EXPECT_EQ(row->presets[kWeatherRainy].sun.on, 0) << "no sun in the rain";
        EXPECT_EQ(CircuitTable::Find(row->identifier), row);
    }
    EXPECT_EQ(CircuitTable::Row(-1), nullptr);
    EXPECT_EQ(CircuitTable::Row(17), nullptr);
    EXPECT_EQ(CircuitTable::Find("nosuch"), nullptr);
    EXPECT_EQ(CircuitTable::Row(CircuitTable::kTrainingRow)->identifier, std::string("training_2002"));
}

TEST_F(CircuitEnvironment, PresetValuesAreClampedIntoTheirVariables) {
    CircuitRow row = *CircuitTable::Row(3);
    EnvironmentPreset& p = row.presets[kWeatherSunny];
    p.sun.flareCount = 0;      // 1..64
    p.skySpeed = 0.01f;        // -0.002..0.002
    p.fogStart = -5;           // -1..2
    p.lightHeight = 3;         // -2..1
    p.diffuse[1] = -0.5f;      // 0..1
    p.sun.glowSegments = 0;    // 1..360
    p.sun.sparkleSides = 99;   // 2..32
    p.sun.sparkleRange[2] = 200;  // 0..128
    p.sun.flareSeed = -4;      // 0..65535
    p.skyStraight = 2;         // past the last name: wraps to off
    row.nearClip = 50;         // 0.01..20
    GameSettings::weather.Set(GameSettings::kWeatherSunny);
    EXPECT_EQ(TrackEnvironment::Apply(row), kWeatherSunny);
    const struct {
        const char* path;
        f32 want;
    } floats[] = {
        {"track/sun/flare/count", 1.0f}, {"track/sky/speed", 0.002f},      {"track/fog/start", -1.0f},
        {"track/light/height", 1.0f},    {"track/light/diffuse_g", 0.0f}, {"track/clip/nearclip", 20.0f},
        {"track/fog/end", p.fogEnd},     {"track/sky/rotate", p.skyRotate},
    };
    for (const auto& c : floats) EXPECT_FLOAT_EQ(Float(c.path), c.want) << c.path;
    const struct {
        const char* path;
        i32 want;
    } ints[] = {
        {"track/sun/glow/segments", 1}, {"track/sun/sparkle/sides", 32}, {"track/sun/sparkle/range_b", 128},
        {"track/sun/flare/seed", 0},    {"track/sky/straight", 0},       {"track/sun/on", 1},
        {"track/shadow", row.shadow},   {"track/fog/r", p.fogR},
    };
    for (const auto& c : ints) EXPECT_EQ(Int(c.path), c.want) << c.path;
}

TEST_F(CircuitEnvironment, RainSwitchesTheSunOffWhateverItsFieldsHold) {
    CircuitRow row = *CircuitTable::Row(0);
    row.presets[kWeatherRainy].sun = SunPreset::Default();
    row.presets[kWeatherRainy].sun.on = 0;
    row.presets[kWeatherRainy].sun.visMode = 1;
    GameSettings::weather.Set(GameSettings::kWeatherSunny);
    TrackEnvironment::Apply(row);
    EXPECT_EQ(Int("track/sun/on"), 1);
    GameSettings::weather.Set(GameSettings::kWeatherRainy);
    EXPECT_EQ(TrackEnvironment::Apply(row), kWeatherRainy);
    EXPECT_EQ(Int("track/sun/on"), 0);
    // A rainy preset as the table builds it: the sun's fields are zero and
    // land clamped.
    TrackEnvironment::Apply(*CircuitTable::Row(0));
    EXPECT_EQ(Int("track/sun/on"), 0);
    EXPECT_FLOAT_EQ(Float("track/sun/flare/count"), 1.0f);
}

TEST_F(CircuitEnvironment, ChangingTheWeatherChangesNothingUntilTheNextApply) {
    const CircuitRow& row = *CircuitTable::Row(5);
    GameSettings::weather.Set(GameSettings::kWeatherSunny);
    TrackEnvironment::Apply(row);
    const f32 fogEnd = Float("track/fog/end");
    GameSettings::weather.Set(GameSettings::kWeatherRainy);
    EXPECT_FLOAT_EQ(Float("track/fog/end"), fogEnd);
    TrackEnvironment::Apply(row);
    EXPECT_FLOAT_EQ(Float("track/fog/end"), row.presets[kWeatherRainy].fogEnd);
}

// "real" and "random" set from the console reach the table unresolved; so
// can an index past the enumeration's names. None may index past the three
// presets.
TEST_F(CircuitEnvironment, WeatherChoicesPastThePresetsAreResolved) {
    CircuitRow row = *CircuitTable::Row(2);
    row.ownWeather = kWeatherCloudy;
    for (i32 w = 0; w < kWeatherCount; ++w) row.presets[w].fogEnd = 0.1f * f32(w + 1);
    GameSettings::weather.Set(GameSettings::kWeatherReal);
    EXPECT_EQ(TrackEnvironment::Apply(row), kWeatherCloudy);
    EXPECT_FLOAT_EQ(Float("track/fog/end"), 0.2f);

    // Random: drawn by the chances; a row that is always wet is always wet.
    row.chance[0] = 0;
    row.chance[1] = 0;
    row.chance[2] = 100;
    GameSettings::weather.Set(GameSettings::kWeatherRandom);
    for (int i = 0; i < 20; ++i) {
        const i32 w = TrackEnvironment::Apply(row);
        // r = 0 counts as sunny ("at most the sunny chance").
        EXPECT_TRUE(w == kWeatherRainy || w == kWeatherSunny) << w;
    }
    row.chance[0] = 100;
    row.chance[2] = 0;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(TrackEnvironment::Apply(row), kWeatherSunny);

    // An index no name stands for (written directly, as a damaged setting
    // could) is clamped to the last preset.
    GameSettings::weather.index = 9;
    EXPECT_EQ(TrackEnvironment::Apply(row), kWeatherRainy);
    EXPECT_FLOAT_EQ(Float("track/fog/end"), 0.3f);
    EXPECT_EQ(CircuitTable::ResolveWeather(row, -3), kWeatherSunny);
}

}  // namespace circuit_table_test
