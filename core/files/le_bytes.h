// Little-endian values in byte arrays, for the file and record layouts that
// are read and written field by field.
#pragma once

#include <bit>

#include "core/types.h"

namespace LeBytes {

inline u16 LoadU16(const u8* p) { return u16(p[0] | p[1] << 8); }
inline u32 LoadU32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
inline f32 LoadF32(const u8* p) { return std::bit_cast<f32>(LoadU32(p)); }

inline void StoreU16(u8* p, u16 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
}
inline void StoreU32(u8* p, u32 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
    p[2] = u8(v >> 16);
    p[3] = u8(v >> 24);
}
inline void StoreF32(u8* p, f32 v) { StoreU32(p, std::bit_cast<u32>(v)); }

}  // namespace LeBytes
