// Localised text: the message file's checks, lookups, the language choice,
// and the message files the sample data carries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/shell/app.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/tweak/tweak_file.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/wait_limits.h"
#include "tools/ark_pack/ark_writer.h"
#include "track/cheats.h"

namespace {

void PutLe32(std::string& s, u32 v) {
    // The low byte goes first whatever the machine's own order: 0x01020304 is added as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) s += char(u8(v >> (8 * i)));
}

// A well-formed message file of the given strings.
std::string MessageFile(const std::vector<std::string>& strings) {
    std::string head, body;
    PutLe32(head, u32(strings.size()));
    for (const std::string& s : strings) {
        // Offsets count from the end of the count field, not from the start of the file. For ab
        // and cd they are 8 and 11, which puts ab at byte 12 and cd at byte 15.
        PutLe32(head, u32(strings.size() * 4 + body.size()));
        body += s;
        body += '\0';
    }
    return head + body;
}

class TextTables : public ::testing::Test {
protected:
    void TearDown() override {
        // Tables and the language setting are shared by the whole process, so each test clears
        // them for the next.
        for (i32 t = 0; t < Text::kMaxTables; ++t) Text::UnregisterTable(t);
        Tweak::ApplyLine("language=0", false, false);
    }
};

TEST_F(TextTables, LookupsByTableAndIndex) {
    const std::string file = MessageFile({"zero", "one", "", "trois \xC3\xA9"});
    ASSERT_TRUE(Text::RegisterTable(file.data(), file.size(), 0));
    const std::string other = MessageFile({"other"});
    ASSERT_TRUE(Text::RegisterTable(other.data(), other.size(), 2));
    EXPECT_EQ(Text::Count(0), 4u);
    EXPECT_STREQ(Text::Lookup(0), "zero");
    EXPECT_STREQ(Text::Lookup(3), "trois \xC3\xA9");
    EXPECT_STREQ(Text::Lookup(2), "");
    // The high half of the id picks table 2, the low half its text 0.
    EXPECT_STREQ(Text::Lookup(0x00020000u), "other");
    EXPECT_EQ(Text::Lookup(Text::kNoText), nullptr);
    // Outside every table: the empty text, never a read outside memory.
    EXPECT_STREQ(Text::Lookup(4), "");
    EXPECT_STREQ(Text::Lookup(0xFFFFu), "");
    EXPECT_STREQ(Text::Lookup(0x00010000u), "");  // a table never loaded
    EXPECT_STREQ(Text::Lookup(0xFFFF0000u), "");  // table -1
    EXPECT_STREQ(Text::Lookup(0x7FFF0001u), "");

    TextHandle caption;
    // A handle that was never set holds no text and gives null, not the empty text.
    EXPECT_EQ(caption.Get(), nullptr);
    caption.Set(1);
    EXPECT_STREQ(caption.Get(), "one");
}

TEST_F(TextTables, ACountOfZeroRegistersAnEmptyTable) {
    const std::string file = MessageFile({});
    ASSERT_EQ(file.size(), 4u);
    ASSERT_TRUE(Text::RegisterTable(file.data(), file.size(), 0));
    // The table is accepted although it has no texts, so even index 0 is out of range and gives
    // the empty text.
    EXPECT_EQ(Text::Count(0), 0u);
    EXPECT_STREQ(Text::Lookup(0), "");
}

TEST_F(TextTables, MalformedFilesAreRefusedAndTheTableStays) {
    const std::string good = MessageFile({"kept"});
    // A good table goes in first, so each refusal below can be shown to leave it as it was.
    ASSERT_TRUE(Text::RegisterTable(good.data(), good.size(), 0));

    // Works on its own copy of the bytes and overwrites four of them at the given position,
    // leaving the well-formed file intact for the next case.
    auto with = [](std::string s, size_t at, u32 v) {
        for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(u8(v >> (8 * i)));
        return s;
    };
    const std::string two = MessageFile({"ab", "cd"});  // 4 + 8 + 6 bytes
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the 18 bytes of two, the count is at 0 and the offsets at 4 and 8. Offset 14 counts from
    // byte 4 and so lands on 18, just past the last byte. The huge count times 4 wraps round to 4
    // in 32 bits, so a size check done in that width would let it through.
    const Case cases[] = {
        {"empty", ""},
        {"short count", std::string("\x01\x00", 2)},
        {"negative count", with(two, 0, 0xFFFFFFFFu)},
        {"count past the end", with(two, 0, 1000)},
        {"huge count", with(two, 0, 0x40000001u)},
        {"offset past the end", with(two, 8, 500)},
        {"offset at the end", with(two, 8, u32(two.size() - 4))},
        {"offset into the offsets", with(two, 4, 4)},
        {"no terminator", two.substr(0, two.size() - 1)},
        {"offsets cut", two.substr(0, 9)},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, so a reason found in it comes from this refusal.
        std::string why;
        EXPECT_FALSE(Text::RegisterTable(c.bytes.data(), c.bytes.size(), 0, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_STREQ(Text::Lookup(0), "kept") << c.what;
    }
    // The bytes are well formed, so only the table number can be the cause: the valid ones run
    // from 0 to kMaxTables - 1.
    EXPECT_FALSE(Text::RegisterTable(good.data(), good.size(), Text::kMaxTables));
    EXPECT_FALSE(Text::RegisterTable(good.data(), good.size(), -1));
}

TEST_F(TextTables, TheLanguageSettingPicksTheFile) {
    TempMounts mounts("text_lang");
    const char* languages[] = {"English", "German", "French", "Spanish", "Italian", "Japanese"};
    // Each file's only text is its language's name, so looking up text 0 tells which file was
    // loaded.
    for (const char* l : languages) mounts.Put(std::string("pcdata/text/") + l + ".msg", MessageFile({l}));

    const char* saved = std::getenv("LC_ALL");
    // Copied because the setenv calls below may invalidate the pointer getenv returned.
    const std::string savedAll = saved ? saved : "";
    struct Case {
        const char* setting;
        const char* locale;
        const char* expected;
    };
    // With language=0 the locale decides, and one without a file of its own, such as pt_BR, falls
    // back to English. A set language wins over the locale: 9 gives English even under fr_FR.
    const Case cases[] = {
        {"language=7", "C", "German"},       {"language=10", "C", "Spanish"},
        {"language=12", "C", "French"},      {"language=16", "C", "Italian"},
        {"language=17", "C", "Japanese"},    {"language=9", "fr_FR.UTF-8", "English"},
        {"language=0", "fr_FR.UTF-8", "French"}, {"language=0", "de_AT", "German"},
        {"language=0", "pt_BR.UTF-8", "English"}, {"language=0", "C", "English"},
        {"language=25", "C", "English"},     {"language=-3", "C", "English"},
    };
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        Tweak::ApplyLine(c.setting, false, false);
        std::string error;
        ASSERT_TRUE(Text::LoadLanguage(0)) << c.setting;
        EXPECT_STREQ(Text::Lookup(0), c.expected) << c.setting << " " << c.locale;
    }
    // An unset variable and an empty one are different states, so the null pointer decides which
    // of the two is put back.
    if (saved) {
        setenv("LC_ALL", savedAll.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST_F(TextTables, AMissingOrDamagedFileIsReported) {
    TempMounts mounts("text_bad");
    Tweak::ApplyLine("language=9", false, false);
    std::string error;
    // No message file has been put in the folder yet, so this is the missing-file case.
    EXPECT_FALSE(Text::LoadTable("", 0, &error));
    EXPECT_NE(error.find("text/English.msg"), std::string::npos) << error;

    // The whole file has 16 bytes: the count, two offsets and two short texts. Ten bytes end
    // inside the second offset.
    mounts.Put("pcdata/text/English.msg", MessageFile({"a", "b"}).substr(0, 10));
    EXPECT_FALSE(Text::LoadTable("", 0, &error));
    EXPECT_NE(error.find("text/English.msg"), std::string::npos) << error;

    // The first argument of LoadTable is added to the folder name, so set leads to textset.
    mounts.Put("pcdata/textset/English.msg", MessageFile({"from a set"}));
    EXPECT_TRUE(Text::LoadTable("set", 1, &error));
    EXPECT_STREQ(Text::Lookup(0x00010000u), "from a set");
}

// A file that cannot be opened comes back as an empty string, which RegisterTable refuses, so the
// caller's assertion catches it.
std::string ReadBuilt(const std::string& relative) {
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(TextTables, TheSampleDataHasEveryTextInEveryLanguage) {
    const char* languages[] = {"English", "German", "French", "Spanish", "Italian", "Japanese"};
    // Kept as a copy, since the table is replaced for each language. English has to come first in
    // the list, or the others would be compared with an empty string.
    std::string english;
    for (const char* l : languages) {
        const std::string file = ReadBuilt(std::string("pcdata/text/") + l + ".msg");
        ASSERT_TRUE(Text::RegisterTable(file.data(), file.size(), 0)) << l;
        EXPECT_EQ(Text::Count(0), TextIds::kTextCount) << l;
        for (TextId id : TextIds::kAll) EXPECT_STRNE(Text::Lookup(id), "") << l << " " << id;
        // Every cheat a reward grants has its name (a reward once read "Cheat: ").
        for (i32 c = 0; c < i32(Cheats::kCount); ++c) EXPECT_STRNE(Text::Lookup(Cheats::NameText(c)), "") << l << " cheat " << c;
        if (std::string(l) == "English") english = Text::Lookup(TextIds::kLoading);
        else EXPECT_NE(english, Text::Lookup(TextIds::kLoading)) << l << " is not translated";
    }
    EXPECT_EQ(english, "Loading");
}

// The read-error box cannot serve when its own texts are missing: the game
// stops with a fixed English text and exit code 1, the reason in the log.
TEST(TextStartUp, ADamagedMessageFileStopsTheGameInOrder) {
    TestSupport::GameProcess game;
    namespace fs = std::filesystem;
    const fs::path data = fs::path(game.Folder()) / "pcdata";
    // Removing a symbolic link takes away the link and not the folder behind it, so the shared
    // data survives.
    fs::remove(data);  // the shared sample data is linked: make a private copy
    fs::copy(fs::path(VELKOR_BINARY_DIR) / "pcdata", data, fs::copy_options::recursive);
    const std::string good = ReadBuilt("pcdata/text/English.msg");
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before the folder is packed.
    std::ofstream(data / "text" / "English.msg", std::ios::binary) << good.substr(0, good.size() / 2);
    // The game reads the texts from the folder's archive: pack the damage in.
    std::string packError;
    ASSERT_TRUE(ArkPack::PackFolder((data / "text").string(), (data / "text.ark").string(), ArkPack::Options(),
                                    &packError))
        << packError;

    // The process id makes the instance name unique; a game already running under the same name
    // would make this one exit at once.
    ASSERT_TRUE(game.Start({"language=9"}, {"VELKOR_INSTANCE_NAME=velkor-test-text-" + std::to_string(getpid())}));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 1);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("Fatal error:\nThe game's message texts could not be loaded (text/English.msg: "),
              std::string::npos)
        << log;
    // This stop does not take the normal way out, which would have logged that line.
    EXPECT_EQ(log.find("Shutting down"), std::string::npos);
}

}  // namespace
