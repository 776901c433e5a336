/*
 * Picks the language name from the shell setting, or from the platform's user language when that
 * setting is 0.
 */
#include "core/shell/app.h"
#include "core/shell/shell_vars.h"
#include "platform/user_language.h"

namespace Language {

i32 SystemPrimaryLanguage() { return Plat::UserPrimaryLanguage(); }

const char* FromUser() {
    i32 lang = ShellVars::Language();
    // The mask keeps the low ten bits, so 0x0407 becomes 7, German.
    if (lang == 0) lang = SystemPrimaryLanguage() & 0x3FF;
    switch (lang) {
    case 7: return "German";
    case 10: return "Spanish";
    case 12: return "French";
    case 16: return "Italian";
    case 17: return "Japanese";
    default: return "English";
    }
}

}  // namespace Language
