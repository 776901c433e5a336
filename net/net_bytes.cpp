/*
 * Moves bounded runs of bytes in and out of message buffers; the integer, text and compact forms
 * are all built on the block reads and writes. Failure is sticky on both sides: the reader's
 * failed flag stays set once raised, and the writer's overflow flag lasts until Rewind. Callers
 * can therefore handle a run of fields and check once.
 */
#include "net/net_bytes.h"

#include <cstring>

bool NetReader::Read(void* destination, u32 n) {
    if (n > Remaining()) {
        std::memset(destination, 0, n);
        // Moving to the end makes later non-empty reads fail too, so a parser cannot pick up again
        // in the middle of a field.
        cursor = length;
        failed = true;
        return false;
    }
    if (n) std::memcpy(destination, data + cursor, n);
    cursor += n;
    return true;
}

bool NetReader::Skip(u32 n) {
    if (n > Remaining()) {
        cursor = length;
        failed = true;
        return false;
    }
    cursor += n;
    return true;
}

u8 NetReader::U8() {
    u8 v = 0;
    Read(&v, 1);
    return v;
}

u16 NetReader::U16() {
    u8 b[2];
    Read(b, 2);
    return NetBytes::GetU16(b);
}

u32 NetReader::U32() {
    u8 b[4];
    Read(b, 4);
    return NetBytes::GetU32(b);
}

// Head 0x45 means key 5 and two value bytes; 34 12 (hex) then gives 0x1234. The zeroed array
// supplies the high bytes that were not sent.
u32 NetReader::Compact(u8* key) {
    const u8 head = U8();
    if (key) *key = head & 0x3F;
    const u32 n = u32(head >> 6) + 1;
    u8 b[4] = {};
    Read(b, n);
    return NetBytes::GetU32(b);
}

bool NetReader::Text(char* destination, u32 n) {
    const bool ok = Read(destination, n);
    destination[n] = 0;
    return ok;
}

void NetWriter::Rewind() {
    used = 0;
    cursor = 0;
    changed = false;
    overflow = false;
}

bool NetWriter::Write(const void* source, u32 n) {
    // n is tested first so that capacity - n cannot wrap below zero; adding n to the cursor
    // instead could overflow.
    if (n > capacity || cursor > capacity - n) {
        overflow = true;
        return false;
    }
    if (n) std::memcpy(buffer + cursor, source, n);
    cursor += n;
    // used is a high-water mark: rewriting an earlier part of the buffer does not shorten the
    // message.
    if (used < cursor) used = cursor;
    return true;
}

bool NetWriter::WriteIfChanged(const void* source, u32 n) {
    if (n > capacity || cursor > capacity - n) {
        overflow = true;
        return false;
    }
    // Only differing bytes are copied, but the cursor advances either way, so unchanged fields
    // keep their place.
    if (n && std::memcmp(buffer + cursor, source, n) != 0) {
        changed = true;
        std::memcpy(buffer + cursor, source, n);
    }
    cursor += n;
    if (used < cursor) used = cursor;
    return true;
}

bool NetWriter::U8(u8 v) { return Bytes(&v, 1); }

bool NetWriter::U16(u16 v) {
    u8 b[2];
    NetBytes::PutU16(b, v);
    return Bytes(b, 2);
}

bool NetWriter::U32(u32 v) {
    u8 b[4];
    NetBytes::PutU32(b, v);
    return Bytes(b, 4);
}

bool NetWriter::Text(const char* text, u32 n) {
    u8 field[256];
    if (n > sizeof field) return false;
    std::memset(field, 0, n);
    // Stops at the terminator, and a null text gives all zeros. A text that fills the field is
    // stored without a terminator, which the reader's Text adds back.
    for (u32 i = 0; i < n && text && text[i]; ++i) field[i] = u8(text[i]);
    return Bytes(field, n);
}

bool NetWriter::Compact(u8 key, u32 value) {
    const u32 n = NetBytes::CompactSize(value);
    u8 b[5];
    // The top two bits hold the byte count less one: key 5 with 0x1234 gives head 0x45.
    b[0] = u8((key & 0x3F) | (n - 1) << 6);
    NetBytes::PutU32(b + 1, value);
    // Little-endian order puts the unneeded zero bytes last, so a shorter write simply drops them.
    return Bytes(b, 1 + n);
}
