// Little-endian fields at fixed offsets of a saved record's bytes, and the
// fixed-size zero-ended strings the records hold. The career records are
// written and read one field at a time through these, never by laying a
// structure over the bytes.
#pragma once

#include <cstring>

#include "core/files/le_bytes.h"
#include "core/text/str.h"
#include "core/types.h"

namespace RecordBytes {

inline void PutU8(u8* bytes, size_t offset, u8 v) { bytes[offset] = v; }
inline void PutU16(u8* bytes, size_t offset, u16 v) { LeBytes::StoreU16(bytes + offset, v); }
inline void PutU32(u8* bytes, size_t offset, u32 v) { LeBytes::StoreU32(bytes + offset, v); }
inline void PutI32(u8* bytes, size_t offset, i32 v) { PutU32(bytes, offset, u32(v)); }
inline void PutChars(u8* bytes, size_t offset, const char* field, size_t size) {
    std::memcpy(bytes + offset, field, size);
}

inline u8 GetU8(const u8* bytes, size_t offset) { return bytes[offset]; }
inline u16 GetU16(const u8* bytes, size_t offset) { return LeBytes::LoadU16(bytes + offset); }
inline u32 GetU32(const u8* bytes, size_t offset) { return LeBytes::LoadU32(bytes + offset); }
inline i32 GetI32(const u8* bytes, size_t offset) { return i32(GetU32(bytes, offset)); }
inline void GetChars(const u8* bytes, size_t offset, char* field, size_t size) {
    std::memcpy(field, bytes + offset, size);
}

// Sets a fixed field to text: whole code points while they fit before the
// terminator, and zeros after it, so nothing of an earlier value stays.
template <size_t N>
void SetText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (text) Str::CopyN(field, text, N);
}

// True when the field holds its terminator.
template <size_t N>
bool IsTerminated(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

// True when the field and the text agree in the field's N bytes (a text
// longer than the field never does).
template <size_t N>
bool SameText(const char (&field)[N], const char* text) {
    return text && std::strncmp(field, text, N) == 0;
}

}  // namespace RecordBytes
