// The race set-up: the weather chosen for a race, resolved for its circuit,
// and the entrants added in it riding wet or dry.
#include <gtest/gtest.h>

#include "core/tweak/tweak_kinds.h"
#include "race/entrants.h"
#include "race/game_settings.h"
#include "tests/support/tweak_values_guard.h"
#include "track/circuit_table.h"

namespace race_setup_test {

class RaceSetupTest : public ::testing::Test {
protected:
    void SetUp() override { Entrants::Clear(); }
    void TearDown() override { Entrants::Clear(); }
    TestSupport::TweakValuesGuard guard_{"game/"};
};

// The wheels' grip, the power slide and the wheel spin follow the entrant's
// wet flag: an entrant added while the race is rainy rides in the wet.
TEST_F(RaceSetupTest, AnEntrantAddedInTheRainRidesWet) {
    const struct {
        u32 weather;
        u8 wet;
    } kCases[] = {{GameSettings::kWeatherSunny, 0}, {GameSettings::kWeatherCloudy, 0}, {GameSettings::kWeatherRainy, 1}};
    for (const auto& c : kCases) {
        GameSettings::weather.Set(c.weather);
        const Entrant* player = RaceSetup::AddEntrant(kEntrantLocalPlayer, "testbike", 0);
        const Entrant* computer = RaceSetup::AddEntrant(kEntrantComputer, "testbike", 1);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(computer, nullptr);
        EXPECT_EQ(player->rainy, c.wet) << "weather " << c.weather;
        EXPECT_EQ(computer->rainy, c.wet) << "weather " << c.weather;
    }
}

// The circuit's own weather is taken for "real", and entrants added after
// it ride in it.
TEST_F(RaceSetupTest, TheCircuitsOwnWeatherIsTheRacesWeather) {
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow& row = *CircuitTable::Row(i);
        ASSERT_TRUE(RaceSetup::SetTrack(i, GameSettings::kWeatherReal));
        EXPECT_EQ(GameSettings::track.Get(), u32(i));
        EXPECT_EQ(GameSettings::weather.Get(), u32(row.ownWeather)) << row.identifier;
        const Entrant* e = RaceSetup::AddEntrant(kEntrantComputer, "testbike", 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rainy, row.ownWeather == kWeatherRainy ? 1 : 0) << row.identifier;
        Entrants::Clear();
    }
}

// "random" draws by the circuit's chances: never rain where the sunny and
// cloudy chances fill the hundred, always one of the three weathers.
TEST_F(RaceSetupTest, ARandomWeatherIsDrawnByTheCircuitsChances) {
    bool sawRain = false;
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow& row = *CircuitTable::Row(i);
        const bool dry = row.chance[kWeatherSunny] + row.chance[kWeatherCloudy] >= 100;
        for (int draw = 0; draw < 50; ++draw) {
            ASSERT_TRUE(RaceSetup::SetTrack(i, GameSettings::kWeatherRandom));
            const u32 w = GameSettings::weather.Get();
            EXPECT_LE(w, u32(GameSettings::kWeatherRainy)) << row.identifier;
            if (dry) {
                EXPECT_NE(w, u32(GameSettings::kWeatherRainy)) << row.identifier;
            }
            sawRain = sawRain || w == GameSettings::kWeatherRainy;
        }
    }
    EXPECT_TRUE(sawRain) << "some circuit has rainy days";
}

TEST_F(RaceSetupTest, ATrackOutsideTheTableChangesNothing) {
    GameSettings::track.Set(3u);
    GameSettings::weather.Set(u32(GameSettings::kWeatherReal));
    for (const i32 track : {-1, CircuitTable::kRows}) {
        EXPECT_FALSE(RaceSetup::SetTrack(track, GameSettings::kWeatherRainy));
        EXPECT_EQ(GameSettings::track.Get(), 3u);
        EXPECT_EQ(GameSettings::weather.Get(), u32(GameSettings::kWeatherReal));
    }
}

}  // namespace race_setup_test
