// The system allocator's policy for the memory levels' arenas.
#pragma once

namespace Plat {

// Asks the C library to keep freed memory in the process instead of handing
// pages back to the kernel at once: a mode switch frees and re-takes the
// mode's arenas (hundreds of 256 KB blocks) every time, and unmapping them
// costs tens of milliseconds. Safe to call more than once.
void RetainFreedMemory();
// Whether RetainFreedMemory has run in this process.
bool FreedMemoryRetained();

}  // namespace Plat
