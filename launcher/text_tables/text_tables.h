// The launcher's built-in text tables, one per language, each holding the
// same entries in the same order (UTF-8).
#pragma once

#include <array>

namespace Launcher::TextTables {

// 82 texts of the dialogs, action names and messages, the message for a
// settings file that could not be saved, then the four kinds of control an
// action's row names (axis, button, key, mouse).
constexpr int kTextCount = 87;
using Table = std::array<const char*, kTextCount>;

extern const Table kEnglish;
extern const Table kFrench;
extern const Table kGerman;
extern const Table kItalian;
extern const Table kSpanish;
extern const Table kJapanese;

}  // namespace Launcher::TextTables
