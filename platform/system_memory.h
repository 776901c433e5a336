// The system allocator's policy for the memory levels' arenas.
#pragma once

#include <cstddef>

namespace Plat {

// Asks the C library to keep freed memory in the process instead of handing
// pages back to the kernel at once: a mode switch frees and re-takes the
// mode's arenas (hundreds of 256 KB blocks) every time, and unmapping them
// costs tens of milliseconds. On Linux it also takes the heap's next
// stretch (88 MB of address space, backed only when touched) in huge pages,
// so that blocks fault in 2 MB at a time. Safe to call more than once.
void RetainFreedMemory();
// Whether RetainFreedMemory has run in this process.
bool FreedMemoryRetained();

// Zeroed pages straight from the system, outside the C library's heap (so
// taking them changes nothing about where later heap blocks land); at least
// 64-byte aligned. A page is only backed by memory once it is touched, so a
// large range may be taken for a structure that grows into it. Null when
// the system refuses.
void* MapPages(size_t bytes);
// Gives back pages from MapPages with the same byte count.
void UnmapPages(void* pages, size_t bytes);

}  // namespace Plat
