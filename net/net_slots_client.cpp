// The client's side of the session slots: each slot's reader places what the
// host sent; a reader that meets something it cannot place (a machine or race
// it does not know yet) reports failure, so the sequence stays and the same
// update is taken again when it comes next.
#include <cstring>

#include "net/net_bytes.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"
#include "net/net_slots.h"

namespace NetSlots {

namespace {

// Slot 2: machines the list no longer names go; listed machines take their
// state byte; an id nobody here knows is noted for the next Ack.
bool ReadPlayerList(NetSession& s, const NetSlotPayload& list) {
    const u16 localId = s.local ? s.local->id : 0;
    const u16 hostId = s.host ? s.host->id : 0;
    for (int i = s.playerCount - 1; i >= 0; --i) {
        NetPlayer* p = s.players[i];
        if (p == s.local || p == s.host) continue;
        bool listed = false;
        for (int e = 0; e < list.count && !listed; ++e) listed = list.players[e].id == p->id;
        if (!listed) s.RemovePlayer(*p);
    }
    bool placed = true;
    for (int e = 0; e < list.count; ++e) {
        const u16 id = list.players[e].id;
        if (NetPlayer* p = s.FindPlayer(id)) {
            // This machine's own state is its own to derive.
            if (p != s.local) p->SetStateByte(list.players[e].stateByte);
            continue;
        }
        if (id == localId || id == hostId) continue;
        placed = false;
        bool noted = false;
        for (u16 known : s.unknownIds) noted = noted || known == id;
        for (u16& slot : s.unknownIds) {
            if (noted) break;
            if (slot == 0) {
                slot = id;
                noted = true;
            }
        }
    }
    return placed;
}

// Slots 3 and 10: a value for each listed rider of a known machine.
bool ReadRiderNumbers(NetSession& s, const NetSlotPayload& list) {
    bool placed = true;
    for (int i = 0; i < list.count; ++i) {
        const u16 riderId = list.numbers[i].riderId;
        NetRider* rider = s.FindRider(riderId);
        if (!rider) {
            placed = false;
            continue;
        }
        if (list.slot == 10) {
            rider->points = i32(list.numbers[i].value);
        } else if (!s.local || u16(riderId & 0xFFFC) != s.local->id) {
            rider->value = i32(list.numbers[i].value);
        }
    }
    return placed;
}

// Slots 8 and 9: one value per rider record of the race this machine knows.
// The host publishes a confirmed value once it holds it: the client ranks
// them as the host does, so its riders' points totals follow the race's
// results at once rather than once the host has left the race (slot 10
// then brings the same totals).
bool ReadPerRecord(NetSession& s, const NetSlotPayload& list) {
    if (list.raceNumber != s.raceNumber) return false;
    const int records = s.riderRecordCount < NetMsg::kMaxRiderRecords ? s.riderRecordCount : NetMsg::kMaxRiderRecords;
    if (list.count < records) return false;
    if (list.slot == 9) {
        NetRaceRules::TakePublishedValues(s, list.perRecord, records);
        return true;
    }
    for (int r = 0; r < records; ++r) s.records[r].sender = u16(list.perRecord[r]);
    return true;
}

}  // namespace

bool Apply(NetSession& s, const NetSlotUpdate& update, const u8* message, u32 length) {
    const u8 k = update.slot;
    if (k >= NetSession::kSlots) return false;
    NetReader reader(update.payload, update.payloadLength);
    NetSlotPayload payload;
    if (!payload.Read(reader, k)) return false;
    if (k >= 4 && k <= 7 && length > NetSlotBuffer::kCapacity) return false;
    if (!s.local || s.local->state == 0) return true;
    if (update.sequence <= u32(s.slotSequence[k])) return true;
    bool placed = true;
    switch (k) {
    case 1: std::memcpy(s.raceSettings, payload.raceSettings, sizeof s.raceSettings); break;
    case 2: placed = ReadPlayerList(s, payload); break;
    case 3:
    case 10: placed = ReadRiderNumbers(s, payload); break;
    case 4:
    case 5:
    case 6:
    case 7:
        // Kept as the host built it: without the length coding of its datagram.
        std::memcpy(s.entrantParts[k - 4], message, length);
        s.entrantParts[k - 4][0] = u8(s.entrantParts[k - 4][0] & ~NetMsg::kCodingMask);
        s.entrantPartLength[k - 4] = length;
        break;
    case 8:
    case 9: placed = ReadPerRecord(s, payload); break;
    default: break;
    }
    if (placed) s.slotSequence[k] = i32(update.sequence);
    return true;
}

}  // namespace NetSlots
