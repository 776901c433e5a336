#include "platform/system_memory.h"

#include <atomic>

#if defined(__GLIBC__) || defined(__linux__)
#include <malloc.h>
#endif

namespace Plat {

namespace {
std::atomic<bool> g_retained{false};
}  // namespace

void RetainFreedMemory() {
    if (g_retained.exchange(true)) return;
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    // Blocks below 32 MB come from the heap, and its top is never trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 0x7FFFFFFF);
#endif
}

bool FreedMemoryRetained() { return g_retained.load(); }

}  // namespace Plat
