/*
 * Copies, fills and compares raw bytes. The wrappers over the C library skip the call when n is 0,
 * so a null pointer may come with an empty range.
 */
#include "core/memory/mem_ops.h"

#include <cstdint>
#include <cstring>

namespace Mem {

void Copy(void* dst, const void* src, size_t n) {
    if (n) std::memcpy(dst, src, n);
}

void Move(void* dst, const void* src, size_t n) {
    if (n) std::memmove(dst, src, n);
}

void Set(void* dst, u8 byte, size_t n) {
    if (n) std::memset(dst, byte, n);
}

void Fill32(void* dst, u32 pattern, size_t n) {
    auto* p = static_cast<u8*>(dst);
    const auto phase = static_cast<u32>(reinterpret_cast<std::uintptr_t>(p) & 3);
    // With pattern 0xAABBCCDD and an address 2 past a word boundary, phase is 2 and the bytes run
    // BB, AA, DD, CC.
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<u8>(pattern >> (8 * ((phase + i) & 3)));
}

int Compare(const void* a, const void* b, size_t n) {
    const auto* pa = static_cast<const u8*>(a);
    const auto* pb = static_cast<const u8*>(b);
    for (size_t i = 0; i < n; ++i)
        if (pa[i] != pb[i]) return static_cast<int>(pa[i]) - static_cast<int>(pb[i]);
    return 0;
}

}  // namespace Mem
