#include "platform/system_memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__) || defined(__linux__)
#include <malloc.h>
#endif
#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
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
#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(M_TOP_PAD)
    // The heap's next stretch is taken at once and asked for in huge pages:
    // the start-up's blocks (the rasteriser's, the textures' copies, the
    // memory levels') then fault in a huge page at a time, not 4 KB ones.
    constexpr size_t kStretch = 24u << 20, kPad = 64u << 20, kHuge = 2u << 20;
    mallopt(M_TOP_PAD, int(kPad));
    const uintptr_t before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* block = std::malloc(kStretch);
    // The block is only there to move the heap's top: kept from being elided.
    asm volatile("" : : "r"(block) : "memory");
    const uintptr_t after = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(block);
    mallopt(M_TOP_PAD, 128 << 10);
    const uintptr_t from = (before + kHuge - 1) & ~uintptr_t(kHuge - 1), to = after & ~uintptr_t(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

bool FreedMemoryRetained() { return g_retained.load(); }

void* MapPages(size_t bytes) {
    if (bytes == 0) return nullptr;
#if defined(__unix__)
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
#else
    const size_t rounded = (bytes + 63) & ~size_t{63};
    void* pages = std::aligned_alloc(64, rounded);
    if (pages) std::memset(pages, 0, rounded);
    return pages;
#endif
}

void UnmapPages(void* pages, size_t bytes) {
    if (!pages) return;
#if defined(__unix__)
    munmap(pages, bytes);
#else
    (void)bytes;
    std::free(pages);
#endif
}

}  // namespace Plat
