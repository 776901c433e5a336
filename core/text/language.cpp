#include <cstdlib>
#include <cstring>

#include "core/shell/app.h"
#include "core/shell/shell_vars.h"

namespace Language {

i32 SystemPrimaryLanguage() {
    // The locale stands in for the user's default language: LC_ALL, then
    // LC_MESSAGES, then LANG; its first two letters name the language.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* v = std::getenv(name);
        if (!v || !v[0]) continue;
        if (std::strncmp(v, "de", 2) == 0) return 7;
        if (std::strncmp(v, "es", 2) == 0) return 10;
        if (std::strncmp(v, "fr", 2) == 0) return 12;
        if (std::strncmp(v, "it", 2) == 0) return 16;
        if (std::strncmp(v, "ja", 2) == 0) return 17;
        return 9;
    }
    return 9;
}

const char* FromUser() {
    i32 lang = ShellVars::Language();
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
