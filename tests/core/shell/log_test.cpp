// The log file: fresh each run, closed after every line, and the report and
// settings dump it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/temp_mounts.h"

namespace {

// Each run starts its own log and keeps the last run's as velkor.log.old,
// so a run killed early in start-up still leaves the last whole log.
TEST(Log, TheFirstLineOfARunKeepsTheLastLogAndLaterLinesAppend) {
    TempMounts mounts("log_runs");
    mounts.Put("velkor.log", "a line from an older run\n");
    Log::Restart();  // a run begins
    Log::Printf("first run %d\n", 1);
    Log::Printf("first run %s\n", "again");
    EXPECT_EQ(mounts.Get("velkor.log"), "first run 1\nfirst run again\n");
    EXPECT_EQ(mounts.Get("velkor.log.old"), "a line from an older run\n");

    Log::Restart();  // the next run
    Log::Printf("second run\n");
    EXPECT_EQ(mounts.Get("velkor.log"), "second run\n");
    EXPECT_EQ(mounts.Get("velkor.log.old"), "first run 1\nfirst run again\n");
}

// When the last log cannot be kept, or lines cannot be written, the log
// says so in its first lines; when it cannot be written at all, stderr says
// so, as the velkor.log in the folder is then an earlier run's.
TEST(Log, ALogThatCannotBeKeptOrWrittenSaysSo) {
    TempMounts mounts("log_unwritable");
    mounts.Put("velkor.log", "the last run\n");
    mounts.Put("velkor.log.old/in_the_way", "");  // a folder the last log cannot replace
    Log::Restart();
    Log::Printf("this run\n");
    EXPECT_EQ(mounts.Get("velkor.log"),
              "Log: the last run's log could not be kept as velkor.log.old (ACCESS_DENIED)\nthis run\n");

    std::filesystem::remove(mounts.Folder() / "velkor.log");
    mounts.Put("velkor.log/in_the_way", "");  // no file can be opened under its name
    Log::Restart();
    testing::internal::CaptureStderr();
    Log::Printf("lost one\n");
    Log::Printf("lost two\n");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "velkor2: the log velkor.log cannot be written (ACCESS_DENIED); a velkor.log there is an "
                    "earlier run's\n");

    std::filesystem::remove_all(mounts.Folder() / "velkor.log");
    Log::Printf("written\n");
    EXPECT_EQ(mounts.Get("velkor.log"), "Log: lines of this run that could not be written before this one: 2\nwritten\n");
    Log::Restart();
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
    EXPECT_EQ(mounts.Get("velkor.log"), "Log: lines of this run that could not be written before this one: 1\nkept\n");
    EXPECT_EQ(mounts.Get("velkor.log.old"), "old\n");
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
