// A profile's own operations: race results, set-ups, totals and the
// per-player settings it fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "career/player_settings.h"
#include "career_fixture.h"

namespace {

using CareerTest::Fixture;

// Checks how a player profile takes in a race result, keeps its bike set-ups and totals, and fills
// the settings block of its player. In the ProfileRace tests the lap, score and camera are put
// into player 1's block, and RecordRaceResult picks them up from there, not from its arguments.
// Blocks outlive a test, so SetUp saves those three values and TearDown puts them back; a later
// test expects a best lap of 18000 in each block. The table-driven tests also reset the profile
// after each case.
class ProfileRace : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        PlayerSettings::Block& block = PlayerSettings::For(1);
        savedLap_ = block.bestLap.value;
        savedScore_ = block.highScore.value;
        savedCamera_ = block.cameraType.value;
    }
    void TearDown() override {
        PlayerSettings::Block& block = PlayerSettings::For(1);
        block.bestLap.value = savedLap_;
        block.highScore.value = savedScore_;
        block.cameraType.value = savedCamera_;
        Fixture::TearDown();
    }

    // Returns profile 1 itself, the partner of the block saved in SetUp. It clears nothing, so a
    // test with several cases has to call Reset between them.
    PlayerProfile& Named(const char* name) {
        PlayerProfile& p = PlayerProfiles::Get(1);
        p.inUse = 1;
        p.SetNameAndFolder(name);
        return p;
    }

private:
    i32 savedLap_ = 0, savedScore_ = 0, savedCamera_ = 0;
};

TEST_F(ProfileRace, ABetterLapIsRecordedInBothTablesAndPostedOnlyFromTheFirst) {
    struct Case {
        const char* what;
        i32 stored;  // the circuit's best time before the race
        i32 lap;     // the race's best lap
        i32 mode;
        bool guest, cheat, replay, demo;
        bool recorded;
    };
    // A lap counts when it is above 0 and either nothing is stored (-1) or it is strictly lower:
    // 2999 beats 3000, an equal 3000 does not. The last five rows offer the same 3000 as the
    // first, and one changed condition refuses it.
    const Case cases[] = {
        {"no time stored", -1, 3000, 1, false, false, false, false, true},
        {"better", 3000, 2999, 1, false, false, false, false, true},
        {"equal", 3000, 3000, 1, false, false, false, false, false},
        {"worse", 3000, 3001, 1, false, false, false, false, false},
        {"no lap", -1, 0, 1, false, false, false, false, false},
        {"challenge", -1, 3000, 6, false, false, false, false, false},
        {"guest", -1, 3000, 1, true, false, false, false, false},
        {"cheat", -1, 3000, 1, false, true, false, false, false},
        {"replay", -1, 3000, 1, false, false, true, false, false},
        {"demo", -1, 3000, 1, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        // Starts from fresh scoreboards, since a Kim posted by the case before would be found
        // below even when this lap is refused.
        SavedSettings::Create();
        PlayerProfile& p = Named("Kim");
        p.guest = c.guest;
        p.record.bestTimes[5].time = c.stored;
        p.record.ownBestTimes[5].time = c.stored;
        PlayerSettings::For(1).bestLap.value = c.lap;
        RaceFacts race;
        race.gameMode = c.mode;
        race.circuit = 5;
        race.cheat = c.cheat;
        race.replay = c.replay;
        race.demo = c.demo;
        RaceRider rider;
        rider.identity = 7;
        p.RecordRaceResult(race, rider);
        const i32 expected = c.recorded ? c.lap : c.stored;
        EXPECT_EQ(p.record.bestTimes[5].time, expected) << c.what;
        EXPECT_EQ(p.record.ownBestTimes[5].time, expected) << c.what;
        EXPECT_EQ(p.record.bestTimes[5].set, c.recorded ? 1 : 0) << c.what;
        EXPECT_EQ(p.record.bestTimes[5].isNew, c.recorded ? 1 : 0) << c.what;
        // The stored word is the packed rider: identity 7 starts at bit 1, so 7 << 1 gives 14. A
        // refused lap leaves the 0 of a reset profile.
        EXPECT_EQ(p.record.bestTimes[5].rider, c.recorded ? 14u : 0u) << c.what;
        // Posted to circuit 5's scoreboard once, under the player's name.
        const auto& table = SavedSettings::game.record.times[5];
        const bool posted = std::any_of(table.begin(), table.end(), [](const SavedSettings::TableEntry& e) {
            return std::string(e.name) == "Kim";
        });
        EXPECT_EQ(posted, c.recorded) << c.what;
        p.Reset(0);
    }
}

// Bit 0 tells an own rider (1) from a roster rider (0). The own rider's number style starts at bit
// 1 and its six-bit ratings at bits 8, 14, 20 and 26, so an uncut rating would spill into its
// neighbour. A roster rider holds its identity from bit 1: 21 gives 42.
TEST_F(ProfileRace, TheOwnRidersWordHoldsItsStyleAndRatings) {
    RaceRider own;
    own.identity = -3;
    own.numberStyle = 5;
    own.ratings[0] = 1;
    own.ratings[1] = 63;
    own.ratings[2] = 64;  // cut to its six bits: 0
    own.ratings[3] = 2;
    EXPECT_EQ(PackRider(own), 1u | 5u << 1 | 1u << 8 | 63u << 14 | 0u << 20 | 2u << 26);
    RaceRider roster;
    roster.identity = 21;
    EXPECT_EQ(PackRider(roster), 21u << 1);
}

TEST_F(ProfileRace, AHighScoreIsRecordedInScoreModeForOnePlayerOnly) {
    struct Case {
        const char* what;
        i32 mode, players, stored, score;
        bool cheat;
        bool recorded;
    };
    // A score must beat the stored one and be above 0: with -1 stored, 1 is recorded but 0 is
    // refused although it is greater than -1. The last three rows offer 500 against 100 and change
    // one condition each.
    const Case cases[] = {
        {"better", 2, 1, 100, 101, false, true},
        {"equal", 2, 1, 100, 100, false, false},
        {"none stored", 2, 1, -1, 1, false, true},
        {"zero", 2, 1, -1, 0, false, false},
        {"two players", 2, 2, 100, 500, false, false},
        {"not score mode", 1, 1, 100, 500, false, false},
        {"cheat", 2, 1, 100, 500, true, false},
    };
    for (const Case& c : cases) {
        SavedSettings::Create();
        PlayerProfile& p = Named("Kim");
        p.record.bestScores[2].score = c.stored;
        PlayerSettings::For(1).highScore.value = c.score;
        // A lap of 0 counts as no lap, which keeps the lap record out of this test, even in the
        // row that runs in mode 1.
        PlayerSettings::For(1).bestLap.value = 0;
        RaceFacts race;
        race.gameMode = c.mode;
        race.circuit = 2;
        race.activeLocalPlayers = c.players;
        race.cheat = c.cheat;
        p.RecordRaceResult(race, RaceRider{});
        EXPECT_EQ(p.record.bestScores[2].score, c.recorded ? c.score : c.stored) << c.what;
        EXPECT_EQ(std::string(SavedSettings::game.record.scores[2][0].name) == "Kim", c.recorded) << c.what;
        p.Reset(0);
    }
}

TEST_F(ProfileRace, TheCameraComesBackAndTheRaceIsRemembered) {
    PlayerProfile& p = Named("Kim");
    PlayerSettings::For(1).cameraType.value = 3;
    PlayerSettings::For(1).bestLap.value = 0;
    RaceFacts race;
    race.gameMode = 7;
    race.circuit = 1;
    race.aiDifficulty = 2;
    RaceRider rider;
    rider.bikeData = 44;
    p.RecordRaceResult(race, rider);
    EXPECT_EQ(p.record.cameraType, 3);
    EXPECT_EQ(p.lastGameMode, 7);
    EXPECT_EQ(p.lastBikeData, 44);
    EXPECT_EQ(p.lastAiDifficulty, 2);
}

TEST(BikeSetup, EveryWordSurvivesUnpackingAndPacking) {
    // The counter is 32 bits wide because a u16 would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (u32 w = 0; w <= 0xFFFF; ++w) {
        ASSERT_EQ(BikeSetupFields::Unpack(u16(w)).Pack(), w);
    }
    // Fields fill the word from the low end, 2, 2, 4, 4 and 4 bits wide. The low digit of 0x5554
    // is 0100 in binary, so the first field is 00 = 0 and the second 01 = 1; the other digits give
    // 5 each. Values of 4 and 16 lose their only set bit when cut.
    const BikeSetupFields f = BikeSetupFields::Unpack(0x5554);
    EXPECT_EQ(f, (BikeSetupFields{0, 1, 5, 5, 5}));
    EXPECT_EQ((BikeSetupFields{0, 1, 5, 5, 5}).Pack(), 0x5554);
    EXPECT_EQ((BikeSetupFields{4, 4, 16, 16, 16}).Pack(), 0);  // each field cut to its width
}

class ProfileOwn : public Fixture {};

TEST_F(ProfileOwn, SetUpsAreStoredAndLoadedByIndex) {
    PlayerProfile& p = PlayerProfiles::Get(0);
    EXPECT_EQ(p.setup, (BikeSetupFields{0, 1, 5, 5, 5}));
    EXPECT_STREQ(p.record.bikeSetups[0].name, "Default");
    p.setup = BikeSetupFields{3, 2, 15, 0, 9};
    p.setupModified = 1;
    p.StoreBikeSetup(31, "Wet");
    // Loading slot 0 first overwrites the working set-up, so what is seen after loading slot 31
    // must come from the stored one.
    p.LoadBikeSetup(0);
    EXPECT_EQ(p.setup, (BikeSetupFields{0, 1, 5, 5, 5}));
    p.LoadBikeSetup(31);
    EXPECT_EQ(p.setup, (BikeSetupFields{3, 2, 15, 0, 9}));
    EXPECT_EQ(p.setupIndex, 31);
    EXPECT_EQ(p.setupModified, 0);
    EXPECT_STREQ(p.record.bikeSetups[31].name, "Wet");
    p.StoreBikeSetup(32, "Out of range");  // nothing happens
    // Slots run from 0 to 31; a load outside them leaves the current index alone.
    p.LoadBikeSetup(-1);
    EXPECT_EQ(p.setupIndex, 31);
}

TEST_F(ProfileOwn, TotalsCountMissingTimesAsFifteenMinutesAndSkipMissingScores) {
    PlayerProfile& p = PlayerProfiles::Get(0);
    // 54000 for fifteen minutes means sixty units a second. With nothing stored, all 17 circuits
    // count as missing: 17 * 54000 = 918000.
    EXPECT_EQ(p.TotalTime(false), 17 * 54000);
    EXPECT_EQ(p.TotalTime(true), 17 * 54000);
    EXPECT_EQ(p.TotalScore(), 0);
    p.record.bestTimes[0].time = 100;
    p.record.bestTimes[1].time = 0;  // no time either
    p.record.ownBestTimes[3].time = 7;
    p.record.bestScores[4].score = 50;
    p.record.bestScores[5].score = 0;
    // Circuit 1's stored 0 counts as missing, so only circuit 0 adds a real time: 16 * 54000 + 100
    // = 864100. Passing true reads the own-times table instead, giving 864007.
    EXPECT_EQ(p.TotalTime(false), 16 * 54000 + 100);
    EXPECT_EQ(p.TotalTime(true), 16 * 54000 + 7);
    EXPECT_EQ(p.TotalScore(), 50);
}

TEST_F(ProfileOwn, AFreshProfileChangesNoBindingAndFillsThePlayersBlock) {
    // Every player's block starts at the defaults a fresh profile holds.
    for (i32 player = 0; player < 4; ++player) {
        const PlayerSettings::Block& block = PlayerSettings::For(player);
        for (i32 i = 0; i < PlayerSettings::kBindings; ++i) EXPECT_EQ(block.bindings[i].index, u32(kDefaultBindings[i]));
        EXPECT_EQ(block.bestLap.value, 18000) << player;
        EXPECT_EQ(block.rumble.value, 2) << player;
        EXPECT_STREQ(block.bindings[17].Name(), ("gamedata/player/" + std::to_string(player) + "/dd").c_str());
    }
    PlayerProfile& p = PlayerProfiles::Get(3);
    p.record.rumble = 7;
    p.record.nameDisplay = 1;
    p.record.playerAssist = 0;
    p.record.cameraType = 2;
    p.record.controlMode = 1;
    p.record.bindings[4] = 0;  // left_press: none
    p.record.bestTimes[9].time = 4321;
    p.record.bestScores[9].score = 77;
    RaceFacts race;
    race.gameMode = 2;
    race.circuit = 9;
    race.aiDifficulty = 3;
    PlayerSettings::Block& block = PlayerSettings::For(3);
    // Kept to show that the first call, made for the frontend, does not copy the record's 4321
    // into the block.
    const i32 savedLap = block.bestLap.value;
    ControllerChoice choice = p.ApplyOptions(race, true);
    EXPECT_EQ(block.rumble.value, 7);
    EXPECT_EQ(block.bindings[4].index, 0u);
    EXPECT_EQ(block.bindings[5].index, 1u);
    EXPECT_FALSE(block.playerAssist.Get());
    EXPECT_TRUE(block.displayNamesHumans.Get());
    EXPECT_FALSE(block.displayNamesAi.Get());
    EXPECT_EQ(block.bestLap.value, savedLap);  // the frontend leaves the race's values
    EXPECT_EQ(choice.player, 3);
    EXPECT_TRUE(choice.alternativeControls);
    EXPECT_EQ(choice.controlOption, 4);
    EXPECT_EQ(choice.setup, (BikeSetupFields{0, 1, 5, 5, 5}));
    choice = p.ApplyOptions(race, false);
    EXPECT_EQ(block.cameraType.value, 2);
    EXPECT_EQ(block.bestLap.value, 4321);
    EXPECT_EQ(block.highScore.value, 77);
    EXPECT_EQ(p.lastCircuit, 9);
    EXPECT_EQ(p.lastAiDifficulty, 3);
    // Back to a fresh profile's block.
    p.Reset(0);
    // Applying the reset profile writes the default bindings back into the block. The race values
    // are then set by hand, the lap to the 18000 that the loop at the top expects.
    p.ApplyOptions(race, false);
    block.bestLap.value = 18000;
    block.highScore.value = 0;
    block.cameraType.value = 0;
    for (i32 i = 0; i < PlayerSettings::kBindings; ++i) EXPECT_EQ(block.bindings[i].index, u32(kDefaultBindings[i]));
}

TEST(PlayerSettingsVars, BindingsReadActionNamesAndNumbers) {
    PlayerSettings::Block& block = PlayerSettings::For(2);
    const u32 saved = block.bindings[0].index;
    block.bindings[0].SetFromText("rider_backward", false);
    EXPECT_EQ(block.bindings[0].index, 15u);
    block.bindings[0].SetFromText("none", false);
    EXPECT_EQ(block.bindings[0].index, 0u);
    EXPECT_EQ(block.bindings[0].Text(), "none");
    block.bindings[0].index = saved;
    // The registry returns the address of the block's own variable, so a lookup by path and For(2)
    // reach the same object.
    EXPECT_EQ(TweakRegistry::Find("gamedata/player/2/displaynames_ai"), &block.displayNamesAi);
}

}  // namespace
