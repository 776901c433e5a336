// The race starts of single race, arcade and time trial from a player's
// set-up choices: the game settings written and the entrants added, over a
// table of kinds, difficulties, grid sizes and race lengths.
#include <gtest/gtest.h>

#include <string>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/player_settings.h"
#include "frontend/race_start.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"
#include "tests/support/tweak_values_guard.h"
#include "track/circuit_table.h"

namespace race_start_test {

using RaceStart::Kind;

class RaceStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile().Reset();
        profile().record.chosenRider = 3;
    }
    static PlayerProfile& profile() { return PlayerProfiles::Get(0); }
    TestSupport::TweakValuesGuard guard_{"game/", "cheats/", "instances/", "overlays/", "ai/", "player"};
};

struct StartCase {
    Kind kind;
    i32 difficulty;
    i32 maxBikes;
    i32 raceLength;
    // What the start writes.
    u32 mode;
    i32 laps;
    u32 aiDifficulty;
    f32 simulation;  // with a simulation percentage of 50
    i32 entrants;
};

const StartCase kCases[] = {
    // Single race: laps from the race length, clamped; a grid of max_bikes.
    {Kind::kSingleRace, 0, 20, 0, GameSettings::kModeQuickRace, 1, GameSettings::kAiEasy, 0.5f, 20},
    {Kind::kSingleRace, 1, 20, 1, GameSettings::kModeQuickRace, 2, GameSettings::kAiNormal, 0.525f, 20},
    {Kind::kSingleRace, 2, 1, 2, GameSettings::kModeQuickRace, 3, GameSettings::kAiHard, 0.575f, 1},
    {Kind::kSingleRace, 3, 1, 7, GameSettings::kModeQuickRace, 20, GameSettings::kAiLegend, 0.6f, 1},
    {Kind::kSingleRace, 3, 20, 99, GameSettings::kModeQuickRace, 3, GameSettings::kAiLegend, 0.6f, 20},
    // Arcade: one lap whatever the length; the player last on the grid.
    {Kind::kArcade, 0, 20, 7, GameSettings::kModeArcade, 1, GameSettings::kAiEasy, 0.5f, 20},
    {Kind::kArcade, 3, 1, 0, GameSettings::kModeArcade, 1, GameSettings::kAiLegend, 0.6f, 1},
    // Time trial: the percentage alone, the player and two ghosts.
    {Kind::kTimeTrial, 0, 20, 0, GameSettings::kModeTimeTrial, 3, GameSettings::kAiOff, 0.5f, 3},
    {Kind::kTimeTrial, 3, 1, 5, GameSettings::kModeTimeTrial, 3, GameSettings::kAiOff, 0.5f, 3},
};

TEST_F(RaceStartTest, EachKindWritesItsSettingsAndEntrants) {
    for (const StartCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " difficulty " << c.difficulty << " bikes "
                                        << c.maxBikes << " length " << c.raceLength);
        GameSettings::maxBikes.Set(c.maxBikes);
        RaceStart::Choices choices;
        choices.track = 3;
        choices.difficulty = c.difficulty;
        choices.raceLength = c.raceLength;
        choices.simulation = 50;
        RaceStart::Write(c.kind, choices, profile(), 1234);
        if (c.kind == Kind::kTimeTrial) RaceStart::AddGhosts(profile(), 3);

        EXPECT_EQ(GameSettings::mode.Get(), c.mode);
        EXPECT_EQ(GameSettings::track.Get(), 3u);
        EXPECT_EQ(GameSettings::numLaps.Get(), c.laps);
        EXPECT_EQ(GameSettings::aiDifficulty.Get(), c.aiDifficulty);
        EXPECT_EQ(Entrants::count, c.entrants);
        ASSERT_GT(Entrants::count, 0);
        const Entrant& player = Entrants::table[0];
        EXPECT_EQ(player.kind, kEntrantLocalPlayer);
        EXPECT_FLOAT_EQ(player.sessionWords[0], c.simulation);
        EXPECT_EQ(GameSettings::messageLeader.Get(), u32(GameSettings::kNever));
        EXPECT_EQ(GameSettings::messageSplit.Get(), u32(GameSettings::kHumans));
        // No start tells section times: "overlays/messages/section" keeps
        // its "never".
        EXPECT_EQ(GameSettings::messageSection.Get(), u32(GameSettings::kNever));
        for (i32 i = 1; i < Entrants::count; ++i) {
            EXPECT_EQ(Entrants::table[i].kind, c.kind == Kind::kTimeTrial ? kEntrantGhost : kEntrantComputer) << i;
        }
        switch (c.kind) {
        case Kind::kSingleRace:
            EXPECT_GE(player.gridSlot, 0);
            EXPECT_LT(player.gridSlot, c.maxBikes);
            EXPECT_EQ(GameSettings::raceEnd.Get(), u32(GameSettings::kEndLapCount));
            EXPECT_EQ(GameSettings::messageCrash.Get(), u32(GameSettings::kAiRemote));
            EXPECT_TRUE(GameSettings::phaseStartingLights.Get());
            break;
        case Kind::kArcade:
            EXPECT_EQ(player.gridSlot, c.maxBikes - 1);
            EXPECT_EQ(GameSettings::scoringMode.Get(), u32(GameSettings::kScoreStunt));
            EXPECT_EQ(GameSettings::stuntScores[0].Get(), 20);   // wheelie
            EXPECT_EQ(GameSettings::stuntScores[5].Get(), 500);  // jump
            EXPECT_EQ(GameSettings::stuntScores[10].Get(), 100); // time limit scale
            EXPECT_EQ(GameSettings::timeLimit.Get(), RaceStart::ArcadeTime(3, c.difficulty));
            break;
        case Kind::kTimeTrial:
            EXPECT_EQ(player.gridSlot, 0);
            EXPECT_EQ(Entrants::table[1].gridSlot, 1);
            EXPECT_EQ(Entrants::table[2].gridSlot, 2);
            EXPECT_TRUE(GameSettings::pitLaneStart.Get());
            EXPECT_TRUE(GameSettings::ghostBike.Get());
            EXPECT_FALSE(GameSettings::storeReplay.Get());
            EXPECT_EQ(GameSettings::raceEnd.Get(), u32(GameSettings::kEndNever));
            EXPECT_EQ(GameSettings::messageCrash.Get(), u32(GameSettings::kNever));
            EXPECT_EQ(PlayerSettings::For(0).bestLap.Get(), -1);
            // Both ghosts bear the rider's name: the stored lap's entrant
            // is added for the chosen rider (no lap stored here), and the
            // lap being ridden is a copy of the player's entrant.
            ASSERT_NE(player.displayName, nullptr);
            EXPECT_STRNE(player.displayName, "");
            for (i32 i = 1; i <= 2; ++i) {
                ASSERT_NE(Entrants::table[i].displayName, nullptr) << i;
                EXPECT_STREQ(Entrants::table[i].displayName, player.displayName) << i;
            }
            EXPECT_STREQ(Entrants::table[2].model, player.model);
            break;
        }
    }
}

// The ghost rider choice shows or hides the ghosts; the laps are recorded
// and the best is raced either way.
TEST_F(RaceStartTest, ATimeTrialRecordsItsGhostLapsWhateverTheGhostRiderChoice) {
    for (i32 choice : {1, 0}) {
        profile().record.timeTrial.ghostRider = choice;
        RaceStart::Write(Kind::kTimeTrial, RaceStart::ChoicesOf(Kind::kTimeTrial, profile()), profile(), 1234);
        EXPECT_TRUE(GameSettings::ghostBike.Get()) << choice;
    }
}

TEST_F(RaceStartTest, MoreDifficultArcadeRacesGiveLessTime) {
    EXPECT_GT(RaceStart::ArcadeTime(3, 0), RaceStart::ArcadeTime(3, 3));
    const CircuitRow* row = CircuitTable::Row(3);
    ASSERT_NE(row, nullptr);
    EXPECT_GT(RaceStart::ArcadeTime(3, 3), row->lengthMetres / 60);
}

TEST_F(RaceStartTest, LapsOfEachRaceLength) {
    const CircuitRow* row = CircuitTable::Row(5);
    ASSERT_NE(row, nullptr);
    const std::pair<i32, i32> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 10}, {6, 15}, {7, 20}, {-1, 3}, {9, 3}};
    for (const auto& [setting, laps] : cases) EXPECT_EQ(RaceStart::LapsForSetting(setting, row), laps) << setting;
    EXPECT_EQ(RaceStart::LapsForSetting(8, row), row->fullLaps);
    EXPECT_EQ(RaceStart::LapsForSetting(8, nullptr), 3);
}

TEST_F(RaceStartTest, AProfileWithoutAChosenRiderRidesItsFirstUnlockedRider) {
    profile().record.chosenRider = ProfileRecord::kNoRider;
    RosterRider* rider = RaceStart::ChosenRider(profile());
    ASSERT_NE(rider, nullptr);
    // A new profile has riders 5 and on unlocked.
    EXPECT_EQ(profile().record.chosenRider, 5);
}

TEST_F(RaceStartTest, AnEmptyTrackChoiceBecomesTheFirstCircuit) {
    profile().record.singleRace.track = -1;
    profile().record.arcade.track = 4;
    RaceStart::FirstTrackIfNone(Kind::kSingleRace, profile());
    RaceStart::FirstTrackIfNone(Kind::kArcade, profile());
    EXPECT_EQ(profile().record.singleRace.track, 0);
    EXPECT_EQ(profile().record.arcade.track, 4);
    profile().record.timeTrial.track = -1;
    EXPECT_EQ(RaceStart::ChoicesOf(Kind::kTimeTrial, profile()).track, 0);
}

}  // namespace race_start_test
