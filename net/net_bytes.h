// The byte reader and the two byte writers that network messages are built
// and taken apart with. Integers inside messages are little-endian, written
// and read byte by byte; IPv4 addresses are four bytes in network order.
//
// The reader never reads past its end: a read that would sets its failed flag
// and gives zeros, so a parser reads its fields and checks the flag once.
#pragma once

#include "core/files/le_bytes.h"
#include "core/types.h"

struct NetReader {
    const u8* data = nullptr;
    u32 length = 0;
    u32 cursor = 0;
    bool failed = false;
    // The datagram's source (public IPv4 in network order, port, sender id).
    u32 sourceIp = 0;
    u16 sourcePort = 0;
    u16 senderId = 0;

    NetReader() = default;
    NetReader(const u8* bytes, u32 size, u32 start = 0) : data(bytes), length(size), cursor(start) {}

    u32 Remaining() const { return cursor < length ? length - cursor : 0; }
    bool AtEnd() const { return cursor >= length; }
    // Copies n bytes; past the end: zeros, the flag set, the cursor at the end.
    bool Read(void* destination, u32 n);
    bool Skip(u32 n);
    u8 U8();
    u16 U16();
    u32 U32();
    i32 I32() { return i32(U32()); }
    // A compact value: head byte key | (n - 1) << 6, then n bytes.
    u32 Compact(u8* key);
    // A fixed-size text field of n bytes into a buffer of n + 1, always
    // terminated, whatever the bytes hold.
    bool Text(char* destination, u32 n);
};

struct NetWriter {
    u8* buffer = nullptr;
    u32 used = 0;
    u32 capacity = 0;
    u32 cursor = 0;
    bool changed = false;   // WriteIfChanged met a byte that differed
    bool overflow = false;  // a write did not fit and was not made

    NetWriter() = default;
    NetWriter(u8* bytes, u32 size) : buffer(bytes), capacity(size) {}

    // Starts again at the beginning: nothing used, flags cleared; the bytes
    // stay, for WriteIfChanged to compare against.
    void Rewind();
    // Copies n bytes at the cursor and raises used to the cursor.
    bool Write(const void* source, u32 n);
    // The same, and sets changed when a byte differs from the one there.
    bool WriteIfChanged(const void* source, u32 n);

    // Little-endian integers and zero-filled text fields through Write, or
    // through WriteIfChanged when the writer's compare flag is on.
    bool compare = false;
    bool U8(u8 v);
    bool U16(u16 v);
    bool U32(u32 v);
    bool Bytes(const void* source, u32 n) { return compare ? WriteIfChanged(source, n) : Write(source, n); }
    // A text of at most n bytes in a field of n, zero-padded.
    bool Text(const char* text, u32 n);
    bool Compact(u8 key, u32 value);
};

namespace NetBytes {
inline void PutU16(u8* p, u16 v) { LeBytes::StoreU16(p, v); }
inline void PutU32(u8* p, u32 v) { LeBytes::StoreU32(p, v); }
inline u16 GetU16(const u8* p) { return LeBytes::LoadU16(p); }
inline u32 GetU32(const u8* p) { return LeBytes::LoadU32(p); }
// How many value bytes a compact value takes (1 to 4).
inline u32 CompactSize(u32 value) { return value < 0x100u ? 1 : value < 0x10000u ? 2 : value < 0x1000000u ? 3 : 4; }
}  // namespace NetBytes
