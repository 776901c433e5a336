// The race program's options: each option's values, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/racesim/race_options.h"

namespace racesim_options_test {

using RaceSim::Options;
using RaceSim::PhaseChoice;
using RaceSim::StartKind;

// One long command line sets many options together, so a value read into the wrong field shows up
// below. Fresh Options{} objects check the defaults, because the parsed object no longer holds
// them.
TEST(RaceSimOptions, EachOptionSetsItsValue) {
    Options o;
    std::string why;
    ASSERT_TRUE(RaceSim::Parse({"--track", "circuit05_2002", "--bikes", "7", "--players", "2", "--start", "practice",
                                "--mode", "demo", "--race-end", "never", "--phases", "lights", "--seed", "-12",
                                "--seconds", "12.5", "--max-steps", "900", "--laps", "4", "--visible", "0",
                                "--models", "sprint,,testbike", "--backwards", "--trace-rider", "6", "--grab",
                                "900:race.png", "--grab", "1:a:b.png", "--digest", "d.txt", "--camera", "18",
                                "--camera-log", "c.txt", "--force-fall", "highside",
                                "--split", "side"},
                               &o, &why))
        << why;
    EXPECT_EQ(o.track, "circuit05_2002");
    EXPECT_EQ(o.bikes, 7);
    EXPECT_EQ(o.players, 2);
    EXPECT_EQ(o.start, StartKind::kPractice);
    EXPECT_EQ(o.mode, "demo");
    EXPECT_EQ(o.raceEnd, "never");
    EXPECT_EQ(o.phases, PhaseChoice::kLights);
    // A seed may be below zero, unlike --max-steps, where -3 is refused.
    EXPECT_EQ(o.seed, -12);
    EXPECT_FLOAT_EQ(o.seconds, 12.5f);
    EXPECT_EQ(o.maxSteps, 900);
    EXPECT_EQ(o.laps, 4);
    // Zero is a value of its own here, while --bikes refuses it.
    EXPECT_EQ(o.visible, 0);
    // The empty piece between the two commas is dropped, so "sprint,,testbike" gives two names. A
    // wholly empty list is refused instead.
    EXPECT_EQ(o.models, (std::vector<std::string>{"sprint", "testbike"}));
    EXPECT_TRUE(o.backwards);
    EXPECT_EQ(o.traceRider, 6);
    // A repeated --grab adds to the list in the order given. The size is asserted because the
    // lines below index into it.
    ASSERT_EQ(o.grabs.size(), 2u);
    EXPECT_EQ(o.grabs[0].step, 900);
    EXPECT_EQ(o.grabs[0].path, "race.png");
    EXPECT_EQ(o.grabs[1].path, "a:b.png") << "the path is everything after the first colon";
    EXPECT_EQ(o.digest, "d.txt");
    EXPECT_EQ(o.camera, 18);
    EXPECT_EQ(o.cameraLog, "c.txt");
    // Not given on the line above, so it keeps its default. The parser refuses "--season 0", so 0
    // can only mean that no season was asked for.
    EXPECT_EQ(o.season, 0);
    EXPECT_EQ(Options{}.traceRider, -1) << "no trace unless asked";
    EXPECT_EQ(o.split, 1);
    EXPECT_EQ(Options{}.split, -1) << "the saved split stays unless asked";
    EXPECT_EQ(Options{}.camera, -1) << "the race's own views unless asked";
    // A season needs a parse of its own: it is refused together with --players, which the first
    // line uses. 17 and 20 are the highest values taken, as 18 and 21 are refused below.
    Options season;
    ASSERT_TRUE(RaceSim::Parse({"--season", "17", "--bikes", "20"}, &season, &why)) << why;
    EXPECT_EQ(season.season, 17);
    EXPECT_EQ(o.forceFall, "highside");
    EXPECT_EQ(Options{}.forceFall, "") << "no knock unless asked";
}

TEST(RaceSimOptions, BadValuesAndUnknownOptionsAreRefusedLeavingTheOptionsAsTheyWere) {
    // Single bad values sit beside two lines whose options clash: more players than bikes, and a
    // season with players. "--track" and "--force-fall" stand alone to test a missing value, and
    // "nan" is refused although C's number readers accept it.
    const std::vector<std::vector<std::string>> kCases = {
        {"--bikes", "0"},         {"--bikes", "21"},        {"--bikes", "x"},           {"--seconds", "-1"},
        {"--laps", "51"},         {"--visible", "21"},      {"--start", "rolling"},     {"--track"},
        {"--colour", "red"},      {"--models", ""},         {"--seconds", "nan"},       {"--trace-rider", "20"},
        {"--trace-rider", "-1"},  {"--players", "5"},       {"--players", "1.5"},       {"--mode", "drag"},
        {"--race-end", "soon"},   {"--phases", "some"},     {"--max-steps", "-3"},      {"--seed", "x"},
        {"--grab", "900"},        {"--grab", "0:a.png"},    {"--grab", "x:a.png"},      {"--grab", "5:"},
        {"--controls", "idle"},   {"--others", "same"},     {"--bikes", "2", "--players", "3"},
        {"--camera", "22"},       {"--camera", "-1"},       {"--camera", "1.5"},        {"--camera-log", ""},
        {"--season", "0"},        {"--season", "18"},       {"--season", "2", "--players", "1"},
        {"--force-fall", "sideways"}, {"--force-fall"}, {"--split", "diagonal"},
    };
    for (const auto& args : kCases) {
        Options o;
        // Three is neither the default 20 nor a number in the table, so both a reset and a partial
        // write would show. In "--bikes 2 --players 3" the bikes are valid when read, yet the
        // later refusal must leave 3 here, not 2.
        o.bikes = 3;
        // Declared anew for each case, so a message left by an earlier refusal can't pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(RaceSim::Parse(args, &o, &why)) << args[0];
        EXPECT_FALSE(why.empty()) << args[0];
        EXPECT_EQ(o.bikes, 3) << args[0];
    }
}

// A --set line the settings reader would leave undone is warned of: the
// weather's number, a word none of a choice's values has, a name no
// setting has; its words, any case, a switch's "1" and a number setting's
// number take.
TEST(RaceSimOptions, SettingLinesThatWouldNotTakeAreWarnedOf) {
    // Spaces around the equals sign don't matter, and a list of choices in brackets after the
    // word, as in "sunny (sunny, rainy)", doesn't stop the word from taking.
    const struct {
        const char* line;
        bool warned;
    } kCases[] = {
        {"game/weather=2", true},          {"game/weather = drizzle", true}, {"game/weather=", true},
        {"no/such/setting=1", true},       {"game/weather=rainy", false},    {"game/weather = RAINY", false},
        {"game/no_collisions=1", false},   {"game/numlaps=5", false},        {"game/weather=sunny (sunny, rainy)", false},
    };
    for (const auto& c : kCases) {
        // An empty string means the line would take, so the check below catches a missing warning
        // as well as a needless one.
        const std::string warning = RaceSim::SettingWarning(c.line);
        EXPECT_EQ(!warning.empty(), c.warned) << c.line << ": " << warning;
    }
    EXPECT_NE(RaceSim::SettingWarning("game/weather=2").find("rainy"), std::string::npos)
        << "the warning names the values";
}

TEST(RaceSimOptions, TwentyComputerRidersFromTheGridByDefault) {
    Options o;
    std::string why;
    // An empty command line is valid and leaves the defaults standing.
    ASSERT_TRUE(RaceSim::Parse({}, &o, &why)) << why;
    EXPECT_EQ(o.bikes, 20);
    EXPECT_EQ(o.players, 0);
    EXPECT_EQ(o.phases, PhaseChoice::kNone);
    EXPECT_EQ(o.raceEnd, "lapcount");
    EXPECT_EQ(o.seconds, 0.0f);  // until every bike has finished
    EXPECT_EQ(o.maxSteps, 0);
    EXPECT_FALSE(o.fit);
    // Each --set adds one line, kept exactly as typed with its spaces, while --fit is a bare
    // switch that takes no value.
    ASSERT_TRUE(RaceSim::Parse({"--set", "ai/speed/clamp = 10", "--set", "ai/wheelie/do=on", "--fit"}, &o, &why))
        << why;
    EXPECT_EQ(o.settings, (std::vector<std::string>{"ai/speed/clamp = 10", "ai/wheelie/do=on"}));
    EXPECT_TRUE(o.fit);
    // A setting line needs a name and an equals sign: "no value" lacks the sign and "=5" lacks the
    // name.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--set", "no value"}, {"--set", "=5"}}) {
        EXPECT_FALSE(RaceSim::Parse(args, &o, &why)) << args[0] << " " << args[1];
    }
}

}  // namespace racesim_options_test

namespace racesim_custom_test {

TEST(RaceSimOptions, CustomLiveriesAreReadAndTheirMistakesRefused) {
    RaceSim::Options o;
    std::string why;
    // The fields are entrant, base, three colours, number and optional initials, split by colons.
    // The base may be a number or a name, and the hex digits may be in either case.
    ASSERT_TRUE(RaceSim::Parse({"--bikes", "4", "--custom", "0:2:FF0000,00ff00,0000FF:42:ABC", "--custom",
                                "3:custom_torrent_b:101010,202020,303030:7"},
                               &o, &why))
        << why;
    ASSERT_EQ(o.custom.size(), 2u);
    EXPECT_EQ(o.custom[0].entrant, 0);
    EXPECT_EQ(o.custom[0].base, 2u);
    EXPECT_EQ(o.custom[0].colours[0], 0xFF0000u);
    EXPECT_EQ(o.custom[0].colours[1], 0x00FF00u);
    // The number stays text, as do the initials.
    EXPECT_EQ(o.custom[0].number, "42");
    EXPECT_EQ(o.custom[0].initials, "ABC");
    EXPECT_EQ(o.custom[1].base, 7u) << "a base by its name";
    EXPECT_EQ(o.custom[1].initials, "");
    // In order: a base out of range, two colours for three, a digit that isn't hex, a four-digit
    // number, a letter in the number, lower-case initials, an entrant beyond the four bikes
    // (numbered 0 to 3), missing fields, and one field too many.
    const std::vector<std::string> bad = {
        "0:9:FF0000,00FF00,0000FF:1",     "0:2:FF0000,00FF00:1",         "0:2:FF0000,00FF00,0000FG:1",
        "0:2:FF0000,00FF00,0000FF:1234", "0:2:FF0000,00FF00,0000FF:4a", "0:2:FF0000,00FF00,0000FF:1:abc",
        "5:2:FF0000,00FF00,0000FF:1",     "0:2",                         "0:2:FF0000,00FF00,0000FF:1:AB:C",
    };
    for (const std::string& text : bad) {
        // A fresh object for each text keeps one refusal from touching the next.
        RaceSim::Options refused;
        EXPECT_FALSE(RaceSim::Parse({"--bikes", "4", "--custom", text}, &refused, &why)) << text;
    }
}

TEST(RaceSimOptions, CreatedRidersAreReadAndTheirMistakesRefused) {
    RaceSim::Options o;
    std::string why;
    // The fields are entrant, style, kind, colour and an optional text. Entrant 3 is the last of
    // four bikes and style 8 the highest taken, since 9 is refused below.
    ASSERT_TRUE(RaceSim::Parse({"--bikes", "4", "--created", "3:8:2:ff00FF"}, &o, &why)) << why;
    ASSERT_EQ(o.created.size(), 1u);
    EXPECT_EQ(o.created[0].entrant, 3);
    EXPECT_EQ(o.created[0].style, 8u);
    EXPECT_EQ(o.created[0].kind, 2u);
    EXPECT_EQ(o.created[0].colour, 0xFF00FFu);
    EXPECT_EQ(o.created[0].text, "");
    // The slot's text, at most as long as a slot holds.
    ASSERT_TRUE(RaceSim::Parse({"--bikes", "4", "--created", "0:1:1:FF00FF:bRa-mBle"}, &o, &why)) << why;
    // The same options are parsed into a second time, so back() reads the newest rider whether or
    // not the earlier one is still in the list. This text has eight characters, and the nine of
    // "123456789" are refused.
    EXPECT_EQ(o.created.back().text, "bRa-mBle");
    // Entrant 4 is one past the last of four bikes, and kinds 0 and 6 lie outside the range. A
    // colour needs exactly six hex digits, so "FF00F" fails by length and "FF00FG" by its last
    // letter. The text can't hold a colon, because that would start a sixth field.
    for (const std::string text : {"4:1:2:FF00FF", "0:9:2:FF00FF", "0:1:0:FF00FF", "0:1:6:FF00FF", "0:1:2:FF00F",
                                   "0:1:2:FF00FG", "0:1:2", "0:1:2:FF00FF:123456789", "0:1:2:FF00FF:1:2"}) {
        RaceSim::Options refused;
        EXPECT_FALSE(RaceSim::Parse({"--bikes", "4", "--created", text}, &refused, &why)) << text;
    }
}

}  // namespace racesim_custom_test
