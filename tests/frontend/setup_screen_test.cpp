// The race set-ups without a window: what each kind binds in the player's
// set-up record, the track selection's write-back, the race information
// panel's lines, and the scoreboard's rows, values and reward ticker.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "career/player_profiles.h"
#include "career/progress.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_file.h"
#include "frontend/race_info_panel.h"
#include "frontend/race_lengths.h"
#include "frontend/race_start.h"
#include "frontend/scoreboard_panel.h"
#include "frontend/setup_screen.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/tweak_values_guard.h"
#include "track/circuit_table.h"

namespace setup_screen_test {

// Stands in for the game's text table: the fixture hands it to Start, so expected lines can be
// written out as plain English. An id with no case here gives an empty string, so a test that
// checks a new line needs its word added first.
const char* Words(TextId id) {
    switch (id) {
    case TextIds::Setup::kInfoTrack: return "Track";
    case TextIds::Setup::kInfoMirrored: return "mirrored";
    case TextIds::Setup::kInfoReversed: return "reversed";
    case TextIds::Setup::kInfoWeather: return "Weather";
    case TextIds::Setup::kInfoRider: return "Rider";
    case TextIds::Setup::kNoRider: return "nobody";
    case TextIds::Setup::kWeatherFirst: return "Sunny";
    case TextIds::Setup::kWeatherFirst + 1: return "Cloudy";
    case TextIds::Setup::kWeatherFirst + 5: return "Sunset";
    case TextIds::Setup::kSimulation: return "Simulation";
    case TextIds::Setup::kRaceLength: return "Length";
    case TextIds::Setup::kRaceLengthFirst + 4: return "5 laps";
    default: return "";
    }
}

// Takes the place of the panel's reward listing with an empty list, whatever player and numbers it
// is asked for, so no test here depends on what a profile could earn.
std::vector<ScoreboardPanel::Reward> NoRewards(const PlayerProfile&, i32, i32, i32) { return {}; }

// The fixture works on static state: the reward hook, the list of active players and profile 0. A
// test that touches another profile or more statics has to put those back itself.
class SetupScreenTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        // The hook is kept before it is replaced, since TearDown puts this value back for whatever
        // test runs next in the same program.
        saved = ScoreboardPanel::listRewards;
        ScoreboardPanel::listRewards = NoRewards;
        // One player is signed on, and the first active place points at profile 0; the tests below
        // set up their records through that same profile.
        PlayerProfiles::activeCount = 1;
        PlayerProfiles::active[0] = 0;
        PlayerProfiles::Get(0).Reset();
    }
    void TearDown() override {
        ScoreboardPanel::listRewards = saved;
        PlayerProfiles::activeCount = 0;
        PlayerProfiles::Get(0).Reset();
        Stop();
    }
    // Takes its type from the hook itself, so a change of the hook's signature needs no change
    // here.
    decltype(ScoreboardPanel::listRewards) saved = nullptr;
};

TEST_F(SetupScreenTest, EachKindBindsItsOwnRecordWords) {
    ProfileRecord& r = PlayerProfiles::Get(0).record;
    // Three different tracks, so a screen that read another kind's record would show it in its own
    // track number below: 5, 7 or 9.
    r.singleRace.track = 5;
    r.arcade.track = 7;
    r.timeTrial.track = 9;

    SingleRaceSetupScreen single;
    ScreenParams p = SingleRaceSetupScreen::MakeParams(0);
    single.Enter(p);
    // Addresses are compared here, not values: the screen has to point into the profile's record,
    // or a choice made on it would never reach the saved words. Equal numbers in a copy would not
    // show that.
    EXPECT_EQ(single.trackOut, &r.singleRace.track);
    EXPECT_EQ(single.weatherOut, &r.singleRace.weather);
    EXPECT_EQ(single.variantsOut, &r.singleRace.variants);
    EXPECT_EQ(single.difficulty.value, &r.singleRace.difficulty);
    EXPECT_EQ(single.raceLength.value, &r.singleRace.raceLength);
    EXPECT_EQ(single.simulation.value, &r.singleRace.simulation);
    EXPECT_EQ(single.track, 5);
    EXPECT_EQ(single.board.kind, 0);
    EXPECT_EQ(single.KindAt(0), SetupScreen::kStart);
    EXPECT_EQ(single.KindAt(3), SetupScreen::kDifficulty);
    EXPECT_EQ(single.KindAt(4), -1);  // length and simulation are race options

    ArcadeSetupScreen arcade;
    p = ArcadeSetupScreen::MakeParams(0);
    arcade.Enter(p);
    EXPECT_EQ(arcade.trackOut, &r.arcade.track);
    EXPECT_EQ(arcade.variantsOut, &r.arcade.variants);
    EXPECT_EQ(arcade.difficulty.value, &r.arcade.difficulty);
    EXPECT_EQ(arcade.simulation.value, &r.arcade.simulation);
    // Only the single race's word is ruled out here. Were the item bound to it, changing the
    // arcade set-up could alter the length of a single race.
    EXPECT_NE(arcade.raceLength.value, &r.singleRace.raceLength);  // no race length of its own
    EXPECT_EQ(arcade.track, 7);
    EXPECT_EQ(arcade.board.kind, 1);
    EXPECT_EQ(arcade.KindAt(4), -1);

    TimeTrialSetupScreen trial;
    p = TimeTrialSetupScreen::MakeParams(0);
    trial.Enter(p);
    EXPECT_EQ(trial.trackOut, &r.timeTrial.track);
    EXPECT_EQ(trial.weatherOut, &r.timeTrial.weather);
    EXPECT_EQ(trial.variantsOut, &r.timeTrial.variants);
    EXPECT_EQ(trial.simulation.value, &r.timeTrial.simulation);
    EXPECT_EQ(trial.track, 9);
    EXPECT_EQ(trial.board.kind, 0);
    EXPECT_EQ(trial.KindAt(3), -1);  // start, track and rider only

    // The parameter filler: title, selection, its float, flags 112.
    EXPECT_EQ(p.Int(SetupScreen::kTitle), i32(TextIds::Fe::kTimeTrial));
    // The same p is filled again for each of the three screens, so at this point it holds the time
    // trial's parameters.
    EXPECT_EQ(p.Int(SetupScreen::kFlags), 112);
}

// Without a stored track a set-up opens on the first circuit open to any
// signed-on player, or that the unlock switches open; on none (-1) when
// nothing is open. A stored track stays.
TEST_F(SetupScreenTest, NoStoredTrackOpensOnTheFirstUsableCircuit) {
    TestSupport::TweakValuesGuard guard{"game/"};
    // Two players are active, on profiles 0 and 1, so the search for an open circuit has two sets
    // of progress to go through.
    PlayerProfiles::activeCount = 2;
    PlayerProfiles::active[1] = 1;
    ProfileRecord& first = PlayerProfiles::Get(0).record;
    ProfileRecord& second = PlayerProfiles::Get(1).record;
    const struct {
        const char* what;
        i32 stored;
        std::vector<i32> firstOpen, secondOpen;
        const char* line;  // a settings line, or null
        i32 track;
    } cases[] = {
        {"the first player's lowest", -1, {6, 4}, {}, nullptr, 4},
        {"the second player's", -1, {}, {9}, nullptr, 9},
        {"the lower of both", -1, {8}, {5}, nullptr, 5},
        {"none open", -1, {}, {}, nullptr, -1},
        {"every circuit open", -1, {}, {}, "game/unlock_tracks=1", 0},
        {"the first circuit open", -1, {}, {}, "game/debug_unlock_tracks=1", 0},
        {"a stored track", 11, {4}, {}, nullptr, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches go back to 0 before each case. Otherwise the 1 from "every circuit open"
        // would still stand in the case after it, which expects circuit 0 too and would pass
        // without its own switch doing anything.
        Tweak::ApplyLine("game/unlock_tracks=0", false, false);
        Tweak::ApplyLine("game/debug_unlock_tracks=0", false, false);
        if (c.line) Tweak::ApplyLine(c.line, false, false);
        // The loops below only add flags, so circuits opened by the case before have to be cleared
        // first.
        first.progress = ProgressBits{};
        second.progress = ProgressBits{};
        // The order of opening must not matter: the first case opens 6 and then 4, and 4 is
        // expected. With 8 open for the first player and 5 for the second, the answer is 5.
        for (i32 t : c.firstOpen) Progress::SetTrackFlag(first.progress, t, 0, true);
        for (i32 t : c.secondOpen) Progress::SetTrackFlag(second.progress, t, 0, true);
        first.singleRace.track = c.stored;
        // The stored track goes in as the argument and wins when there is one: 11 comes back as 11
        // although only circuit 4 is open.
        EXPECT_EQ(PlayerProfiles::FirstUsableSlot(c.stored), c.track);
        SingleRaceSetupScreen single;
        ScreenParams p = SingleRaceSetupScreen::MakeParams(0);
        single.Enter(p);
        single.Tick(p);
        EXPECT_EQ(single.track, c.track);
        EXPECT_EQ(first.singleRace.track, c.stored) << "the record keeps its track until a choice";
    }
    // TearDown resets profile 0 alone, so the second player's flags are cleared here.
    PlayerProfiles::Get(1).Reset();
}

TEST_F(SetupScreenTest, TrackSelectionWritesBackOnlyWhatChanged) {
    ProfileRecord& r = PlayerProfiles::Get(0).record;
    r.singleRace = SingleRaceChoices{};
    r.singleRace.track = 3;
    r.singleRace.weather = 1;
    r.singleRace.variants = 4 | 1;  // a bit beyond the two variant flags
    SingleRaceSetupScreen single;
    ScreenParams p = SingleRaceSetupScreen::MakeParams(0);
    single.Enter(p);
    // Something else moves the stored words; unchanged choices leave them.
    r.singleRace.track = 12;
    r.singleRace.weather = 9;
    // The choice is measured against what the screen took in on Enter (3, 1, and variant bits 1),
    // not against the record as it is now, so 12 and 9 survive. The variants are passed as 1 while
    // the record holds 5: the bit worth 4 is no part of the comparison.
    single.TrackChosen(3, 1, 1);
    EXPECT_EQ(r.singleRace.track, 12);
    EXPECT_EQ(r.singleRace.weather, 9);
    EXPECT_EQ(r.singleRace.variants, 5);
    // A new weather and the reversed variant only.
    single.TrackChosen(3, 2, 2);
    // Track 3 is still the track from Enter, so the 12 stays even though the weather and variants
    // are written by the same call.
    EXPECT_EQ(r.singleRace.track, 12);
    EXPECT_EQ(r.singleRace.weather, 2);
    // Only the two low bits are replaced: 5 loses its 1, gains the 2 and keeps the 4, which makes
    // 6.
    EXPECT_EQ(r.singleRace.variants, 4 | 2);
    single.TrackChosen(6, 2, 2);
    EXPECT_EQ(r.singleRace.track, 6);
    EXPECT_EQ(single.track, 6);
}

TEST_F(SetupScreenTest, RaceInfoLinesByVariantBitsAndTheFakeMirror) {
    // The items are given the addresses of these locals, so the locals are declared first and
    // outlive them.
    i32 simulation = 40;
    IntValueItem sim(TextIds::Setup::kSimulation, &simulation, 0, 100, IntValueItem::kPercent);
    // A setting's number, not a count of laps: setting 4 reads "5 laps".
    i32 length = 4;
    EnumValueItem laps(TextIds::Setup::kRaceLength, &length, RaceLengths::kOptions, 0);
    const char* name = CircuitTable::Row(2) ? CircuitTable::Row(2)->texts[0] : "";
    struct Case {
        u32 variants;
        bool fake;
        const char* variantLine;  // null: none
    };
    // Bit 1 is mirrored and bit 2 reversed, and both share one line. With the fake mirror on, the
    // line is "(mirrored)" whatever the bits: variants 2 then no longer says reversed, and
    // variants 0 gets a line it would not have.
    const Case cases[] = {
        {0, false, nullptr},          {1, false, "(mirrored)"}, {2, false, "(reversed)"},
        {3, false, "(mirrored, reversed)"}, {0, true, "(mirrored)"}, {2, true, "(mirrored)"},
        {3, true, "(mirrored)"},
    };
    for (const Case& c : cases) {
        RaceInfoPanel::Summary s;
        s.track = 2;
        s.weather = 1;
        s.variants = c.variants;
        s.rider = "Kit";
        s.simulation = &sim;
        std::vector<std::string> expected = {std::string("Track: ") + name};
        if (c.variantLine) expected.push_back(c.variantLine);
        expected.push_back("Weather: Cloudy");
        expected.push_back("Rider: Kit");
        expected.push_back("Simulation: 40%");
        // Whole lists are compared, so a line too many, one missing or two swapped fails as well
        // as a wrong word. No race length is set in this loop, and no line for it is expected.
        EXPECT_EQ(RaceInfoPanel::Lines(s, c.fake), expected) << c.variants << " " << c.fake;
        EXPECT_EQ(expected.size(), c.variantLine ? 5u : 4u);
    }
    // With the race length in use, its line comes before the simulation's;
    // the training ground's second weather is its sunset; no rider.
    RaceInfoPanel::Summary s;
    s.track = 16;
    s.weather = 1;
    s.raceLength = &laps;
    s.simulation = &sim;
    const std::vector<std::string> lines = RaceInfoPanel::Lines(s, false);
    // Has to stop the test on a wrong count, as the checks after it index into the list.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Weather: Sunset");
    EXPECT_EQ(lines[2], "Rider: nobody");
    EXPECT_EQ(lines[3], "Length: 5 laps");
}

TEST(RaceLengths, NineSettingsInValueOrder) {
    // The list carries one entry past its settings, marked by the text id -1, so the array must
    // stay one longer than kCount.
    EXPECT_EQ(RaceLengths::kOptions[RaceLengths::kCount].text, TextId(-1));
    const i32 laps[] = {1, 2, 3, 4, 5, 10, 15, 20};
    for (i32 i = 0; i < RaceLengths::kCount; ++i) {
        EXPECT_EQ(RaceLengths::kOptions[i].value, i);
        EXPECT_EQ(RaceLengths::kOptions[i].text, TextIds::Setup::kRaceLengthFirst + u32(i));
        // The laps array has eight entries, for the settings with a fixed length. The last setting
        // takes its laps from the circuit's row and is checked on its own below.
        if (i < 8) {
            EXPECT_EQ(RaceStart::LapsForSetting(i, nullptr), laps[i]);
        }
    }
    CircuitRow row;
    row.fullLaps = 17;
    EXPECT_EQ(RaceStart::LapsForSetting(RaceLengths::kFullDistance, &row), 17);
    // Three laps is the fallback: for the full distance without a row, and for settings outside
    // the list even when a row with 17 laps is given.
    EXPECT_EQ(RaceStart::LapsForSetting(RaceLengths::kFullDistance, nullptr), 3);
    EXPECT_EQ(RaceStart::LapsForSetting(-1, &row), 3);
    EXPECT_EQ(RaceStart::LapsForSetting(9, &row), 3);
}

// A table of 20 names "R00".."R19" with rising times.
SavedSettings::Table Board() {
    SavedSettings::Table t;
    for (size_t i = 0; i < t.size(); ++i) {
        std::snprintf(t[i].name, sizeof t[i].name, "R%02d", int(i));
        // Sixty units make a second, so each rider is one second behind the one before: R14 has
        // 3840, which is 64 seconds.
        t[i].value = 3000 + i32(i) * 60;
    }
    return t;
}

TEST(Scoreboard, ThePlayerAlwaysHasALine) {
    struct Case {
        const char* player;
        bool scores;
        i32 playerRow;     // the row marked as the player's
        i32 lastValue;     // the value of row n - 1
        const char* lastName;
    };
    const i32 n = 9;
    const Case cases[] = {
        {"R03", false, 3, 3000 + 8 * 60, "R08"},   // among the first n - 1
        {"R08", false, 8, 3000 + 8 * 60, "R08"},   // at row n
        {"R14", false, 8, 3000 + 14 * 60, "R14"},  // beyond n: takes the last row
        {"Nobody", false, 8, -1, "Nobody"},        // absent: no time
        {"Nobody", true, 8, 0, "Nobody"},          // absent: score 0
    };
    for (const Case& c : cases) {
        Scoreboard::Row rows[Scoreboard::kMaxRows];
        ASSERT_EQ(Scoreboard::BuildRows(Board(), n, c.player, c.scores, rows), n);
        // Exactly one row may carry the player's mark, so the other rows are checked for its
        // absence too.
        for (i32 i = 0; i < n; ++i) EXPECT_EQ(rows[i].player, i == c.playerRow) << c.player << " row " << i;
        EXPECT_EQ(rows[n - 1].value, c.lastValue) << c.player;
        EXPECT_STREQ(rows[n - 1].name, c.lastName) << c.player;
        EXPECT_STREQ(rows[0].name, "R00");
    }
    // Twenty times on a circuit, the player 15th: the last row shows the player.
    Scoreboard::Row rows[Scoreboard::kMaxRows];
    // Row 8 is the last of nine. R14 lies beyond it and replaces R08 there, with his own time of
    // 3840.
    Scoreboard::BuildRows(Board(), 9, "R14", false, rows);
    EXPECT_TRUE(rows[8].player);
    EXPECT_EQ(Scoreboard::ValueText(rows[8].value, false), "1:04.00");
}

TEST(Scoreboard, NamesAreComparedOverTheirFieldAlone) {
    SavedSettings::Table t = Board();
    // An entry whose name fills all 120 bytes, no terminator in the field.
    std::memset(t[12].name, 'z', sizeof t[12].name);
    std::string player(120, 'z');
    player += "-and-more";
    Scoreboard::Row rows[Scoreboard::kMaxRows];
    // Five rows are asked for and the entry is at index 12, so it can only appear by taking the
    // last row, index 4. The longer player name still matches, because the comparison ends with
    // the 120 bytes of the field.
    Scoreboard::BuildRows(t, 5, player.c_str(), false, rows);
    EXPECT_TRUE(rows[4].player);
    EXPECT_EQ(rows[4].value, t[12].value);
    // The row's name needs room for a terminator after the 120 characters; without one, strlen
    // would run on past them.
    EXPECT_EQ(std::strlen(rows[4].name), 120u);
}

TEST(Scoreboard, ValuesAsTheBoardShowsThem) {
    EXPECT_EQ(Scoreboard::ValueText(0, false), "--:--");
    EXPECT_EQ(Scoreboard::ValueText(-1, false), "--:--");
    // One sixtieth is 0.0166 seconds and shows as .01: hundredths are cut off, not rounded. In the
    // same way 5007 is 83 seconds and 27 sixtieths, 1:23.45.
    EXPECT_EQ(Scoreboard::ValueText(1, false), "0:00.01");
    EXPECT_EQ(Scoreboard::ValueText(5007, false), "1:23.45");
    EXPECT_EQ(Scoreboard::ValueText(-1, true), "----");
    // Zero is a real score but no time, so it prints as a number here and as dashes above; a score
    // needs -1 to show as missing.
    EXPECT_EQ(Scoreboard::ValueText(0, true), "0");
    EXPECT_EQ(Scoreboard::ValueText(870, true), "870");
}

TEST(Scoreboard, TheTickerHoldsThenScrollsToTheNext) {
    Scoreboard::Ticker t;
    t.Reset(180);
    // These steps only use up the hold; the position first moves on step 181.
    for (i32 i = 0; i < 180; ++i) t.Step(180, 0.02f);
    EXPECT_FLOAT_EQ(t.position, 0.0f);
    t.Step(180, 0.02f);
    EXPECT_NEAR(t.position, 0.02f, 1e-6);
    i32 a, b;
    f32 fraction;
    t.Shown(3, &a, &b, &fraction);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_NEAR(fraction, 0.02f, 1e-6);
    // 50 steps of 0.02 reach the next reward, which holds again.
    for (i32 i = 0; i < 60 && t.hold == 0; ++i) t.Step(180, 0.02f);
    EXPECT_FLOAT_EQ(t.position, 1.0f);
    // On arrival the position is exactly 1, the target has moved on to 2 and the hold is full
    // again, so the fraction below can be compared with zero exactly.
    EXPECT_EQ(t.next, 2);
    EXPECT_EQ(t.hold, 180);
    t.Shown(3, &a, &b, &fraction);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(fraction, 0.0f);
    // One reward stands still.
    t.position = 4.5f;
    t.Shown(1, &a, &b, &fraction);
    // With a single reward there is nothing to scroll to, so a position of 4.5 left from a longer
    // list must give index 0 twice and no fraction.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(fraction, 0.0f);
}

TEST_F(SetupScreenTest, TheBoardChoiceIsWrittenBackOnlyWhenItChanged) {
    PlayerProfile& profile = PlayerProfiles::Get(0);
    profile.record.word124 = 1;
    ScoreboardPanel panel;
    panel.Enter(profile);
    EXPECT_EQ(panel.choice, 1);
    EXPECT_EQ(panel.track, -1);
    profile.record.word124 = 7;  // changed elsewhere meanwhile
    panel.Exit(profile);
    // The panel's choice is still the 1 it entered with, so Exit leaves the 7 alone. Writing it
    // back regardless would undo the change made elsewhere.
    EXPECT_EQ(profile.record.word124, 7u);
    panel.choice = 0;
    panel.Exit(profile);
    // Now 0 differs from the 1 taken on Enter, so the panel's choice replaces the 7.
    EXPECT_EQ(profile.record.word124, 0u);
}

}  // namespace setup_screen_test
