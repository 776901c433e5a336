#include "career/start_up.h"

#include "career/saved_settings.h"

namespace Roster {
void ResolveTexts() {}
}  // namespace Roster

namespace SavedSettings {
void CreateAndLoad() {
    Create();
    Load(nullptr, nullptr);
}
}  // namespace SavedSettings

namespace Challenges {
void BuildTable() {}
}  // namespace Challenges

namespace Unlockables {
void BuildTable() {}
}  // namespace Unlockables
