// What the rooms under the career ask of it, installed when the program
// starts: the track's cheat pick asks whether a local player has a cheat
// unlocked, the bikes read the current challenge's flags and whether the
// current player shows the ghosts. They stand below the career and are
// handed these instead of including it.
#include "career/challenge.h"
#include "career/player_profiles.h"
#include "race/state/challenge_flags.h"
#include "race/state/ghost_display.h"
#include "track/cheats.h"

namespace career_hooks {

bool Install() {
    Cheats::anyLocalPlayerUnlocked = [](u32 cheat) { return PlayerProfiles::AnyLocalPlayerHasItem(i32(cheat)); };
    ChallengeFlags::current = [] {
        const Challenge* c = Challenges::current;
        return c ? u32(c->flags) | (c->damping ? ChallengeFlags::kDamping : 0u) : 0u;
    };
    // The current player: the first signed on (a time trial has one).
    GhostDisplay::shown = [] {
        const i32 player = PlayerProfiles::activeCount > 0 ? PlayerProfiles::active[0] : 0;
        return PlayerProfiles::Get(player).record.timeTrial.ghostRider != 0;
    };
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace career_hooks
