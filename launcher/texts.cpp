/*
 * Maps a language number to a built-in table and hands out its entries as clean UTF-8. Until
 * ChooseLanguage runs, Get reads the English table.
 */
#include "launcher/texts.h"

#include "launcher/text_utf8.h"

namespace Launcher {

const TextTables::Table& Texts::TableFor(int language) {
    switch (language) {
    case LanguageNumber::kGerman: return TextTables::kGerman;
    case LanguageNumber::kSpanish: return TextTables::kSpanish;
    case LanguageNumber::kFrench: return TextTables::kFrench;
    case LanguageNumber::kItalian: return TextTables::kItalian;
    case LanguageNumber::kJapanese: return TextTables::kJapanese;
    default: return TextTables::kEnglish;
    }
}

// A system value of 0x0407 is masked to 7, German. A stored setting is used unmasked, and a number
// without a table is still returned as it is, though the texts are English.
int Texts::ChooseLanguage(const Config& config, int userLanguage) {
    // The user's language as the system gives it: its low ten bits are the
    // primary language.
    const int language = config.GetInt("language", userLanguage & 0x3FF);
    slot0_ = &TableFor(language);
    return language;
}

std::string Texts::Get(LauncherText id) const {
    if (id == TextId::kNone || (id >> 16) != 0) return {};
    const std::uint32_t entry = id & 0xFFFF;
    if (entry >= std::uint32_t(TextTables::kTextCount)) return {};
    const char* text = (*slot0_)[entry];
    return text ? Utf8::Clean(text) : std::string();
}

}  // namespace Launcher
