// The host's side of the session slots: each frame every slot's message is
// written again over its old bytes, and a slot whose bytes or length changed
// gets the next sequence number and is flagged for every remote machine.
#include <cstring>

#include "core/shell/game_flags.h"
#include "net/net_bytes.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"
#include "net/net_slots.h"

namespace NetSlots {

namespace {

// Slots 2 and 10 share this test, so points go out only for machines that also pass for the player
// list.
bool ListedInSlots(const NetPlayer& p) { return p.state != 0 && p.state != NetPlayer::kStateLeft; }

}  // namespace

void FillPayload(const NetSession& s, u8 k, NetSlotPayload& payload) {
    payload.slot = k;
    // Build passes one payload through the slots in turn, so the count must go back to 0 here; the
    // cases below use it as the index of the next entry.
    payload.count = 0;
    payload.raceNumber = s.raceNumber;
    switch (k) {
    case 1: std::memcpy(payload.raceSettings, s.raceSettings, sizeof payload.raceSettings); break;
    case 2:
        for (int i = 0; i < s.playerCount; ++i) {
            const NetPlayer& p = *s.players[i];
            if (!ListedInSlots(p)) continue;
            payload.players[payload.count++] = {p.id, p.StateByte()};
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        payload.slot1Sequence = s.raceSlot1Sequence;
        payload.raceKind = u8((s.scoringKind & 3) | (s.resultsPending ? NetSlotPayload::kNoPoints : 0));
        // Part k covers the four records from 4 * (k - 4): with 10 records, slot 6 takes records 8
        // and 9 and slot 7 carries an empty list.
        for (int r = 4 * (k - 4); r < 4 * (k - 4) + 4 && r < s.riderRecordCount; ++r) {
            const NetRiderRecord& record = s.records[r];
            NetSlotPayload::Entrant& e = payload.entrants[payload.count++];
            e.owner = record.owner;
            e.entrantByte = u8((record.computer ? NetSlotPayload::kComputerRider : 0) | (record.colour & 0x7F));
            e.look = record.look;
        }
        break;
    case 8:
    case 9:
        for (int r = 0; r < s.riderRecordCount && r < NetMsg::kMaxRiderRecords; ++r)
            payload.perRecord[payload.count++] =
                k == 8 ? u32(s.records[r].sender) : NetRaceRules::PublishedValue(s.records[r]);
        break;
    case 10:
        for (int i = 0; i < s.playerCount; ++i) {
            const NetPlayer& p = *s.players[i];
            if (!ListedInSlots(p)) continue;
            // A machine's id leaves its low two bits clear for the rider's index: machine 0x0104
            // and rider 2 give 0x0106, and the client masks with 0xFFFC to get the machine back.
            for (int r = 0; r < p.riderCount && r < NetMsg::kMaxRiders; ++r)
                payload.numbers[payload.count++] = {u16(p.id | r), u32(p.riders[r].points)};
        }
        break;
    default: break;  // 0, and 3 (the host lists no rider values)
    }
}

void Build(NetSession& s) {
    const bool racing = (Game::flags & Game::kFlagRaceRunning) != 0;
    NetSlotPayload payload;
    for (u8 k = 0; k < NetSession::kSlots; ++k) {
        if (k >= 4 && k <= 9 && s.raceNumber == 0) continue;
        if (k == 10 && racing) continue;
        NetSlotBuffer& slot = s.slots[k];
        // A message that only lost its tail may differ in no byte it writes, so the old length is
        // kept for the test below.
        const u32 before = slot.Length();
        NetWriter& w = slot.writer;
        w.Rewind();
        w.compare = true;
        w.U8(k);
        // The old sequence is written first, because a raised one would itself count as a change
        // in every frame; only a real change patches the new one into bytes 1-4.
        w.U32(u32(s.slotSequence[k]));
        FillPayload(s, k, payload);
        payload.Write(w);
        if (!w.changed && slot.Length() == before) continue;
        ++s.slotSequence[k];
        NetBytes::PutU32(slot.bytes + 1, u32(s.slotSequence[k]));
        for (int i = 0; i < s.playerCount; ++i)
            if (s.players[i] != s.local) s.players[i]->resend[k] = 1;
    }
}

}  // namespace NetSlots
