// The message compiler: its source syntax, the file layout it writes, the
// fallback to English, and the game's loader reading what it wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "tools/msgc/msgc.h"

namespace {

// Feeds short sources through Parse and Build, checks the resulting bytes by hand, then registers
// them as a text table and looks the strings up as the game does. Other tests cover error
// messages, merging with a fallback and placeholder warnings, and the last runs the built tool
// through the shell. Tests that register a table use slot 0 and unregister it afterwards, because
// the slot outlives a single test. This helper reads a little-endian word bytewise, so neither
// host byte order nor alignment matters; four bytes must exist from the given position.
u32 Le32(const std::vector<u8>& b, size_t at) {
    // Each byte is widened to u32 before its shift; promoted to plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}

TEST(Msgc, BuildsTheLayoutWithOffsetsFromTheArrayStart) {
    Msgc::Source source;
    std::string error;
    // Comment lines, blank lines, extra blanks after the number and the carriage return must leave
    // no trace in the texts. The doubled backslashes are C++ escapes: the parser sees \n and \s,
    // which become a newline and a space that survives at the end of a line.
    ASSERT_TRUE(Msgc::Parse("# a comment\n\ncount 4\n1 One\n3   Two\\nlines\\s\r\n", &source, &error)) << error;
    const std::vector<u8> file = Msgc::Build(source);
    // The count fills bytes 0 to 3, and the offset of string n stands at 4 + 4n. Offsets are
    // measured from byte 4, so four of them take 16 bytes and the first string has offset 16,
    // which is byte 20 of the file.
    ASSERT_EQ(Le32(file, 0), 4u);
    // Strings not given share one empty string at the start of the area.
    EXPECT_EQ(Le32(file, 4), 16u);
    EXPECT_EQ(Le32(file, 12), 16u);
    EXPECT_EQ(file[4 + 16], 0u);
    // String 1 follows the shared empty string, whose terminator takes the single byte at offset
    // 16.
    EXPECT_EQ(Le32(file, 8), 17u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[4 + 17])), "One");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[4 + Le32(file, 16)])), "Two\nlines ");
    EXPECT_EQ(file.back(), 0u);

    ASSERT_TRUE(Text::RegisterTable(file.data(), file.size(), 0));
    EXPECT_STREQ(Text::Lookup(1), "One");
    EXPECT_STREQ(Text::Lookup(2), "");
    EXPECT_STREQ(Text::Lookup(3), "Two\nlines ");
    Text::UnregisterTable(0);
}

TEST(Msgc, ACountBelowTheHighestNumberGrowsAndAnEmptySourceHasNoStrings) {
    Msgc::Source source;
    std::string error;
    ASSERT_TRUE(Msgc::Parse("count 2\n7 seven\n", &source, &error));
    // The highest number is 7 and numbering starts at 0, hence 8 strings; the declared 2 is only a
    // minimum.
    EXPECT_EQ(Msgc::StringCount(source), 8u);
    // The same Source is parsed into again, so the zero count below also shows that Parse drops
    // what it held before.
    ASSERT_TRUE(Msgc::Parse("", &source, &error));
    const std::vector<u8> file = Msgc::Build(source);
    EXPECT_EQ(Le32(file, 0), 0u);
    EXPECT_TRUE(Text::RegisterTable(file.data(), file.size(), 0));
    Text::UnregisterTable(0);
}

TEST(Msgc, MistakesNameTheirLine) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"1 a\nx b\n", "line 2: expected a text number"},
        {"1 a\n1 b\n", "line 2: the number is given twice"},
        {"65536 big\n", "line 1: expected a text number"},
        {"12x text\n", "line 1: expected blanks after the number"},
        {"2 bad \\q escape\n", "line 1: unknown escape"},
        {"2 ends in \\", "line 1: unknown escape"},
        {"count many\n", "line 1: \"count\" needs a number"},
    };
    for (const auto& c : cases) {
        Msgc::Source source;
        std::string error;
        EXPECT_FALSE(Msgc::Parse(c.source, &source, &error)) << c.source;
        // Finding the text at position 0 makes this a prefix test: a message may go on after the
        // expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.source << " gave " << error;
    }
}

TEST(Msgc, TheFallbackFillsWhatTheLanguageLacks) {
    Msgc::Source english, german;
    std::string error;
    ASSERT_TRUE(Msgc::Parse("count 10\n1 Loading\n2 Read error\n", &english, &error));
    ASSERT_TRUE(Msgc::Parse("1 Wird geladen\n", &german, &error));
    // The argument order matters: the first source wins where both have a text, and the second
    // fills the gaps. German alone would have 2 strings; the count of 10 comes from English.
    const Msgc::Source merged = Msgc::Merge(german, english);
    EXPECT_EQ(Msgc::StringCount(merged), 10u);
    EXPECT_EQ(merged.texts.at(1), "Wird geladen");
    EXPECT_EQ(merged.texts.at(2), "Read error");
}

// Texts are filled through numbered placeholders only, as many as their
// callers pass: the compiler warns about every other one, so a translation
// cannot ask for arguments that are never given.
TEST(Msgc, PlaceholdersTheCallersDoNotFillAreWarnedAbout) {
    Msgc::Source source;
    std::string error;
    ASSERT_TRUE(Msgc::Parse("1 %1 and %2 at 100%%\n"      // fills two: fine
                            "2 %1%2%3\n"                   // a third
                            "3 Saved: %s, %d%n\n"          // format directives
                            "4 50% off, %1 left\n"         // shown as it stands
                            "5 %(%s)s %5\n",               // fills two
                            &source, &error))
        << error;
    // Stands in for the callers: texts 1, 2 and 5 get two arguments, the others none, so %1 passes
    // in text 1 but is warned about in text 4.
    auto filled = [](u32 number) -> u32 { return number == 1 || number == 2 || number == 5 ? 2 : 0; };
    const std::vector<std::string> warnings = Msgc::CheckPlaceholders(source, filled);
    // Warnings come in text order, then by position within the text. The doubled percent sign and
    // the one followed by a blank yield none, while text 5 yields three, one for each percent
    // sign.
    const std::vector<std::string> want = {
        "text 2: \"%3\" is a placeholder its callers do not fill (they fill 2)",
        "text 3: \"%s\" is a placeholder its callers do not fill (they fill 0)",
        "text 3: \"%d\" is a placeholder its callers do not fill (they fill 0)",
        "text 3: \"%n\" is a placeholder its callers do not fill (they fill 0)",
        "text 4: \"%1\" is a placeholder its callers do not fill (they fill 0)",
        "text 5: \"%(\" is a placeholder its callers do not fill (they fill 2)",
        "text 5: \"%s\" is a placeholder its callers do not fill (they fill 2)",
        "text 5: \"%5\" is a placeholder its callers do not fill (they fill 2)",
    };
    EXPECT_EQ(warnings, want);
}

// The game's own texts hold no placeholder their callers do not fill.
TEST(Msgc, TheGamesTextsFillOnlyWhatTheirCallersPass) {
    for (const char* language : {"English", "German", "French", "Spanish", "Italian", "Japanese"}) {
        std::ifstream in(std::string(VELKOR_SOURCE_DIR) + "/tools/msgc/text/" + language + ".txt");
        std::stringstream text;
        text << in.rdbuf();
        Msgc::Source source;
        std::string error;
        ASSERT_TRUE(Msgc::Parse(text.str(), &source, &error)) << language << ": " << error;
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the warnings themselves.
        EXPECT_EQ(Msgc::CheckPlaceholders(source, TextIds::PlaceholdersOf), std::vector<std::string>{}) << language;
    }
}

TEST(Msgc, TheToolWritesTheFile) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("velkor_msgc_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the sources are fully
    // written before the tool starts.
    std::ofstream(dir / "German.txt") << "1 Hallo\n";
    std::ofstream(dir / "English.txt") << "count 3\n1 Hello\n2 World\n";
    const std::string tool = std::string(VELKOR_BINARY_DIR) + "/velkor_msgc";
    const std::string command = "'" + tool + "' -f '" + (dir / "English.txt").string() + "' -o '" +
                                (dir / "German.msg").string() + "' '" + (dir / "German.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir / "German.msg", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string file = bytes.str();
    ASSERT_TRUE(Text::RegisterTable(file.data(), file.size(), 0));
    // The German source reaches only number 1, so the third string comes from the English count.
    EXPECT_EQ(Text::Count(0), 3u);
    EXPECT_STREQ(Text::Lookup(1), "Hallo");
    EXPECT_STREQ(Text::Lookup(2), "World");
    Text::UnregisterTable(0);
    // A source with a mistake: no file, a failing exit code.
    std::ofstream(dir / "Bad.txt") << "oops\n";
    const std::string bad = "'" + tool + "' -o '" + (dir / "Bad.msg").string() + "' '" + (dir / "Bad.txt").string() +
                            "' 2>/dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "Bad.msg"));
    fs::remove_all(dir);
}

}  // namespace
