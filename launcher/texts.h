// The launcher's texts: six built-in tables (English, French, German,
// Italian, Spanish, Japanese) of the same entries, one of them chosen by the
// "language" setting, which holds a primary language number.
#pragma once

#include <cstdint>
#include <string>

#include "launcher/config_store.h"
#include "launcher/text_tables/text_tables.h"

namespace Launcher {

// A text identifier: the table slot in the high 16 bits (always 0 here), the
// entry in the low 16 bits; all ones is no text.
using LauncherText = std::uint32_t;

namespace TextId {
constexpr LauncherText kNone = 0xFFFFFFFF;
constexpr LauncherText kPlayGame = 0;
constexpr LauncherText kConfigureGame = 1;
constexpr LauncherText kConfigureControllers = 2;
constexpr LauncherText kQuit = 3;
constexpr LauncherText kLauncherTitle = 4;
constexpr LauncherText kErrorRunningProgram = 5;
constexpr LauncherText kNeeds256Colours = 72;
constexpr LauncherText kSettingsNotSaved = 82;
}  // namespace TextId

// Primary language numbers that have a table of their own.
namespace LanguageNumber {
constexpr int kGerman = 7;
constexpr int kEnglish = 9;
constexpr int kSpanish = 10;
constexpr int kFrench = 12;
constexpr int kItalian = 16;
constexpr int kJapanese = 17;
}  // namespace LanguageNumber

class Texts {
public:
    // The table of a primary language number: English for any number
    // without a table of its own.
    static const TextTables::Table& TableFor(int language);

    // Reads "language" (the user's own language when it is missing), puts
    // that language's table in slot 0 and returns the number.
    int ChooseLanguage(const Config& config, int userLanguage);
    // The text as well-formed UTF-8; empty for kNone and for identifiers
    // outside the table.
    std::string Get(LauncherText id) const;

private:
    const TextTables::Table* slot0_ = &TextTables::kEnglish;
};

}  // namespace Launcher
