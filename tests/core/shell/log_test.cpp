// The log file: fresh each run, closed after every line, and the report and
// settings dump it holds.
#include <gtest/gtest.h>

#include <string>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/temp_mounts.h"

namespace {

TEST(Log, TheFirstLineOfARunTruncatesAndLaterLinesAppend) {
    TempMounts mounts("log_runs");
    mounts.Put("velkor.log", "a line from an older run\n");
    Log::Restart();  // a run begins
    Log::Printf("first run %d\n", 1);
    Log::Printf("first run %s\n", "again");
    EXPECT_EQ(mounts.Get("velkor.log"), "first run 1\nfirst run again\n");

    Log::Restart();  // the next run
    Log::Printf("second run\n");
    EXPECT_EQ(mounts.Get("velkor.log"), "second run\n");
}

TEST(Log, EveryLineIsOnDiskAtOnceAndABurstAtItsEnd) {
    TempMounts mounts("log_burst");
    Log::Restart();
    Log::Printf("one\n");
    EXPECT_EQ(mounts.Get("velkor.log"), "one\n");  // closed after the line

    Log::SetKeepOpen(true);
    Log::Printf("two\n");
    Log::Printf("three\n");
    Log::SetKeepOpen(false);
    EXPECT_EQ(mounts.Get("velkor.log"), "one\ntwo\nthree\n");
}

TEST(Log, ALineLostBeforeTheFileSystemRunsDoesNotKeepTheOldLog) {
    TempMounts mounts("log_early");
    mounts.Put("velkor.log", "old\n");
    FileSystem::ClearMounts();
    Log::Restart();
    Log::Printf("lost\n");  // no mounts: the line is lost, nothing fails
    FileSystem::Start();
    Log::Printf("kept\n");
    EXPECT_EQ(mounts.Get("velkor.log"), "kept\n");
}

TEST(Log, TheReportGivesTheBuildTheFoldersTheMachineAndKeepsEarlierLines) {
    TempMounts mounts("log_report");
    mounts.Put("velkor.log", "the last run\n");
    Log::Restart();
    Log::Printf("before the report\n");
    Log::WriteReport();
    const std::string log = mounts.Get("velkor.log");
    EXPECT_EQ(log.rfind("before the report\nVelkor (build #5 2003-02-09, release), built Apr 28 2003\nRun by ", 0), 0u)
        << log;
    const std::string base = mounts.Folder().string() + "/";
    EXPECT_NE(log.find("\nBase path:  " + base + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nData path:  " + base + "pcdata/\n"), std::string::npos);
    EXPECT_NE(log.find("\nMusic path: " + base + "pcdata/music/\n"), std::string::npos);
    EXPECT_NE(log.find("\nVideo path: " + base + "pcdata/videos/\n"), std::string::npos);
    EXPECT_NE(log.find("\nSave path:  " + base + "save/\n\n"), std::string::npos);
    EXPECT_NE(log.find(" mhz\n\nHKEY_LOCAL_MACHINE\\Hardware\\Description\\System\\CentralProcessor\\0:\n"),
              std::string::npos);
    EXPECT_NE(log.find("\nPhysical memory: "), std::string::npos);
    EXPECT_NE(log.find(" meg (") , std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
}

TEST(Log, TheMeasuredClockIsPlausibleAndCached) {
    // Begun on its own thread (unless an earlier test measured already),
    // waited for by the first reader.
    Log::StartCpuMeasurement();
    const f32 mhz = Log::MeasureCpuMhz();
#if defined(__x86_64__) || defined(__i386__)
    // Any machine that runs the tests: between 100 MHz and 10 GHz.
    EXPECT_GT(mhz, 100.0f);
    EXPECT_LT(mhz, 10000.0f);
#endif
    EXPECT_EQ(Log::MeasureCpuMhz(), mhz);
}

TEST(Log, TheSettingsDumpUsesTheShortFormForAnEmptyRange) {
    TweakInt ranged("logtest/laps", 3, 1, 99);
    char name[32];
    TweakString text("logtest/name", name, sizeof name, "rider");
    TweakVec3 vec("logtest/offset", 1, 2, 3);
    TweakInt longName("logtest/a_name_well_beyond_the_forty_eight_character_column", 5, 0, 9);
    TempMounts mounts("log_settings");
    Log::Restart();
    Log::WriteSettings();
    const std::string log = mounts.Get("velkor.log");
    EXPECT_EQ(log.rfind("Config settings:\n", 0), 0u);
    EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
    // Value padded to 48 characters less the name's length, then the range.
    const std::string laps = "logtest/laps";
    const std::string padded = "3" + std::string(48 - laps.size() - 1, ' ');
    EXPECT_NE(log.find("\t" + laps + " = " + padded + " " + ranged.RangeText() + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tlogtest/name = rider\n"), std::string::npos);
    EXPECT_NE(log.find("\tlogtest/offset = " + vec.Text() + "\n"), std::string::npos);
    // A name past the column: the value takes the negative width as its own.
    const std::string longText = "\tlogtest/a_name_well_beyond_the_forty_eight_character_column = 5";
    EXPECT_NE(log.find(longText), std::string::npos);
}

}  // namespace
