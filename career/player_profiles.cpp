#include "career/player_profiles.h"

namespace PlayerProfiles {
void ForEachLocal() {}
}  // namespace PlayerProfiles
