// Player profiles and the saved settings record.
#pragma once

namespace PlayerProfiles {
// Saves the settings record, then each active local player's profile, when
// they differ from their shadow copies.
void ForEachLocal();
}  // namespace PlayerProfiles
