#include "platform/user_language.h"

#include <cstdlib>
#include <cstring>

namespace Plat {

int UserPrimaryLanguage() {
    // The locale stands in for the user's default language; its first two
    // letters name the language.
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

}  // namespace Plat
