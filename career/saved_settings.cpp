#include "career/saved_settings.h"

namespace SavedSettings {
SoundOptions sound;
}  // namespace SavedSettings
