// What a network session reads of the rest of the game on this machine: the
// riders its players bring, what the frontend and the race show (from which
// the machine's state follows), and where announcements go. The shell
// installs the game's own; without one a session sees a single rider and
// the game-state word alone.
#pragma once

#include "core/types.h"
#include "net/net_rider_look.h"

class PlayerProfile;

class NetLocalView {
public:
    virtual ~NetLocalView() = default;
    // The riders of this machine's active players (1 to 4) and their names.
    virtual i32 RiderCount() const { return 1; }
    virtual const char* RiderName(i32) const { return "Player"; }
    // How a rider looks in a race: the rider its player chose.
    virtual RiderLook Look(i32) const { return RiderLook{}; }
    // The profile of the player who rides rider i (his pad and options in
    // a race); null: rider i rides on pad i without one.
    virtual PlayerProfile* Profile(i32) const { return nullptr; }
    // In the frontend: 1 while the lobby shows, 3 while the race intro
    // shows, else 2.
    virtual i32 FrontendState() const { return 2; }
    // In a race: its start phase, and the blocking screen shown (0 none,
    // 1 one other than the qualifying screen, 2 the qualifying screen).
    virtual i32 StartPhase() const { return 0; }
    virtual i32 BlockingScreen() const { return 0; }
    // Whether a rider's arrival or departure may be told now, and where.
    virtual bool MayAnnounce() const { return true; }
    virtual void Announce(const char*) {}
};

namespace NetLocalViews {
// The view every session starts with (null: the built-in one above).
extern NetLocalView* installed;
NetLocalView& Get();
}  // namespace NetLocalViews
