// What each of the eleven session slots carries after its sequence number:
//   0      nothing
//   1      the first 136 bytes of the session's race settings
//   2      the player list: per machine, u16 player id and u8 state byte
//   3, 10  {u16 rider id, u32 value} pairs (rider values; points totals)
//   4-7    entrant-list part k - 4: u32 race number, u32 slot-1 sequence,
//          u8 race kind (bits 0-1 the race's scoring kind, bit 7 set when
//          its results give no points: a qualifying round), then up to four
//          {u16 owner rider id, u8 entrant byte, RiderLook}
//   8      u32 race number, then a u16 sender rider id per rider record
//   9      u32 race number, then a u32 confirmed progress per rider record
#pragma once

#include "core/types.h"
#include "net/net_messages.h"

struct NetSlotPayload {
    static constexpr u32 kRaceSettingsSize = 136;
    static constexpr int kMaxPlayers = 23;
    static constexpr int kMaxNumbers = kMaxPlayers * NetMsg::kMaxRiders;
    static constexpr u8 kComputerRider = 0x80;  // entrant byte: bit 7, colour in bits 0-6
    static constexpr u8 kNoPoints = 0x80;       // race kind: bit 7, scoring kind in bits 0-1
    // An entrant-list part's message: head, sequence, race number, slot-1
    // sequence and race kind.
    static constexpr u32 kEntrantHead = 14;

    struct PlayerEntry {
        u16 id = 0;
        u8 stateByte = 0;  // state in bits 0-3, ready flags of riders 0-3 in bits 4-7
    };
    struct RiderNumber {
        u16 riderId = 0;
        u32 value = 0;
    };
    struct Entrant {
        u16 owner = 0;
        u8 entrantByte = 0;
        RiderLook look;
    };

    u8 slot = 0;
    u8 raceSettings[kRaceSettingsSize] = {};  // slot 1
    u8 count = 0;                             // entries of the slot's list
    PlayerEntry players[kMaxPlayers];         // slot 2
    RiderNumber numbers[kMaxNumbers];         // slots 3 and 10
    u32 raceNumber = 0;                       // slots 4-9
    u32 slot1Sequence = 0;                    // slots 4-7
    // Our own byte (the entrant list's layout has none): the race's scoring
    // kind and its no-points bit, so that a client scores a qualifying
    // round as the host does. Kept on purpose; only this game's machines
    // read the list.
    u8 raceKind = 0;                          // slots 4-7
    Entrant entrants[4];                      // slots 4-7
    u32 perRecord[NetMsg::kMaxRiderRecords] = {};  // slot 8 (u16 each) and slot 9

    // The payload for this slot (through WriteIfChanged when the writer compares).
    bool Write(NetWriter& writer) const;
    // The payload of slot k; false when a field runs past the end or a list
    // is longer than its slot allows.
    bool Read(NetReader& reader, u8 k);
};
