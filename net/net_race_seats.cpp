/*
 * Answers questions about the race's bikes and players from the running network session. Slot and
 * FindPlayerById each fill a single member and return its address, so the next call to the same
 * method overwrites what an earlier pointer shows. Without an active session that has a local
 * player, the lookups give 0 or null.
 */
#include "net/net_race_seats.h"

#include "net/net_session.h"
#include "race/state/entrant.h"

bool NetRaceSeats::Running() const { return session && session->active && session->local; }

u16 NetRaceSeats::LocalPlayerId() const { return Running() ? session->local->id : 0; }

const NetBikeSlot* NetRaceSeats::Slot(i32 index) const {
    if (!Running() || index < 0 || index >= session->riderRecordCount) return nullptr;
    const NetRiderRecord& record = session->records[index];
    slot_.id = record.sender;
    // A computer rider is ridden whenever someone sends it; a human while
    // its owner sends it.
    slot_.secondId = record.sender == 0 ? 0 : record.computer ? record.sender : record.owner;
    slot_.computer = record.computer;
    return &slot_;
}

const NetSessionPlayer* NetRaceSeats::FindPlayerById(u16 id) const {
    if (!Running()) return nullptr;
    const NetPlayer* p = session->FindPlayer(id);
    if (!p) return nullptr;
    player_ = NetSessionPlayer();
    player_.state = p->state;
    return &player_;
}

void NetRaceSeats::ApplySeat(const NetSeat& seat, Entrant* entrant) {
    // A seat without a second name leaves the entrant's own in place.
    if (entrant && seat.secondName) entrant->secondName = seat.secondName;
}

NetRaceSeats& NetRaceSeats::Get() {
    static NetRaceSeats seats;
    return seats;
}
