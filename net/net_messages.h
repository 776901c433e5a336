// The network messages: their type numbers, their fields, and for each a
// writer (head byte and fields into a NetWriter) and a reader (the fields
// after the head byte). A reader returns false when the message's fields
// run past its end or a count is out of range; the datagram that carried it
// is then refused.
#pragma once

#include "core/types.h"
#include "net/net_address.h"
#include "net/net_rider_look.h"

struct NetReader;
struct NetWriter;

namespace NetMsg {
enum : u8 {
    kSlotFirst = 0x00,  // SlotUpdate k = 0x00 + k
    kSlotLast = 0x0A,
    kAck = 0x0C,
    kRiderSetup = 0x0D,
    kJoin = 0x0E,
    kJoinAccepted = 0x0F,
    kPlayerInfo = 0x10,
    kHostInfo = 0x11,
    kPeerInfo = 0x12,
    kHostStatus = 0x13,
    kProgress = 0x14,
    kLeave = 0x15,
    kSessionFull = 0x16,
    kRemoved = 0x17,
    kRemovedOther = 0x18,
    kSessionClosed = 0x19,
    kEndOfData = 0x1A,
    kGameState = 0x1B,
    kSearch = 0x1C,
    kSearchReply = 0x1D,
    kChat = 0x1E,
};
// The head byte: type in bits 0-4 and 7, length coding in bits 5-6.
constexpr u8 kTypeMask = 0x9F;
constexpr u8 kCodingMask = 0x60;
constexpr u8 kCodingOneByte = 0x20;
constexpr u8 kCodingTwoBytes = 0x40;
// A machine leaves, or the host ends this one's membership.
constexpr bool IsLeaveNotice(u8 type) { return type == kLeave || (type >= kSessionFull && type <= kSessionClosed); }

constexpr int kSlotCount = 11;
constexpr int kMaxRiders = 4;         // riders of one machine
constexpr int kMaxRiderRecords = 16;  // riders of a race
}  // namespace NetMsg

// One machine as PlayerInfo, HostInfo and PeerInfo describe it.
struct NetPlayerInfo {
    struct Rider {
        char name[101] = {};  // 100 bytes on the wire, kept terminated
        u32 key[2] = {};
        u8 flag = 0;  // 0 or 1
        u8 colour = 0;
    };
    u16 id = 0;
    u8 riderCount = 0;
    NetAddress address;
    u16 bandwidth = 0;
    Rider riders[NetMsg::kMaxRiders];

    bool Write(NetWriter& writer) const;
    bool Read(NetReader& reader);
};

struct NetSlotUpdate {
    u8 slot = 0;
    u32 sequence = 0;
    const u8* payload = nullptr;  // inside the message read
    u32 payloadLength = 0;
};

struct NetAck {
    u32 applied[NetMsg::kSlotCount] = {};
    u8 unknownCount = 0;
    u16 unknownIds[4] = {};
};

struct NetRiderSetup {
    u32 sequence = 0;
    u8 riderCount = 0;
    RiderLook looks[NetMsg::kMaxRiders];
    i32 values[NetMsg::kMaxRiders] = {};
};

struct NetJoin {
    u32 word = 0;  // non-zero: the host drops the join
    u8 ridersWanted = 0;
    u8 spare = 0;
    NetAddress address;
};

struct NetJoinAccepted {
    u16 id = 0;
    u8 colours[4] = {};
    NetAddress address;
};

struct NetHostInfo {
    u32 raceNumber = 0;
    NetPlayerInfo host;
};

struct NetHostStatus {
    static constexpr u8 kTailSecondsLeft = 255;
    u32 sequenceSum = 0;
    u32 setupSequence = 0;
    bool hasTail = false;
    u8 tailKind = 0;  // laps of the race, or kTailSecondsLeft
    u16 tailValue = 0;
};

struct NetProgress {
    u8 state = 0;
    u8 count = 0;
    u8 keys[NetMsg::kMaxRiderRecords] = {};
    u32 values[NetMsg::kMaxRiderRecords] = {};
};

struct NetGameState {
    static constexpr u32 kBlockSize = 56;
    // The key a rider record carries when its bike replicates no value: no
    // entry of the value table has it, so the receiver applies nothing.
    static constexpr u8 kNoValueKey = 0x3F;
    struct Record {
        u8 head = 0;  // bike index in bits 0-4, flags in bits 6 and 7
        u8 valueKey = kNoValueKey;
        u32 value = 0;
        u8 block[kBlockSize] = {};
    };
    u16 frameWord = 0;
    u8 count = 0;
    Record records[NetMsg::kMaxRiderRecords];
};

struct NetSearchReply {
    u8 zero = 0;  // a reply whose byte is not 0 is ignored
    NetAddress host;
    u8 riders = 0;
    u8 freeSlots = 0;
    char name[51] = {};  // 50 bytes on the wire, kept terminated
    u8 racing = 0;
    u8 optionMean = 0;
    u8 option = 0;
    u16 optionWord = 0;
    u8 options[4] = {};
};

struct NetChat {
    static constexpr int kMaxLines = 8;
    static constexpr u32 kTextCapacity = 240;  // a longer line is cut
    struct Line {
        u32 number = 0;
        char text[kTextCapacity] = {};
    };
    u32 ack = 0;
    u8 count = 0;
    Line lines[kMaxLines];
};

// Writers: the head byte (length coding 0) and the fields. True when it all fit.
// Readers: the fields after the head byte.
namespace NetMessage {
bool WriteEmpty(NetWriter& w, u8 type);  // Leave, SessionFull, ..., EndOfData, Search

bool Write(NetWriter& w, const NetSlotUpdate& m);
bool Read(NetReader& r, u8 slot, NetSlotUpdate& m);
bool Write(NetWriter& w, const NetAck& m);
bool Read(NetReader& r, NetAck& m);
bool Write(NetWriter& w, const NetRiderSetup& m);
bool Read(NetReader& r, NetRiderSetup& m);
bool Write(NetWriter& w, const NetJoin& m);
bool Read(NetReader& r, NetJoin& m);
bool Write(NetWriter& w, const NetJoinAccepted& m);
bool Read(NetReader& r, NetJoinAccepted& m);
// PlayerInfo (0x10) and PeerInfo (0x12) carry the same record.
bool Write(NetWriter& w, u8 type, const NetPlayerInfo& m);
bool Write(NetWriter& w, const NetHostInfo& m);
bool Read(NetReader& r, NetHostInfo& m);
bool Write(NetWriter& w, const NetHostStatus& m);
bool Read(NetReader& r, NetHostStatus& m);
bool Write(NetWriter& w, const NetProgress& m);
bool Read(NetReader& r, NetProgress& m);
bool Write(NetWriter& w, const NetGameState& m);
bool Read(NetReader& r, NetGameState& m);
bool Write(NetWriter& w, const NetSearchReply& m);
bool Read(NetReader& r, NetSearchReply& m);
bool Write(NetWriter& w, const NetChat& m);
bool Read(NetReader& r, NetChat& m);
}  // namespace NetMessage
