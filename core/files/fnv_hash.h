// FNV-1a, 64-bit: the hash that ties a save's data file to its header and
// that a recording keeps of its bytes and of each step of its race.
#pragma once

#include <cstddef>

#include "core/types.h"

namespace FnvHash {

constexpr u64 kOffset = 14695981039346656037ull;
constexpr u64 kPrime = 1099511628211ull;

// Goes on from hash over count bytes.
inline u64 Add(u64 hash, const void* bytes, size_t count) {
    const u8* p = static_cast<const u8*>(bytes);
    for (size_t i = 0; i < count; ++i) hash = (hash ^ p[i]) * kPrime;
    return hash;
}

inline u64 Of(const void* bytes, size_t count) { return Add(kOffset, bytes, count); }

}  // namespace FnvHash
