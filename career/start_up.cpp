#include "career/start_up.h"

namespace Nationalities {
void Init() {}
}  // namespace Nationalities

namespace Roster {
void ResolveTexts() {}
}  // namespace Roster

namespace SavedSettings {
void Create() {}
}  // namespace SavedSettings

namespace Challenges {
void BuildTable() {}
}  // namespace Challenges

namespace Unlockables {
void BuildTable() {}
}  // namespace Unlockables
