// The session slots: eleven messages in which the host keeps the session's
// state (race settings, player list, rider values, entrant list, senders,
// confirmed progress, points) and which it sends again until every client's
// acknowledgement shows that it has them. A slot rewritten with the same
// bytes keeps its sequence number; any change raises it by one and flags the
// slot for every remote machine.
#pragma once

#include "core/types.h"

struct NetSession;
struct NetSlotPayload;
struct NetSlotUpdate;

namespace NetSlots {

// What slot k holds on the host now.
void FillPayload(const NetSession& session, u8 k, NetSlotPayload& payload);
// Host, every frame: rebuilds the slots (0-3; 4-9 while a race number is
// set; 10 while no race runs) and raises the sequence of each that changed.
void Build(NetSession& session);
// Client: a SlotUpdate from the host, taken while the local machine has
// joined and the sequence is newer than the one applied; the sequence is
// applied only when the slot's reader placed everything. message/length:
// the whole message (entrant-list parts are kept as they came). False when
// the payload is malformed (the datagram is refused).
bool Apply(NetSession& session, const NetSlotUpdate& update, const u8* message, u32 length);

}  // namespace NetSlots
