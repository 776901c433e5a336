// What the race's bikes read of the network session: whether one runs (and
// whether it is the built-in local one), the local machine's player id, the
// player slot of each bike index, the session's players by id with their
// seats, and the seat's rider set-up applied to an entrant. The session
// itself is reached only through this interface; until hosting and joining
// exist no session is current, and tests put a stand-in in its place.
#pragma once

#include "core/types.h"

struct Entrant;

// One seat of a machine's player: a rider set-up the entrant takes.
struct NetSeat {
    u8 valid = 0;
    i32 markerNumber = 0;
    const char* secondName = nullptr;  // the rider's second name, as applied
};

// A player of the session (one machine): its state (0 idle up to 10 left,
// 11 rejected; 7 is back in the pits) and up to four seats.
struct NetSessionPlayer {
    static constexpr i32 kSeats = 4;
    i32 state = 0;
    NetSeat seats[kSeats];
};

// The session's slot of one bike index: the rider's 16-bit id (its low two
// bits the seat on that machine, the rest the player id), a second id (0:
// nobody rides it) and whether the seat's rider is a computer rider.
struct NetBikeSlot {
    u16 id = 0;
    u16 secondId = 0;
    u8 computer = 0;
};

class NetBikeSession {
public:
    virtual ~NetBikeSession() = default;
    virtual bool Running() const = 0;
    // The session the game keeps for play on one machine.
    virtual bool BuiltInLocal() const = 0;
    virtual u16 LocalPlayerId() const = 0;
    // Null for an index the session has no slot for.
    virtual const NetBikeSlot* Slot(i32 bikeIndex) const = 0;
    // The player whose id is id, or null.
    virtual const NetSessionPlayer* FindPlayerById(u16 id) const = 0;
    // The seat's rider set-up into the entrant.
    virtual void ApplySeat(const NetSeat& seat, Entrant* entrant) = 0;
};

namespace NetBikeSessions {
// The running session, or null.
extern NetBikeSession* current;
// True while a session other than the built-in local one runs.
bool OtherThanLocalRuns();
}  // namespace NetBikeSessions
