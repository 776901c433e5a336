// The game settings and the race set-up: the defaults of a fresh set-up,
// the weather a circuit gives, the entrants the set-up adds (computer riders
// drawn from the roster, each once, on free grid slots, ranked; nothing past
// twenty), names and short names, set-up words, and the attract table's
// demo races.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "career/profile_record.h"
#include "career/roster.h"
#include "core/maths/random.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"
#include "tests/support/tweak_values_guard.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "track/instance_vars.h"

namespace race_setup_test {

// The entrant table, the settings and the attract counter are static state shared by the tests in
// this process, so the fixture empties the table on both sides of a test and puts the counter back
// to 0. A test may then count entrants from zero.
class RaceSetupTest : public ::testing::Test {
protected:
    void SetUp() override { RaceSetup::ClearEntrants(); }
    void TearDown() override {
        RaceSetup::ClearEntrants();
        RaceSetup::attractCounter = 0;
    }
    // As a member, the guard is built before SetUp runs and destroyed after TearDown, so its span
    // covers the clearing at both ends as well as the test body. A test that writes settings under
    // another prefix needs that prefix added here.
    TestSupport::TweakValuesGuard guard_{"game/", "cheats/", "instances/", "overlays/", "ai/", "ui/", "challenge/"};
};

// The settings checked below are first given other values where a stale one could pass unnoticed:
// a phase on, a lap-count finish, a cheat on and five riders drawn. ResetDefaults has to undo
// these itself for the test to pass.
TEST_F(RaceSetupTest, AFreshSetUpIsADemoThatNeverEndsWithEveryPhaseOff) {
    GameSettings::phaseStartingLights.Set(true);
    GameSettings::raceEnd.Set(GameSettings::kEndLapCount);
    Cheats::active[Cheats::kToon].Set(true);
    RaceSetup::AddRandomAiEntrants(5);
    GameSettings::ResetDefaults();
    for (TweakBool* phase : {&GameSettings::phaseDemoLap, &GameSettings::phaseStartingGrid,
                             &GameSettings::phaseUmbrellaGirls, &GameSettings::phaseSpinCamera,
                             &GameSettings::phaseStartingLights}) {
        EXPECT_FALSE(phase->Get()) << phase->Name();
    }
    EXPECT_EQ(GameSettings::raceEnd.Get(), GameSettings::kEndNever);
    EXPECT_EQ(GameSettings::mode.Get(), GameSettings::kModeDemo);
    EXPECT_EQ(GameSettings::aiDifficulty.Get(), GameSettings::kAiOff);
    EXPECT_EQ(GameSettings::messageSplit.Get(), GameSettings::kNever);
    EXPECT_FALSE(Cheats::active[Cheats::kToon].Get());
    EXPECT_EQ(Entrants::count, 0);
    EXPECT_EQ(RaceSetup::usedRiderCount, 0);
    // The loop covers the whole table, not just the first `count` entries. With the count at 0,
    // the slots the five drawn riders held would otherwise go unchecked, and a rider pointer left
    // in one would be missed.
    for (const Entrant& e : Entrants::table) {
        EXPECT_EQ(e.kind, kEntrantEmpty);
        EXPECT_EQ(e.playerIndex, -1);
        EXPECT_EQ(e.rider, nullptr);
    }
}

// Circuits are indexed from 0 but their files are numbered from 1, so index 3 gives "circuit04".
// The last two arguments of SetTrack are mirror and reverse, in that order; passing true and false
// shows that they are not swapped.
TEST_F(RaceSetupTest, SetTrackNamesTheCircuitsFilesAndResolvesTheWeather) {
    // A start point file from another track is put in place first, so the empty string expected
    // below can only come from SetTrack clearing it.
    GameSettings::startPointFile.Set("tracks/other/other.start");
    RaceSetup::SetTrack(3, GameSettings::kWeatherReal, true, false);
    const CircuitRow* row = CircuitTable::Row(3);
    EXPECT_EQ(GameSettings::track.Get(), 3u);
    EXPECT_EQ(i32(GameSettings::weather.Get()), row->ownWeather);
    EXPECT_STREQ(GameSettings::startPointFile.Get(), "") << "every race starts from its own grid";
    EXPECT_EQ(std::string(InstanceVars::fileName.Get()), "tracks/circuit04_2002/circuit04_2002.instances");
    EXPECT_TRUE(Cheats::active[Cheats::kMirrorTrack].Get());
    EXPECT_FALSE(Cheats::active[Cheats::kReverseTrack].Get());
}

// The circuit's own weather is taken for "real", and entrants added after
// it ride in it, wet or dry.
TEST_F(RaceSetupTest, TheCircuitsOwnWeatherIsTheRacesWeather) {
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow& row = *CircuitTable::Row(i);
        ASSERT_TRUE(RaceSetup::SetTrack(i, GameSettings::kWeatherReal, false, false));
        EXPECT_EQ(GameSettings::track.Get(), u32(i));
        EXPECT_EQ(GameSettings::weather.Get(), u32(row.ownWeather)) << row.identifier;
        // The entrant is added after SetTrack because it takes its wetness from the weather
        // setting at the moment it is added.
        const Entrant* e = RaceSetup::AddEntrant(kEntrantComputer, Roster::GetRider(0), 0, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->rainy, row.ownWeather == kWeatherRainy ? 1 : 0) << row.identifier;
        // Clearing inside the loop leaves one entrant per circuit, so the table cannot fill up and
        // make a later AddEntrant return null.
        RaceSetup::ClearEntrants();
    }
}

// "random" draws by the circuit's chances: never rain where the sunny and
// cloudy chances fill the hundred, always one of the three weathers.
TEST_F(RaceSetupTest, ARandomWeatherIsDrawnByTheCircuitsChances) {
    // Without this flag the test would also pass if rain were never drawn at all, since the checks
    // in the loop only forbid rain on dry circuits.
    bool sawRain = false;
    for (i32 i = 0; i < CircuitTable::kRows; ++i) {
        const CircuitRow& row = *CircuitTable::Row(i);
        // Rain gets what the other two chances leave of the hundred: with 70 sunny and 30 cloudy
        // nothing is left, while 60 and 30 would leave 10.
        const bool dry = row.chance[kWeatherSunny] + row.chance[kWeatherCloudy] >= 100;
        for (u64 draw = 0; draw < 50; ++draw) {
            // Setting the generator's state before each draw makes the test repeatable and gives
            // the fifty draws of a circuit different states: draw 1 on circuit 2 starts from 7921,
            // draw 2 from 15840.
            Random::global.state = draw * 7919u + u64(i);
            ASSERT_TRUE(RaceSetup::SetTrack(i, GameSettings::kWeatherRandom, false, false));
            const u32 w = GameSettings::weather.Get();
            // The value is unsigned, so an upper bound is enough. It also catches "random" being
            // stored as the weather instead of being resolved.
            EXPECT_LE(w, u32(GameSettings::kWeatherRainy)) << row.identifier;
            if (dry) {
                EXPECT_NE(w, u32(GameSettings::kWeatherRainy)) << row.identifier;
            }
            sawRain = sawRain || w == GameSettings::kWeatherRainy;
        }
    }
    EXPECT_TRUE(sawRain) << "some circuit has rainy days";
}

// The two indices lie just outside either end of the table. The call asks for rain while the
// setting holds another value, so a weather written before the range check would show up as a
// change.
TEST_F(RaceSetupTest, ATrackOutsideTheTableChangesNothing) {
    GameSettings::track.Set(3u);
    GameSettings::weather.Set(u32(GameSettings::kWeatherReal));
    for (const i32 track : {-1, CircuitTable::kRows}) {
        EXPECT_FALSE(RaceSetup::SetTrack(track, GameSettings::kWeatherRainy, false, false));
        EXPECT_EQ(GameSettings::track.Get(), 3u);
        EXPECT_EQ(GameSettings::weather.Get(), u32(GameSettings::kWeatherReal));
    }
}

// An entrant added while the race is rainy rides in the wet (the wheels'
// grip, the power slide and the wheel spin follow it).
TEST_F(RaceSetupTest, AnEntrantAddedInTheRainRidesWet) {
    const struct {
        u32 weather;
        u8 wet;
    } kCases[] = {{GameSettings::kWeatherSunny, 0}, {GameSettings::kWeatherCloudy, 0}, {GameSettings::kWeatherRainy, 1}};
    for (const auto& c : kCases) {
        GameSettings::weather.Set(c.weather);
        // An entrant can come in by three ways tested here: a player without a rider, a computer
        // rider, and a roster entrant through its own function. Each has to copy the wetness, so
        // each is checked in every weather.
        const Entrant* player = RaceSetup::AddEntrant(kEntrantLocalPlayer, nullptr, 0, nullptr);
        const Entrant* computer = RaceSetup::AddEntrant(kEntrantComputer, Roster::GetRider(1), 1, nullptr);
        const Entrant* roster = RaceSetup::AddRosterEntrant(Roster::GetRider(2), 2, 0, kEntrantComputer);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(computer, nullptr);
        ASSERT_NE(roster, nullptr);
        EXPECT_EQ(player->rainy, c.wet) << "weather " << c.weather;
        EXPECT_EQ(computer->rainy, c.wet) << "weather " << c.weather;
        EXPECT_EQ(roster->rainy, c.wet) << "weather " << c.weather;
        RaceSetup::ClearEntrants();
    }
}

TEST_F(RaceSetupTest, RandomComputerRidersAreDistinctOnFreeSlotsAndRanked) {
    // A player already holds grid slot 2 and rider 5.
    ASSERT_NE(RaceSetup::AddEntrant(kEntrantLocalPlayer, Roster::GetRider(5), 2, nullptr), nullptr);
    // The draw of riders depends on the step counter. Fixing it lets the second draw at the end of
    // the test be compared with the first.
    MainLoop::stepCount = 1234;
    ASSERT_EQ(RaceSetup::AddRandomAiEntrants(8), 8);
    ASSERT_EQ(Entrants::count, 9);
    // Both sets start with what the player holds, so a computer rider given rider 5 or slot 2
    // fails the insertion checks just as a clash between two computer riders does.
    std::set<i32> riders{5}, slots{2};
    std::vector<std::pair<i32, i32>> indexAndOrder;
    // Entry 0 is the player, so the computer riders start at 1.
    for (i32 i = 1; i < Entrants::count; ++i) {
        const Entrant& e = Entrants::table[i];
        EXPECT_EQ(e.kind, kEntrantComputer);
        ASSERT_NE(e.rider, nullptr);
        EXPECT_TRUE(riders.insert(e.rider->Identifier()).second) << "rider " << e.rider->Identifier() << " twice";
        EXPECT_TRUE(slots.insert(e.gridSlot).second) << "slot " << e.gridSlot << " twice";
        EXPECT_EQ(e.sessionWords[0], 0.0f);
        indexAndOrder.emplace_back(e.rider->Identifier(), e.order);
    }
    // Nine distinct slots whose highest is 8 must be exactly 0 to 8. The player has 2, so the
    // eight riders fill 0, 1 and 3 to 8.
    EXPECT_EQ(*slots.rbegin(), 8) << "the lowest free slots are taken";
    // The ranks follow the roster indices of the riders drawn.
    std::sort(indexAndOrder.begin(), indexAndOrder.end());
    // The pairs are sorted by rider identifier, so the ranks must not fall along the list. Equal
    // ranks are accepted.
    for (size_t k = 1; k < indexAndOrder.size(); ++k) EXPECT_LE(indexAndOrder[k - 1].second, indexAndOrder[k].second);
    // The same step counter draws the same riders.
    std::vector<i32> first;
    for (i32 i = 1; i < Entrants::count; ++i) first.push_back(Entrants::table[i].rider->Identifier());
    RaceSetup::ClearEntrants();
    // The player must return with the same rider and slot before the second draw: both are
    // excluded from it, and a different exclusion could change the result even with the same step
    // counter.
    RaceSetup::AddEntrant(kEntrantLocalPlayer, Roster::GetRider(5), 2, nullptr);
    RaceSetup::AddRandomAiEntrants(8);
    for (i32 i = 1; i < Entrants::count; ++i) EXPECT_EQ(Entrants::table[i].rider->Identifier(), first[size_t(i - 1)]);
}

TEST_F(RaceSetupTest, NothingIsAddedPastTheTwentiethSlot) {
    for (i32 i = 0; i < Entrants::kMax; ++i) ASSERT_NE(RaceSetup::AddRosterEntrant(Roster::GetRider(i), i, i, 3), nullptr);
    EXPECT_EQ(RaceSetup::AddEntrant(kEntrantLocalPlayer, nullptr, 0, nullptr), nullptr);
    // Rider 21 is not among the twenty added above (0 to 19), so the refusal comes from the full
    // table and not from a rider already in use.
    EXPECT_EQ(RaceSetup::AddRosterEntrant(Roster::GetRider(21), 0, 0, 3), nullptr);
    Entrant record;
    EXPECT_EQ(RaceSetup::AddEntrantCopy(record), nullptr);
    // The random draw reports how many riders it added, so a full table gives 0 where the other
    // functions give null.
    EXPECT_EQ(RaceSetup::AddRandomAiEntrants(5), 0);
    EXPECT_EQ(Entrants::count, Entrants::kMax);
}

TEST_F(RaceSetupTest, RandomRidersStopWhereSlotsOrRidersRunOut) {
    struct Case {
        const char* name;
        i32 before;  // roster entrants first, on slots 0..
        i32 asked;
        i32 added;
    };
    // The result is the smaller of what was asked and what is left. Fifteen entrants leave 20 - 15
    // = 5 places, so asking for 10 adds 5; an empty table takes 20 of the 30 asked; asking for
    // none adds none.
    const Case kCases[] = {
        {"slots run out", 15, 10, 5},
        {"asked for more than the roster", 0, 30, 20},
        {"nothing asked", 3, 0, 0},
    };
    for (const Case& c : kCases) {
        RaceSetup::ClearEntrants();
        for (i32 i = 0; i < c.before; ++i) RaceSetup::AddRosterEntrant(Roster::GetRider(i), i, i, 3);
        EXPECT_EQ(RaceSetup::AddRandomAiEntrants(c.asked), c.added) << c.name;
        EXPECT_LE(Entrants::count, Entrants::kMax) << c.name;
    }
}

TEST_F(RaceSetupTest, NamesAndShortNames) {
    struct Case {
        const char* name;
        bool keepWhole;
        const char* shortName;
    };
    // In these cases the short name starts at the first word with a small initial, or at the last
    // word if there is none: "Ana van Der Berg" keeps "van Der Berg", but "Ana Van Der Berg" keeps
    // only "Berg". A single word stays as it is, and keepWhole switches the shortening off.
    const Case kCases[] = {
        {"Jan De Wulf", false, "Wulf"},      {"Jan de Wulf", false, "de Wulf"}, {"Tomas Verhoek", false, "Verhoek"},
        {"Prince", false, "Prince"},         {"Jan De Wulf", true, "Jan De Wulf"}, {"Ana Van Der Berg", false, "Berg"},
        {"Ana van Der Berg", false, "van Der Berg"},
    };
    for (const Case& c : kCases) {
        Entrant e;
        e.SetName(c.name, c.keepWhole);
        EXPECT_STREQ(e.displayName, c.name);
        EXPECT_STREQ(e.shortName, c.shortName) << c.name;
    }
    EXPECT_STREQ(Entrant().displayName, "noname");
}

TEST_F(RaceSetupTest, ALongNameIsCutToItsBufferAtACharacterBoundary) {
    struct Case {
        std::string text;
        size_t kept;
    };
    // The letter is spelled as its two UTF-8 bytes, so the lengths below are in bytes. The buffer
    // leaves 119 bytes before the terminator: 117 + 2 just fits, while 118 + 2 = 120 does not, and
    // the whole letter is dropped rather than half of it kept.
    const std::string e_acute = "\xC3\xA9";
    const Case kCases[] = {
        {std::string(300, 'a'), Entrant::kNameSize - 1},
        {std::string(118, 'a') + e_acute, 118},  // the two-byte letter would not fit whole
        {std::string(117, 'a') + e_acute, 119},
    };
    for (const Case& c : kCases) {
        Entrant e;
        e.SetName(c.text.c_str(), false);
        EXPECT_EQ(std::strlen(e.name), c.kept) << c.text.size();
        EXPECT_EQ(std::string(e.name), c.text.substr(0, c.kept));
    }
}

// The source is renamed after the copy. If the copy's displayed or short name still referred to
// the source's buffer, it would now show the new name or part of it.
TEST_F(RaceSetupTest, ACopiedEntrantShowsItsOwnName) {
    Entrant a;
    a.SetName("Jan De Wulf", false);
    Entrant b = a;
    a.SetName("Somebody Else", false);
    EXPECT_STREQ(b.displayName, "Jan De Wulf");
    EXPECT_STREQ(b.shortName, "Wulf");
}

// In 0x9A66 the top digits give e = 9 and d = 10. One of the two sixes is c; the other, binary
// 0110, splits into a = 2 from its low bits and b = 1 from its high bits. The settings do not
// follow the field order: tyres are a - 1 = 1, gearing b - 1 = 0, front (c - 5) / 5 = 0.2, back (d
// - 5) / 5 = 1 and wheelbase (e - 5) / 5 = 0.8. Middle values of 5 therefore mean 0, and 15 gives
// 2.
TEST_F(RaceSetupTest, SetUpWords) {
    struct Case {
        u16 word;
        i32 a, b, c, d, e;
        f32 values[5];  // tyres, front, back, wheelbase, gearing
    };
    const Case kCases[] = {
        {BikeSetup::kDefaultWord, 0, 1, 5, 5, 5, {-1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {0x0000, 0, 0, 0, 0, 0, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f}},
        {0xFFFF, 3, 3, 15, 15, 15, {2.0f, 2.0f, 2.0f, 2.0f, 2.0f}},
        {0x9A66, 2, 1, 6, 10, 9, {1.0f, 0.2f, 1.0f, 0.8f, 0.0f}},
    };
    for (const Case& c : kCases) {
        const BikeSetupFields f = BikeSetup::UnpackWord(c.word);
        EXPECT_EQ(f.a, c.a) << std::hex << c.word;
        EXPECT_EQ(f.b, c.b) << std::hex << c.word;
        EXPECT_EQ(f.c, c.c) << std::hex << c.word;
        EXPECT_EQ(f.d, c.d) << std::hex << c.word;
        EXPECT_EQ(f.e, c.e) << std::hex << c.word;
        Entrant e;
        e.SetSetup(c.word);
        // Fifths such as 0.2 and 0.8 have no exact binary form, so the settings are compared
        // within rounding.
        EXPECT_FLOAT_EQ(e.setup[Entrant::kTyres], c.values[0]) << std::hex << c.word;
        EXPECT_FLOAT_EQ(e.setup[Entrant::kFrontSuspension], c.values[1]) << std::hex << c.word;
        EXPECT_FLOAT_EQ(e.setup[Entrant::kBackSuspension], c.values[2]) << std::hex << c.word;
        EXPECT_FLOAT_EQ(e.setup[Entrant::kWheelbase], c.values[3]) << std::hex << c.word;
        EXPECT_FLOAT_EQ(e.setup[Entrant::kGearing], c.values[4]) << std::hex << c.word;
    }
}

TEST_F(RaceSetupTest, SessionWordsReachPlayersLastFirst) {
    // The words are set before the entrants are added, since a player receives them on being
    // added. The three values differ, so the reversed order is visible, and they are exact in
    // binary, so plain equality works.
    RaceSetup::SetSessionFlags(1.5f, 2.0f, 3.25f);
    const Entrant* player = RaceSetup::AddEntrant(kEntrantLocalPlayer, nullptr, 0, nullptr);
    const Entrant* computer = RaceSetup::AddEntrant(kEntrantComputer, Roster::GetRider(0), 1, nullptr);
    EXPECT_EQ(player->sessionWords[0], 3.25f);
    EXPECT_EQ(player->sessionWords[1], 2.0f);
    EXPECT_EQ(player->sessionWords[2], 1.5f);
    EXPECT_EQ(computer->sessionWords[0], 0.0f);
}

TEST_F(RaceSetupTest, TheAttractTablesDemoRaces) {
    GameSettings::maxBikes.Set(20);
    // Two rounds beyond the table's length check that the rows start again from the first.
    for (i32 c = 0; c < RaceSetup::kAttractRows + 2; ++c) {
        RaceSetup::attractCounter = c;
        RaceSetup::SetupAttractRace();
        const RaceSetup::AttractRow& row = RaceSetup::kAttractTable[c % RaceSetup::kAttractRows];
        EXPECT_EQ(i32(GameSettings::track.Get()), row.circuit) << c;
        EXPECT_EQ(i32(GameSettings::weather.Get()), row.weather) << c;
        EXPECT_EQ(GameSettings::mode.Get(), GameSettings::kModeDemo);
        EXPECT_EQ(GameSettings::aiDifficulty.Get(), GameSettings::kAiHard);
        EXPECT_EQ(GameSettings::raceEnd.Get(), GameSettings::kEndNever);
        EXPECT_FALSE(GameSettings::storeReplay.Get());
        // The starting phases alternate with the counter itself, not with the row it selects, and
        // the counter keeps counting past the table's end instead of returning to 0.
        const bool even = c % 2 == 0;
        EXPECT_EQ(GameSettings::phaseStartingGrid.Get(), even) << c;
        EXPECT_EQ(GameSettings::phaseUmbrellaGirls.Get(), even) << c;
        EXPECT_EQ(GameSettings::phaseStartingLights.Get(), even) << c;
        EXPECT_FALSE(GameSettings::phaseSpinCamera.Get());
        EXPECT_EQ(RaceSetup::attractCounter, c + 1);
        EXPECT_EQ(Entrants::count, 20);
        for (i32 i = 0; i < Entrants::count; ++i) EXPECT_EQ(Entrants::table[i].kind, kEntrantComputer);
    }
}

}  // namespace race_setup_test

namespace race_setup_test {

TEST_F(RaceSetupTest, TheGamesOwnQuickRacePutsPlayerOneOnPoleFromItsPad) {
    GameSettings::track.Set(2u);
    // The limit of 12 includes the player, which leaves eleven computer riders in entries 1 to 11.
    GameSettings::maxBikes.Set(12);
    RaceSetup::SetupQuickRace();
    EXPECT_EQ(GameSettings::mode.Get(), u32(GameSettings::kModeQuickRace));
    ASSERT_EQ(Entrants::count, 12);
    const Entrant& player = Entrants::table[0];
    EXPECT_EQ(player.kind, kEntrantLocalPlayer);
    EXPECT_EQ(player.gridSlot, 0);
    EXPECT_EQ(player.controllerIndex, 0);
    EXPECT_EQ(player.playerIndex, 0);
    for (i32 i = 1; i < Entrants::count; ++i) EXPECT_EQ(Entrants::table[i].kind, kEntrantComputer) << i;
    // Players beyond the twenty slots are not added.
    RaceSetup::ClearEntrants();
    // Nineteen riders leave one place, so of the three players asked for below one is added, and
    // the return value gives the number added, not the number asked.
    RaceSetup::AddRandomAiEntrants(19);
    EXPECT_EQ(RaceSetup::AddLocalPlayers(3), 1);
}

}  // namespace race_setup_test
