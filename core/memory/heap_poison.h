// The levels' marking of memory they have not handed out, and the debug
// fill, shared by the heap's files.
#pragma once

#include <cstring>

#include "core/types.h"

#if defined(VELKOR_HEAP_POISON)
#include <sanitizer/asan_interface.h>
#endif

// Fuzz builds (VELKOR_HEAP_POISON, with AddressSanitizer) mark every byte the
// heap has not handed out, so that a reader that runs past its block is
// caught as one that runs past a block of malloc. Free blocks keep their
// first 16 bytes (the list's links) readable, and so do the headers of
// blocks waiting for reuse.
inline void HeapPoison(const void* p, size_t bytes) {
#if defined(VELKOR_HEAP_POISON)
    if (bytes) ASAN_POISON_MEMORY_REGION(p, bytes);
#else
    (void)p, (void)bytes;
#endif
}
inline void HeapUnpoison(const void* p, size_t bytes) {
#if defined(VELKOR_HEAP_POISON)
    if (bytes) ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
    (void)p, (void)bytes;
#endif
}

// The debug fill: the 32-bit pattern over whole words.
inline void HeapFillPattern(void* p, size_t bytes, u32 pattern) {
    u8* out = static_cast<u8*>(p);
    for (size_t i = 0; i + 4 <= bytes; i += 4) std::memcpy(out + i, &pattern, 4);
}
