/*
 * Packs and unpacks the payload of a replicated slot, with the slot number choosing the layout.
 * Entry lists carry no count: Write stops at the smaller of count and the list's limit, and Read
 * goes on until the message ends, so a list has to come last in its payload. Both sides must keep
 * the same field order and widths.
 */
#include "net/net_slot_payload.h"

#include "net/net_bytes.h"

bool NetSlotPayload::Write(NetWriter& w) const {
    switch (slot) {
    case 1: w.Bytes(raceSettings, kRaceSettingsSize); break;
    case 2:
        for (u8 i = 0; i < count && i < kMaxPlayers; ++i) {
            w.U16(players[i].id);
            w.U8(players[i].stateByte);
        }
        break;
    case 3:
    case 10:
        for (u8 i = 0; i < count && i < kMaxNumbers; ++i) {
            w.U16(numbers[i].riderId);
            w.U32(numbers[i].value);
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        w.U32(raceNumber);
        w.U32(slot1Sequence);
        w.U8(raceKind);
        for (u8 i = 0; i < count && i < 4; ++i) {
            w.U16(entrants[i].owner);
            w.U8(entrants[i].entrantByte);
            entrants[i].look.Write(w);
        }
        break;
    case 8:
    case 9:
        w.U32(raceNumber);
        for (u8 i = 0; i < count && i < NetMsg::kMaxRiderRecords; ++i) {
            // Slot 8 values travel in 16 bits and slot 9 values in 32, and Read picks the width by
            // the same test.
            if (slot == 8)
                w.U16(u16(perRecord[i]));
            else
                w.U32(perRecord[i]);
        }
        break;
    default: break;
    }
    return !w.overflow;
}

// Fills the object as it goes, so after a false result the slot, count and some entries may
// already have changed.
bool NetSlotPayload::Read(NetReader& r, u8 k) {
    slot = k;
    count = 0;
    switch (k) {
    case 0: return true;
    case 1: return r.Read(raceSettings, kRaceSettingsSize);
    case 2:
        while (!r.failed && !r.AtEnd()) {
            // Checked before each entry is read, so exactly kMaxPlayers entries pass and one more
            // refuses the message instead of running past the array.
            if (count == kMaxPlayers) return false;
            players[count].id = r.U16();
            players[count].stateByte = r.U8();
            ++count;
        }
        return !r.failed;
    case 3:
    case 10:
        // Each entry takes six bytes, so 12 bytes of payload give a count of 2.
        while (!r.failed && !r.AtEnd()) {
            if (count == kMaxNumbers) return false;
            numbers[count].riderId = r.U16();
            numbers[count].value = r.U32();
            ++count;
        }
        return !r.failed;
    case 4:
    case 5:
    case 6:
    case 7:
        raceNumber = r.U32();
        slot1Sequence = r.U32();
        raceKind = r.U8();
        while (!r.failed && !r.AtEnd()) {
            // Each of slots 4 to 7 holds up to four entrants, hence 16 over the four parts.
            if (count == 4) return false;
            entrants[count].owner = r.U16();
            entrants[count].entrantByte = r.U8();
            entrants[count].look.Read(r);
            ++count;
        }
        return !r.failed;
    case 8:
    case 9:
        raceNumber = r.U32();
        while (!r.failed && !r.AtEnd()) {
            if (count == NetMsg::kMaxRiderRecords) return false;
            perRecord[count++] = k == 8 ? r.U16() : r.U32();
        }
        return !r.failed;
    default: return false;
    }
}
