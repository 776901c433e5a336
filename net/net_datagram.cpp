/*
 * Packs several messages into one datagram and takes a received one apart again. Append keeps
 * message lengths in a side array, and Finish writes them behind the messages in reverse, so that
 * the walk, which takes lengths from the end, meets them in message order. The order of calls is
 * Check before each Append, then Finish once, then Clear before the buffer is filled again, since
 * Finish leaves the length bytes counted in used.
 */
#include "net/net_datagram.h"

#include <cstring>

#include "net/net_messages.h"

NetOutgoing::Fit NetOutgoing::Check(u32 m) const {
    // The 2 is the header, so 1302 bytes is the longest message an empty datagram takes.
    if (m == 0 || m + 2 > kCapacity) return Fit::TooLong;
    // Room for the message, the header, the lengths already stacked and the
    // one this message makes the previous message push.
    if (2u * u32(stacked) + 2 + used + m > kCapacity || stacked >= kMaxLengths) return Fit::FlushFirst;
    return Fit::Fits;
}

void NetOutgoing::Append(const u8* message, u32 m) {
    if (used > 0) {
        // The previous message ends where the new one starts: a first message of 10 bytes leaves
        // used at 12, and 12 - 2 gives 10, which fits the one-byte coding.
        const u32 previous = used - lastStart;
        bytes[lastStart] = u8((bytes[lastStart] & ~NetMsg::kCodingMask) |
                              (previous < 256 ? NetMsg::kCodingOneByte : NetMsg::kCodingTwoBytes));
        lengths[stacked++] = u16(previous);
    } else {
        used = 2;
    }
    lastStart = used;
    std::memcpy(bytes + used, message, m);
    // The newest message runs to the end until another follows it.
    bytes[used] = u8(bytes[used] & ~NetMsg::kCodingMask);
    used += m;
}

u32 NetOutgoing::Finish() {
    // With lengths 10 and 300 stacked, the tail becomes 2C 01 0A: the reader takes 0A for the
    // first message, then 2C 01 for the second.
    for (int i = stacked - 1; i >= 0; --i) {
        const u16 length = lengths[i];
        if (length < 256) {
            bytes[used++] = u8(length);
        } else {
            bytes[used++] = u8(length);
            bytes[used++] = u8(length >> 8);
        }
    }
    stacked = 0;
    NetBytes::PutU16(bytes, u16(used >= 2 ? used - 2 : 0));
    return used;
}

void NetOutgoing::Clear() {
    used = 0;
    lastStart = 0;
    stacked = 0;
}

u32 NetDatagram::Single(u8* out, u32 capacity, const u8* message, u32 m) {
    if (m == 0 || m + 2 > capacity) return 0;
    NetBytes::PutU16(out, u16(m));
    std::memcpy(out + 2, message, m);
    out[2] = u8(out[2] & ~NetMsg::kCodingMask);
    return m + 2;
}

bool NetMessageWalk::Begin(const NetReader& datagram) {
    data = datagram.data;
    sourceIp = datagram.sourceIp;
    sourcePort = datagram.sourcePort;
    senderId = datagram.senderId;
    pos = 2;
    malformed = datagram.length < 2;
    if (malformed) return false;
    end = u32(NetBytes::GetU16(data)) + 2;
    // Bytes behind the stated length are tolerated and left unread.
    malformed = end > datagram.length;
    return !malformed;
}

bool NetMessageWalk::Next(NetReader& message, u8& type) {
    if (malformed || pos >= end) return false;
    const u8 head = data[pos];
    u32 length;
    switch (head & NetMsg::kCodingMask) {
    case NetMsg::kCodingOneByte:
        if (end < pos + 2) {
            malformed = true;
            return false;
        }
        length = data[end - 1];
        end -= 1;
        break;
    case NetMsg::kCodingTwoBytes:
        if (end < pos + 3) {
            malformed = true;
            return false;
        }
        length = u32(data[end - 2]) | u32(data[end - 1]) << 8;
        end -= 2;
        break;
    default: length = end - pos; break;
    }
    // A zero length would leave pos where it is, and the walk would not advance.
    if (length == 0 || length > end - pos) {
        malformed = true;
        return false;
    }
    message = NetReader(data + pos, length, 1);
    message.sourceIp = sourceIp;
    message.sourcePort = sourcePort;
    message.senderId = senderId;
    type = head & NetMsg::kTypeMask;
    pos += length;
    return true;
}
