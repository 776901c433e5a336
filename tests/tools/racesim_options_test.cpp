// The race program's options: each option's values, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/racesim/race_options.h"

namespace racesim_options_test {

using RaceSim::ControlKind;
using RaceSim::Options;
using RaceSim::StartKind;

TEST(RaceSimOptions, EachOptionSetsItsValue) {
    Options o;
    std::string why;
    ASSERT_TRUE(RaceSim::Parse({"--track", "circuit05_2002", "--bikes", "7", "--start", "practice", "--controls",
                                "script", "keys.txt", "--seconds", "12.5", "--laps", "4", "--visible", "0",
                                "--models", "sprint,,testbike", "--backwards", "--trace-rider", "6"},
                               &o, &why))
        << why;
    EXPECT_EQ(o.track, "circuit05_2002");
    EXPECT_EQ(o.bikes, 7);
    EXPECT_EQ(o.start, StartKind::kPractice);
    EXPECT_EQ(o.controls, ControlKind::kScript);
    EXPECT_EQ(o.script, "keys.txt");
    EXPECT_FLOAT_EQ(o.seconds, 12.5f);
    EXPECT_EQ(o.laps, 4);
    EXPECT_EQ(o.visible, 0);
    EXPECT_EQ(o.models, (std::vector<std::string>{"sprint", "testbike"}));
    EXPECT_TRUE(o.backwards);
    EXPECT_EQ(o.traceRider, 6);
    EXPECT_EQ(Options{}.traceRider, -1) << "no trace unless asked";
}

TEST(RaceSimOptions, BadValuesAndUnknownOptionsAreRefusedLeavingTheOptionsAsTheyWere) {
    const std::vector<std::vector<std::string>> kCases = {
        {"--bikes", "0"},        {"--bikes", "21"},          {"--bikes", "x"},     {"--seconds", "-1"},
        {"--laps", "51"},        {"--visible", "21"},        {"--start", "rolling"}, {"--controls", "script"},
        {"--controls", "fast"},  {"--track"},                {"--colour", "red"},  {"--models", ""},
        {"--seconds", "nan"},    {"--trace-rider", "20"},    {"--trace-rider", "-1"},
    };
    for (const auto& args : kCases) {
        Options o;
        o.bikes = 3;
        std::string why;
        EXPECT_FALSE(RaceSim::Parse(args, &o, &why)) << args[0];
        EXPECT_FALSE(why.empty()) << args[0];
        EXPECT_EQ(o.bikes, 3) << args[0];
    }
}

TEST(RaceSimOptions, ComputerRidersByDefaultAndTheOptionsThatChangeIt) {
    Options o;
    std::string why;
    ASSERT_TRUE(RaceSim::Parse({}, &o, &why)) << why;
    EXPECT_EQ(o.controls, ControlKind::kComputer);
    EXPECT_TRUE(o.computerOthers);
    EXPECT_EQ(o.seconds, 0.0f);  // until every bike has finished
    EXPECT_FALSE(o.fit);
    ASSERT_TRUE(RaceSim::Parse({"--controls", "ride", "--others", "same", "--set", "ai/speed/clamp = 10", "--set",
                                "ai/wheelie/do=on", "--fit"},
                               &o, &why))
        << why;
    EXPECT_EQ(o.controls, ControlKind::kRide);
    EXPECT_FALSE(o.computerOthers);
    EXPECT_EQ(o.settings, (std::vector<std::string>{"ai/speed/clamp = 10", "ai/wheelie/do=on"}));
    EXPECT_TRUE(o.fit);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--others", "nobody"}, {"--set", "no value"}, {"--set", "=5"}, {"--controls", "ai"}}) {
        EXPECT_FALSE(RaceSim::Parse(args, &o, &why)) << args[0] << " " << args[1];
    }
}

}  // namespace racesim_options_test
