// The user's language as the system reports it.
#pragma once

namespace Plat {

// The primary language number of the user's locale (LC_ALL, then
// LC_MESSAGES, then LANG): 7 German, 10 Spanish, 12 French, 16 Italian,
// 17 Japanese, 9 English for everything else.
int UserPrimaryLanguage();

}  // namespace Plat
