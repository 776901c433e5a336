// What the host sends each machine every frame, and what it takes from a
// machine's Ack and RiderSetup.
#include "net/net_bytes.h"
#include "net/net_delivery.h"
#include "net/net_messages.h"
#include "net/net_queue.h"
#include "net/net_session.h"

namespace NetDelivery {

namespace {

void QueueHostStatus(const NetSession& s, NetPlayer& player) {
    NetHostStatus status;
    for (i32 sequence : s.slotSequence) status.sequenceSum += u32(sequence);
    status.setupSequence = player.setupSequence;
    const i32 state = player.state;
    // The tail goes out in these states alone. Leader progress wins over the seconds left, and
    // with both negative there is no tail.
    if (state == 1 || state == 2 || state == 3 || state == 9) {
        if (s.leaderProgress >= 0) {
            status.hasTail = true;
            status.tailKind = u8(s.laps);
            status.tailValue = u16(s.leaderProgress > 0xFFFF ? 0xFFFF : s.leaderProgress);
        } else if (s.secondsLeft >= 0) {
            status.hasTail = true;
            status.tailKind = NetHostStatus::kTailSecondsLeft;
            status.tailValue = u16(s.secondsLeft > 0xFFFF ? 0xFFFF : s.secondsLeft);
        }
    }
    NetQueue::Send(player, status);
}

}  // namespace

void HostSend(NetSession& s, NetPlayer& p) {
    const bool due = p.HasDataDue();
    if (due && p.framesSinceSlot >= kSlotPace) {
        // One requested id is used up per call, even when no peer is found for it. The pace
        // counter restarts only if something was queued, so a flagged slot may still go out below.
        for (u16& requested : p.requestedIds) {
            if (requested == 0) continue;
            const NetPlayer* peer = s.FindPlayer(requested);
            requested = 0;
            if (peer && peer != &p && peer != s.local && NetQueue::Info(p, NetMsg::kPeerInfo, *peer)) p.framesSinceSlot = 0;
            break;
        }
    }
    // Each slot sent zeroes framesSinceSlot, which holds back the flagged slots after it until a
    // later call. Slot 2 passes without due data or pace while the host's state is fresh.
    for (int k = 0; k < NetSession::kSlots; ++k) {
        const bool flagged = due && p.resend[k] && p.framesSinceSlot >= kSlotPace;
        const bool stateWindow = k == 2 && s.sameStateFrames < kStateWindow;
        if (!flagged && !stateWindow) continue;
        const NetSlotBuffer& slot = s.slots[k];
        // The resend flag stays set here, so the slot goes out once it has been built.
        if (slot.Length() == 0) continue;  // never built
        p.QueueMessage(slot.bytes, slot.Length());
        p.resend[k] = 0;
        p.framesSinceSlot = 0;
    }
    if (due && p.framesSinceStatus >= kStatusPace) {
        QueueHostStatus(s, p);
        p.framesSinceStatus = 0;
    }
}

void OnAck(NetSession& s, NetPlayer& p, const NetAck& ack) {
    for (int k = 0; k < NetSession::kSlots; ++k)
        if (ack.applied[k] < u32(s.slotSequence[k])) p.resend[k] = 1;
    // The new list replaces the old one whole: two ids in the Ack fill two places and zero the
    // other two.
    for (int i = 0; i < 4; ++i) p.requestedIds[i] = i < ack.unknownCount ? ack.unknownIds[i] : 0;
}

void OnRiderSetup(NetSession&, NetPlayer& p, const NetRiderSetup& setup) {
    // An equal sequence is applied again; only an older set-up that arrives late is dropped.
    if (setup.sequence < p.setupSequence) return;
    for (int i = 0; i < p.riderCount && i < setup.riderCount && i < NetMsg::kMaxRiders; ++i) {
        p.riders[i].look = setup.looks[i];
        p.riders[i].value = setup.values[i];
    }
    p.setupSequence = setup.sequence;
}

}  // namespace NetDelivery
