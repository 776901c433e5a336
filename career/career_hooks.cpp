// What the rooms under the career ask of it, installed when the program
// starts: the track's cheat pick asks whether a local player has a cheat
// unlocked, the bikes read the current challenge's flags. They stand below
// the career and are handed these instead of including it.
#include "career/challenge.h"
#include "career/player_profiles.h"
#include "race/state/challenge_flags.h"
#include "track/cheats.h"

namespace career_hooks {

bool Install() {
    Cheats::anyLocalPlayerUnlocked = [](u32 cheat) { return PlayerProfiles::AnyLocalPlayerHasItem(i32(cheat)); };
    ChallengeFlags::current = [] {
        const Challenge* c = Challenges::current;
        return c ? u32(c->flags) | (c->damping ? ChallengeFlags::kDamping : 0u) : 0u;
    };
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace career_hooks
