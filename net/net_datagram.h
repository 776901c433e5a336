// The datagram (`NetPacket`): a two-byte header, messages back to back, and
// the stack of message lengths at its end.
//
// A message's head byte says how its length is known: 0x20, one byte taken
// from the end of the datagram; 0x40, two bytes (low byte first in datagram
// order); 0x00 (or 0x60), it runs to the end of the message area. Lengths
// count the head byte. The first message with a length has the last byte(s)
// of the datagram, the next the byte(s) before them, and so on: a reader takes
// lengths from the end backwards, shrinking the message area as it goes.
//
// On the wire bytes 0-1 hold the sender's player id (big-endian); while a
// datagram is built or parsed they hold its length minus 2 (little-endian).
// The socket layer swaps one for the other.
#pragma once

#include "core/types.h"
#include "net/net_bytes.h"

// One player's outgoing datagram.
struct NetOutgoing {
    static constexpr u32 kCapacity = 1304;
    static constexpr int kMaxLengths = 8;  // so at most 9 messages a datagram

    enum class Fit { Fits, FlushFirst, TooLong };

    u8 bytes[kCapacity] = {};
    u32 used = 0;
    u32 lastStart = 0;
    u16 lengths[kMaxLengths] = {};
    int stacked = 0;

    bool HasData() const { return used > 0; }
    // Whether a message of m bytes fits now, after a flush, or never.
    Fit Check(u32 m) const;
    // Appends a message that fits: the previous one gets its length coding
    // and its length is pushed; the new one keeps coding 0.
    void Append(const u8* message, u32 m);
    // Writes the length stack and the header; the datagram's length.
    u32 Finish();
    void Clear();
};

namespace NetDatagram {
// A datagram holding the single message given; its length (0 when it does
// not fit the buffer).
u32 Single(u8* out, u32 capacity, const u8* message, u32 m);
}  // namespace NetDatagram

// Walks the messages of a received datagram whose bytes 0-1 hold its length
// minus 2.
struct NetMessageWalk {
    const u8* data = nullptr;
    u32 pos = 2;
    u32 end = 0;
    bool malformed = false;
    u32 sourceIp = 0;
    u16 sourcePort = 0;
    u16 senderId = 0;

    // False (and malformed) when the header's length passes the bytes there are.
    bool Begin(const NetReader& datagram);
    // The next message as a reader with its cursor past the head byte, and
    // its type. False at the end, or when a length runs outside the message
    // area (malformed).
    bool Next(NetReader& message, u8& type);
};
