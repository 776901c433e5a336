// The settings store: how lines load, how values read, what Set changes, and
// that saving writes only changes, survives failures and keeps long lines.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "launcher/config_store.h"
#include "tests/launcher/launcher_fakes.h"

namespace {

using Launcher::Config;
using Launcher::ConfigEntry;
using LauncherTest::ReadAll;
using LauncherTest::TempFolder;
using LauncherTest::WriteAll;

// The table pins the parser's order of work: the comment is cut off before the "=" is looked for,
// the key ends at its first blank, blanks after the "=" are skipped, and blanks at the end of the
// value stay.
TEST(LauncherConfig, ParsesLinesAsTheGameWritesAndUsersEditThem) {
    struct Case {
        std::string line;
        bool parsed;
        const char* key;
        const char* value;
    };
    // The row with a zero byte passes its length, 7, because a string built from the bare literal
    // would stop at the zero and never hold the c behind it.
    const Case cases[] = {
        {"net/bandwidth=64", true, "net/bandwidth", "64"},
        {"vmode/width = 1024", true, "vmode/width", "1024"},
        {"two words = 5", true, "two", "5"},               // only the first word is the key
        {"   indented = 5", true, "", "5"},                // a leading blank gives an empty key
        {"gfx_detail = 50 # comment", true, "gfx_detail", "50 "},  // trailing blank kept
        {"key =\tspaced  ", true, "key", "spaced  "},
        {"key = a=b", true, "key", "a=b"},                 // only the first "=" splits
        {"key =", true, "key", ""},
        {"=value", true, "", "value"},
        {"key = v\r\r\n\n", true, "key", "v"},             // any number of CR and LF
        {"key = v\rx", true, "key", "v\rx"},               // a CR inside stays
        {"key = caf\xC3\xA9", true, "key", "caf\xC3\xA9"},
        {"# key = value", false, "", ""},
        {"comment#key = value", false, "", ""},            // the "=" is inside the comment
        {"no equals sign", false, "", ""},
        {"", false, "", ""},
        {std::string("a = b\0c", 7), true, "a", "b"},  // a zero byte ends the line
    };
    for (const Case& c : cases) {
        ConfigEntry e;
        ASSERT_EQ(Launcher::ParseConfigLine(c.line, &e), c.parsed) << c.line;
        // A rejected line is checked for its result alone, so the empty texts in those rows are
        // not compared with what the entry holds.
        if (!c.parsed) continue;
        EXPECT_EQ(e.key, c.key) << c.line;
        EXPECT_EQ(e.value, c.value) << c.line;
    }
}

// Six lines give four entries: the comment and the empty line add none, and the last line counts
// although no line end follows it. Repeated keys stay as separate entries, so a lookup of LANGUAGE
// stops at the first one and gives 12, not 7.
TEST(LauncherConfig, LoadsEveryLineInOrderAndLookupsFindTheFirstKeyIgnoringCase) {
    Config config;
    config.LoadText("# settings\r\nLanguage = 12\r\n\r\nlanguage = 7\nnet/bandwidth=64\nno line end = 1");
    ASSERT_EQ(config.Entries().size(), 4u);
    EXPECT_EQ(config.Entries()[0], (ConfigEntry{"Language", "12"}));
    EXPECT_EQ(config.Entries()[1], (ConfigEntry{"language", "7"}));
    EXPECT_EQ(config.Entries()[3], (ConfigEntry{"no", "1"}));
    EXPECT_EQ(config.Get("LANGUAGE", "x"), "12");
    EXPECT_EQ(config.Get("missing", "fallback"), "fallback");
    EXPECT_FALSE(config.Dirty());
}

// The fallback is for a missing key only. A key that is there with text that is no number, or with
// no text, reads as 0 and not as the fallback of 1, while "-3x" gives the digits up to the first
// character that does not fit.
TEST(LauncherConfig, ReadsNumbersAsAtoiDoesWithoutOverflowing) {
    Config config;
    config.LoadText("a = 50 \nb = abc\nc =\nd = -3x\ne = 99999999999\nf = -99999999999\ng =  +8\n");
    EXPECT_EQ(config.GetInt("a", 1), 50);
    EXPECT_EQ(config.GetInt("b", 1), 0);
    EXPECT_EQ(config.GetInt("c", 1), 0);
    EXPECT_EQ(config.GetInt("d", 1), -3);
    // Values beyond the range of int stop at its ends instead of wrapping round.
    EXPECT_EQ(config.GetInt("e", 1), INT_MAX);
    EXPECT_EQ(config.GetInt("f", 1), INT_MIN);
    EXPECT_EQ(config.GetInt("g", 1), 8);
    EXPECT_EQ(config.GetInt("missing", 42), 42);
    EXPECT_EQ(config.GetInt("missing", -1), -1);
}

// The words match in any case but must match whole: "yes " with its trailing blank is false, and
// so is 2, although it is a number other than zero.
TEST(LauncherConfig, BooleansAreTrueOnlyForTheFiveYesWords) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"Yes", true}, {"ON", true},      {"Y", true},     {"1", true},   {"TRUE", true},
        {"2", false},   {"enabled", false}, {"", false}, {"false", false}, {"no", false}, {"yes ", false},
    };
    for (const auto& [text, expected] : cases) {
        Config config;
        config.LoadText(std::string("flag = ") + text + "\n");
        // The fallback is the opposite of the expected answer, so a lookup that wrongly fell back
        // would fail the row.
        EXPECT_EQ(config.GetBool("flag", !expected), expected) << '"' << text << '"';
    }
    Config empty;
    EXPECT_TRUE(empty.GetBool("missing", true));
    EXPECT_FALSE(empty.GetBool("missing", false));
}

TEST(LauncherConfig, SetChangesTheFirstMatchKeepingItsKeyOrAppends) {
    Config config;
    config.LoadText("Language = 12\nlanguage = 7\n");
    // The key matches in any case, the first entry takes the new value under its old spelling, and
    // the second "language" keeps its 7. Later lookups read the first entry, so changing that one
    // is enough.
    config.SetInt("LANGUAGE", 9);
    EXPECT_TRUE(config.Dirty());
    EXPECT_EQ(config.Entries()[0], (ConfigEntry{"Language", "9"}));
    EXPECT_EQ(config.Entries()[1], (ConfigEntry{"language", "7"}));
    config.SetBool("dx/hardware_tnl", true);
    config.Set("New/Key", "v");
    EXPECT_EQ(config.Text(), "Language = 9\nlanguage = 7\ndx/hardware_tnl = true\nNew/Key = v\n");

    Config same;
    same.LoadText("a = 1\n");
    same.Set("a", "1");
    EXPECT_TRUE(same.Dirty()) << "setting the same value still counts as a change";
}

// What a save writes is the parsed list and not the original text, so comments and the rest of a
// key after its first word are gone from the file. The second load must then give the same
// entries, which holds for the empty key too: " = y" begins with a blank and reads back as an
// empty key.
TEST(LauncherConfig, AFileWrittenAndLoadedAgainGivesTheSameList) {
    TempFolder folder;
    const std::string path = folder.Prefix() + "velkor.cfg";
    WriteAll(path, "# the game's own\ngfx_detail = 50 # c\nodd key = x\n  = y\nk=v=w\n");
    Config config;
    config.Load(path);
    // The change is needed here, because a save of an unchanged store would leave the file as it
    // was.
    config.Set("language", "12");
    ASSERT_TRUE(config.Save(path).written);
    EXPECT_FALSE(config.Dirty());
    EXPECT_EQ(ReadAll(path), "gfx_detail = 50 \nodd = x\n = y\nk = v=w\nlanguage = 12\n");
    Config again;
    again.Load(path);
    EXPECT_EQ(again.Entries(), config.Entries());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// The file holds a comment and a spacing that a rewrite would lose, so any write at all would show
// in its text. The result tells the two apart: ok is true because nothing failed, written is false
// because nothing was done.
TEST(LauncherConfig, SavingWithoutAChangeLeavesTheFileAlone) {
    TempFolder folder;
    const std::string path = folder.Prefix() + "velkor.cfg";
    WriteAll(path, "a=1\n# a comment the store does not keep\n");
    Config config;
    config.Load(path);
    const Launcher::ConfigSaveResult result = config.Save(path);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(ReadAll(path), "a=1\n# a comment the store does not keep\n");
}

// One store goes through two different failures and then a success. It must stay dirty after each
// failure, since a clean store skips the write and the change to 2 would never reach the disk.
TEST(LauncherConfig, AFailedWriteKeepsTheChangesAndTheOldFile) {
    TempFolder folder;
    Config config;
    config.LoadText("a = 1\n");
    config.Set("a", "2");

    // No such folder: the write cannot start.
    Launcher::ConfigSaveResult result = config.Save(folder.Prefix() + "missing/velkor.cfg");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(config.Dirty());

    // A folder in the file's place: the new file is written but cannot
    // replace it; nothing is left behind.
    const std::string blocked = folder.Prefix() + "blocked.cfg";
    // The folder is given something inside it, so that it can be neither replaced by a file nor
    // removed as an empty folder.
    std::filesystem::create_directories(blocked + "/inside");
    result = config.Save(blocked);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(config.Dirty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp"));

    // The next save that can write does, with the change.
    const std::string good = folder.Prefix() + "velkor.cfg";
    result = config.Save(good);
    EXPECT_TRUE(result.ok && result.written);
    EXPECT_FALSE(config.Dirty());
    EXPECT_EQ(ReadAll(good), "a = 2\n");
}

// The value is 5000 characters long and a second line follows it, so a reader that cut long lines
// into pieces would show up as a shorter value or as more than two entries. The change to "after"
// forces a save, which takes the long value through the writer as well.
TEST(LauncherConfig, LinesOfAnyLengthStayWhole) {
    TempFolder folder;
    const std::string path = folder.Prefix() + "velkor.cfg";
    const std::string longValue(5000, 'x');
    WriteAll(path, "long = " + longValue + "\nafter = 1\n");
    Config config;
    config.Load(path);
    ASSERT_EQ(config.Entries().size(), 2u);
    EXPECT_EQ(config.Get("long", ""), longValue);
    config.Set("after", "2");
    ASSERT_TRUE(config.Save(path).ok);
    Config again;
    again.Load(path);
    ASSERT_EQ(again.Entries().size(), 2u);
    EXPECT_EQ(again.Get("long", ""), longValue);
}

// Loading replaces the list: the stale entry must go even though there is no file to read, and the
// store counts as unchanged.
TEST(LauncherConfig, AMissingFileGivesAnEmptyStore) {
    TempFolder folder;
    Config config;
    config.LoadText("stale = 1\n");
    config.Load(folder.Prefix() + "velkor.cfg");
    EXPECT_TRUE(config.Entries().empty());
    EXPECT_FALSE(config.Dirty());
}

}  // namespace
