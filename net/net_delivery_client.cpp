// What a client takes from its host's status and peer information, and the
// set-up and acknowledgements it sends back.
#include "net/net_bytes.h"
#include "net/net_delivery.h"
#include "net/net_queue.h"
#include "net/net_messages.h"
#include "net/net_session.h"

namespace NetDelivery {

void OnHostStatus(NetSession& s, const NetHostStatus& status) {
    u32 applied = 0;
    // The host sends one sum for all its slots. If it has 3 + 5 + 2 = 10 and this machine 3 + 4 +
    // 2 = 9, a slot is behind, and the Ack lists the sequences one by one.
    for (i32 sequence : s.slotSequence) applied += u32(sequence);
    if (status.sequenceSum > applied) s.ackNeeded = 1;
    // Rebuilt before the comparison below, so that a change in the local riders has already raised
    // the sequence the host is measured against.
    RebuildRiderSetup(s);
    if (status.setupSequence < s.setupSequence) s.setupResend = 1;
    if (status.hasTail) {
        if (status.tailKind == NetHostStatus::kTailSecondsLeft) {
            s.secondsLeft = status.tailValue;
            s.leaderProgress = -1;
        } else {
            s.laps = status.tailKind;
            s.leaderProgress = status.tailValue;
            s.secondsLeft = -1;
        }
    }
}

void RebuildRiderSetup(NetSession& s) {
    if (!s.local) return;
    NetSlotBuffer& setup = s.setup;
    const u32 before = setup.Length();
    NetWriter& w = setup.writer;
    w.Rewind();
    w.compare = true;
    w.U8(NetMsg::kRiderSetup);
    // The old sequence is written first, so that only rider data can count as a change; the raised
    // one is patched in behind the type byte afterwards.
    w.U32(s.setupSequence);
    for (int i = 0; i < s.local->riderCount && i < NetMsg::kMaxRiders; ++i) {
        s.local->riders[i].look.Write(w);
        w.U32(u32(s.local->riders[i].value));
    }
    // The length is compared too: with a rider fewer, the bytes written can all match the old
    // ones.
    if (!w.changed && setup.Length() == before) return;
    ++s.setupSequence;
    NetBytes::PutU32(setup.bytes + 1, s.setupSequence);
    s.setupResend = 1;
}

void ClientSend(NetSession& s) {
    NetPlayer* host = s.host;
    if (!host || host == s.local) return;
    const bool due = host->HasDataDue();
    if (s.setupResend && due && host->framesSinceSlot >= kSlotPace && s.setup.Length() > 0) {
        host->QueueMessage(s.setup.bytes, s.setup.Length());
        s.setupResend = 0;
        host->framesSinceSlot = 0;
    }
    // A set-up queued just above has zeroed framesSinceSlot, so the Ack then waits for a later
    // call.
    if (s.ackNeeded && due && host->framesSinceSlot >= kSlotPace) {
        NetAck ack;
        for (int k = 0; k < NetSession::kSlots; ++k) ack.applied[k] = u32(s.slotSequence[k]);
        for (u16& id : s.unknownIds) {
            if (id != 0) ack.unknownIds[ack.unknownCount++] = id;
            id = 0;
        }
        NetQueue::Send(*host, ack);
        s.ackNeeded = 0;
        host->framesSinceSlot = 0;
    }
}

bool ApplyPeerInfo(NetSession& s, const NetPlayerInfo& info) {
    // Neither an id of 0 nor this machine's own is a failure; only a lack of records returns
    // false.
    if (info.id == 0 || (s.local && info.id == s.local->id)) return true;
    NetPlayer* p = s.FindPlayer(info.id);
    if (!p) {
        p = s.AddPlayer();
        if (!p) return false;
        s.SetPlayerId(*p, info.id);
    }
    p->ReadInfo(info);
    return true;
}

}  // namespace NetDelivery
