/*
 * Creates the saved settings record, then loads it, in that order.
 */
#include "career/start_up.h"

#include "career/saved_settings.h"

namespace SavedSettings {
void CreateAndLoad() {
    Create();
    Load(nullptr, nullptr);
}
}  // namespace SavedSettings
