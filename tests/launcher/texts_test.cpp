// The launcher's texts: the language table, the six tables' contents, and
// the UTF-8 reading that turns damaged text into "?" without losing the rest.
#include <gtest/gtest.h>

#include <string>

#include "launcher/text_utf8.h"
#include "launcher/texts.h"

namespace {

using Launcher::Config;
using Launcher::Texts;
namespace Tables = Launcher::TextTables;

TEST(LauncherTexts, TheLanguageSettingChoosesTheTable) {
    struct Case {
        const char* settings;
        int userLanguage;
        int chosen;
        const char* play;
    };
    const Case cases[] = {
        {"language = 12\n", 9, 12, "Jouer"},
        {"language = 7\n", 9, 7, "Spielen"},
        {"language = 10\n", 9, 10, "Jugar"},
        {"language = 16\n", 9, 16, "Gioca"},
        {"language = 17\n", 9, 17, "ゲームを開始"},
        {"language = 9\n", 7, 9, "Play Game"},
        {"language = 0\n", 7, 0, "Play Game"},       // any number without a table is English
        {"language = 1033\n", 7, 1033, "Play Game"},
        {"language = 12\n", 7, 12, "Jouer"},          // the setting wins over the user's language
        {"", 7, 7, "Spielen"},                        // none: the user's language
        {"", 0x407, 7, "Spielen"},                    // its low ten bits
        {"", 12, 12, "Jouer"},
    };
    for (const Case& c : cases) {
        Config config;
        config.LoadText(c.settings);
        Texts texts;
        EXPECT_EQ(texts.ChooseLanguage(config, c.userLanguage), c.chosen) << c.settings << c.userLanguage;
        EXPECT_EQ(texts.Get(Launcher::TextId::kPlayGame), c.play) << c.settings << c.userLanguage;
    }
}

TEST(LauncherTexts, EveryTableHoldsEveryEntryAsCleanText) {
    const Tables::Table* tables[] = {&Tables::kEnglish, &Tables::kFrench,  &Tables::kGerman,
                                     &Tables::kItalian, &Tables::kSpanish, &Tables::kJapanese};
    for (const Tables::Table* table : tables) {
        for (int i = 0; i < Tables::kTextCount; ++i) {
            const char* text = (*table)[i];
            ASSERT_NE(text, nullptr) << i;
            EXPECT_NE(text[0], '\0') << i;
            EXPECT_EQ(Launcher::Utf8::Clean(text), text) << i;
        }
    }
    // The examples the translations must hold.
    EXPECT_STREQ(Tables::kFrench[4], "Lanceur Velkor2");
    EXPECT_STREQ(Tables::kGerman[4], "Velkor2-Startmenü");
    EXPECT_STREQ(Tables::kItalian[4], "Avvio Velkor2");
    EXPECT_STREQ(Tables::kSpanish[4], "Programa de ejecución de Velkor2");
    // Captions of the main dialog are translated in every other table.
    for (const Tables::Table* table : tables) {
        if (table == &Tables::kEnglish) continue;
        for (int i = 0; i <= 4; ++i) EXPECT_STRNE((*table)[i], Tables::kEnglish[i]) << i;
    }
}

TEST(LauncherTexts, IdentifiersOutsideTheTableGiveNoText) {
    Texts texts;
    EXPECT_EQ(texts.Get(Launcher::TextId::kNone), "");
    EXPECT_EQ(texts.Get(Tables::kTextCount), "");
    EXPECT_EQ(texts.Get(0x00010000), "") << "slot 1 holds no table";
    EXPECT_EQ(texts.Get(Launcher::TextId::kQuit), "Quit");
}

TEST(LauncherUtf8, DamagedSequencesBecomeAQuestionMarkAndTheNextByteIsKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"A\xC3" "B", "A?B"},            // truncated two-byte sequence
        {"\xE3\x82" "x", "?x"},          // truncated three-byte sequence
        {"end\xE3\x82", "end?"},          // truncated at the end of the text
        {"\xE3\x82\xE3\x82\xB2", "?\xE3\x82\xB2"},  // the breaking byte starts the next character
        {"\x80" "a", "?a"},              // a stray continuation byte
        {"\xF0\x9F\x8F\x8D", "\xF0\x9F\x8F\x8D"},   // four bytes
        {"\xED\xA0\x80", "?"},           // a surrogate
        {"\xF8\x88\x80\x80\x80", "?"},   // five bytes: beyond Unicode
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Launcher::Utf8::Clean(in), out) << in;
}

TEST(LauncherUtf8, EncodesTheShortestForm) {
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
    };
    for (const auto& [c, bytes] : cases) {
        EXPECT_EQ(Launcher::Utf8::Encode(c), bytes) << c;
        std::size_t pos = 0;
        EXPECT_EQ(Launcher::Utf8::DecodeOne(bytes, &pos), c) << c;
        EXPECT_EQ(pos, bytes.size()) << c;
    }
}

}  // namespace
