// Raw memory routines.
#pragma once

#include "core/types.h"

namespace Mem {

// Copies n bytes between ranges that do not overlap.
void Copy(void* dst, const void* src, size_t n);
// Copies n bytes; the ranges may overlap.
void Move(void* dst, const void* src, size_t n);
// Sets n bytes to byte.
void Set(void* dst, u8 byte, size_t n);
// Fills n bytes with the 32-bit pattern laid out as little-endian words at
// 4-byte aligned addresses: the byte at address a is byte (a mod 4) of the
// pattern, so unaligned ends keep the pattern's phase.
void Fill32(void* dst, u32 pattern, size_t n);
// The difference of the first differing bytes (as unsigned), 0 when equal.
int Compare(const void* a, const void* b, size_t n);

}  // namespace Mem
