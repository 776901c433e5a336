/*
 * Turns message structs into bytes and back, field by field in a fixed order that each writer
 * shares with its reader. Writers put the head byte first, while readers start after it, because
 * the caller has already used it to choose the reader. Most repeated parts carry no count on the
 * wire: the reader takes entries until the message ends, so nothing may be appended behind them.
 * Overflow and read failure are checked through the flag on the writer or reader, and a struct may
 * be partly filled when its reader returns false, so its contents count only after true.
 */
#include "net/net_messages.h"

#include <cstring>

#include "net/net_bytes.h"

bool NetPlayerInfo::Write(NetWriter& w) const {
    // The clamped count goes both into the count byte and into the loop below, so the two agree
    // even if riderCount is too large.
    const u8 count = riderCount > NetMsg::kMaxRiders ? NetMsg::kMaxRiders : riderCount;
    w.U16(id);
    w.U8(count);
    address.Write(w);
    w.U16(bandwidth);
    for (u8 i = 0; i < count; ++i) {
        const Rider& rider = riders[i];
        w.Text(rider.name, 100);
        w.U32(rider.key[0]);
        w.U32(rider.key[1]);
        w.U8(rider.flag ? 1 : 0);
        w.U8(rider.colour);
    }
    return !w.overflow;
}

bool NetPlayerInfo::Read(NetReader& r) {
    id = r.U16();
    riderCount = r.U8();
    // Checked before the loop, since riders has room for only four and the count comes from the
    // wire.
    if (riderCount > NetMsg::kMaxRiders) return false;
    address.Read(r);
    bandwidth = r.U16();
    for (u8 i = 0; i < riderCount; ++i) {
        Rider& rider = riders[i];
        r.Text(rider.name, 100);
        rider.key[0] = r.U32();
        rider.key[1] = r.U32();
        rider.flag = r.U8() ? 1 : 0;
        rider.colour = r.U8();
    }
    return !r.failed;
}

namespace NetMessage {

bool WriteEmpty(NetWriter& w, u8 type) { return w.U8(type); }

bool Write(NetWriter& w, const NetSlotUpdate& m) {
    // The slot number is part of the head byte: slot 3 is sent as type 0x03. Slots run from 0 to
    // 10, which keeps them below the other message types.
    w.U8(u8(NetMsg::kSlotFirst + m.slot));
    w.U32(m.sequence);
    w.Bytes(m.payload, m.payloadLength);
    return !w.overflow;
}

bool Read(NetReader& r, u8 slot, NetSlotUpdate& m) {
    if (slot >= NetMsg::kSlotCount) return false;
    m.slot = slot;
    m.sequence = r.U32();
    // The payload is not copied. It points into the reader's buffer and is valid only as long as
    // that buffer is unchanged; it covers everything after the sequence number, and the cursor
    // stays at its start.
    m.payload = r.data + r.cursor;
    m.payloadLength = r.Remaining();
    return !r.failed;
}

bool Write(NetWriter& w, const NetAck& m) {
    w.U8(NetMsg::kAck);
    for (u32 sequence : m.applied) w.U32(sequence);
    // The number of ids is not sent, as it follows from the length: after the head byte, 11
    // sequences take 44 bytes, so 48 bytes of fields mean two ids.
    for (u8 i = 0; i < m.unknownCount && i < 4; ++i) w.U16(m.unknownIds[i]);
    return !w.overflow;
}

bool Read(NetReader& r, NetAck& m) {
    for (u32& sequence : m.applied) sequence = r.U32();
    m.unknownCount = 0;
    while (!r.failed && !r.AtEnd()) {
        // Four ids fill the array, so any data left after the fourth refuses the message instead
        // of writing past the end.
        if (m.unknownCount == 4) return false;
        m.unknownIds[m.unknownCount++] = r.U16();
    }
    return !r.failed;
}

bool Write(NetWriter& w, const NetRiderSetup& m) {
    w.U8(NetMsg::kRiderSetup);
    w.U32(m.sequence);
    for (u8 i = 0; i < m.riderCount && i < NetMsg::kMaxRiders; ++i) {
        m.looks[i].Write(w);
        // The cast keeps the bit pattern, so the default -1 travels as 0xFFFFFFFF and comes back
        // as -1 through I32.
        w.U32(u32(m.values[i]));
    }
    return !w.overflow;
}

bool Read(NetReader& r, NetRiderSetup& m) {
    m.sequence = r.U32();
    m.riderCount = 0;
    while (!r.failed && !r.AtEnd()) {
        if (m.riderCount == NetMsg::kMaxRiders) return false;
        m.looks[m.riderCount].Read(r);
        m.values[m.riderCount] = r.I32();
        // Counted only after look and value are read, so both go to the same index.
        ++m.riderCount;
    }
    return !r.failed;
}

bool Write(NetWriter& w, const NetJoin& m) {
    w.U8(NetMsg::kJoin);
    w.U32(m.word);
    w.U8(m.ridersWanted);
    w.U8(m.spare);
    m.address.Write(w);
    return !w.overflow;
}

bool Read(NetReader& r, NetJoin& m) {
    m.word = r.U32();
    m.ridersWanted = r.U8();
    m.spare = r.U8();
    m.address.Read(r);
    return !r.failed;
}

bool Write(NetWriter& w, const NetJoinAccepted& m) {
    w.U8(NetMsg::kJoinAccepted);
    w.U16(m.id);
    w.Bytes(m.colours, 4);
    m.address.Write(w);
    return !w.overflow;
}

bool Read(NetReader& r, NetJoinAccepted& m) {
    m.id = r.U16();
    r.Read(m.colours, 4);
    m.address.Read(r);
    return !r.failed;
}

// The type is a parameter because two messages share this body; the reading side is
// NetPlayerInfo::Read itself, called once the head byte is consumed.
bool Write(NetWriter& w, u8 type, const NetPlayerInfo& m) {
    w.U8(type);
    return m.Write(w);
}

bool Write(NetWriter& w, const NetHostInfo& m) {
    w.U8(NetMsg::kHostInfo);
    w.U32(m.raceNumber);
    return m.host.Write(w);
}

bool Read(NetReader& r, NetHostInfo& m) {
    m.raceNumber = r.U32();
    return m.host.Read(r) && !r.failed;
}

bool Write(NetWriter& w, const NetHostStatus& m) {
    w.U8(NetMsg::kHostStatus);
    w.U32(m.sequenceSum);
    w.U32(m.setupSequence);
    // The tail is optional and no flag for it is sent: its three bytes are either there or not,
    // and the reader sets hasTail from whether anything follows the two sequence words.
    if (m.hasTail) {
        w.U8(m.tailKind);
        w.U16(m.tailValue);
    }
    return !w.overflow;
}

bool Read(NetReader& r, NetHostStatus& m) {
    m.sequenceSum = r.U32();
    m.setupSequence = r.U32();
    m.hasTail = !r.failed && !r.AtEnd();
    if (m.hasTail) {
        m.tailKind = r.U8();
        m.tailValue = r.U16();
    }
    return !r.failed;
}

bool Write(NetWriter& w, const NetProgress& m) {
    w.U8(NetMsg::kProgress);
    w.U8(m.state);
    for (u8 i = 0; i < m.count && i < NetMsg::kMaxRiderRecords; ++i) w.Compact(m.keys[i], m.values[i]);
    return !w.overflow;
}

bool Read(NetReader& r, NetProgress& m) {
    m.state = r.U8();
    m.count = 0;
    while (!r.failed && !r.AtEnd()) {
        if (m.count == NetMsg::kMaxRiderRecords) return false;
        // Compact yields key and value together: the value is returned and the key stored through
        // the pointer, both at the index that is counted up afterwards.
        m.values[m.count] = r.Compact(&m.keys[m.count]);
        ++m.count;
    }
    return !r.failed;
}

bool Write(NetWriter& w, const NetGameState& m) {
    w.U8(NetMsg::kGameState);
    w.U16(m.frameWord);
    for (u8 i = 0; i < m.count && i < NetMsg::kMaxRiderRecords; ++i) {
        const NetGameState::Record& record = m.records[i];
        w.U8(record.head);
        w.Compact(record.valueKey, record.value);
        w.Bytes(record.block, NetGameState::kBlockSize);
    }
    return !w.overflow;
}

bool Read(NetReader& r, NetGameState& m) {
    m.frameWord = r.U16();
    m.count = 0;
    while (!r.failed && !r.AtEnd()) {
        if (m.count == NetMsg::kMaxRiderRecords) return false;
        // The record is counted before it is read, so after a failure count can include an
        // incomplete one.
        NetGameState::Record& record = m.records[m.count++];
        record.head = r.U8();
        record.value = r.Compact(&record.valueKey);
        r.Read(record.block, NetGameState::kBlockSize);
    }
    return !r.failed;
}

bool Write(NetWriter& w, const NetSearchReply& m) {
    w.U8(NetMsg::kSearchReply);
    w.U8(m.zero);
    m.host.Write(w);
    w.U8(m.riders);
    w.U8(m.freeSlots);
    w.Text(m.name, 50);
    w.U8(m.racing);
    w.U8(m.optionMean);
    w.U8(m.option);
    w.U16(m.optionWord);
    w.Bytes(m.options, 4);
    return !w.overflow;
}

bool Read(NetReader& r, NetSearchReply& m) {
    // Only read here, not judged; ignoring a reply with a non-zero byte is left to the caller.
    m.zero = r.U8();
    m.host.Read(r);
    m.riders = r.U8();
    m.freeSlots = r.U8();
    r.Text(m.name, 50);
    m.racing = r.U8();
    m.optionMean = r.U8();
    m.option = r.U8();
    m.optionWord = r.U16();
    r.Read(m.options, 4);
    return !r.failed;
}

bool Write(NetWriter& w, const NetChat& m) {
    w.U8(NetMsg::kChat);
    w.U32(m.ack);
    for (u8 i = 0; i < m.count && i < NetChat::kMaxLines; ++i) {
        w.U32(m.lines[i].number);
        u32 length = 0;
        while (length < NetChat::kTextCapacity - 1 && m.lines[i].text[length]) ++length;
        // The scan above stops at the first zero or after 239 characters, and the terminator is
        // written separately. A line "hi" thus takes 4 + 2 + 1 = 7 bytes.
        w.Bytes(m.lines[i].text, length);
        w.U8(0);
    }
    return !w.overflow;
}

// Each line's text runs to its terminating zero, which must lie inside the
// message; a text longer than the line buffer is cut to it.
bool Read(NetReader& r, NetChat& m) {
    m.ack = r.U32();
    m.count = 0;
    while (!r.failed && !r.AtEnd()) {
        if (m.count == NetChat::kMaxLines) return false;
        NetChat::Line& line = m.lines[m.count++];
        line.number = r.U32();
        const u8* text = r.data + r.cursor;
        // The search is limited to the bytes left in the message, so a text without a terminator
        // is refused rather than read beyond the end.
        const u8* zero = static_cast<const u8*>(std::memchr(text, 0, r.Remaining()));
        if (r.failed || !zero) return false;
        const u32 length = u32(zero - text);
        const u32 kept = length < NetChat::kTextCapacity - 1 ? length : NetChat::kTextCapacity - 1;
        std::memcpy(line.text, text, kept);
        line.text[kept] = 0;
        // Skips the full sent text and its zero, not just what was kept. For 300 characters, 239
        // are stored and 301 bytes skipped, which puts the cursor on the next line's number.
        r.Skip(length + 1);
    }
    return !r.failed;
}

}  // namespace NetMessage
