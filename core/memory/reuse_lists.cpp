// Alloc and Free for Mem::Alloc and Mem::Free, the game's path: the level's
// lists of freed small blocks in front of the first fit.
//
// A block given back through Mem::Free waits, header and all, for the next
// request of its size instead of being merged into the free list, and such
// a request takes it without searching the list: the newest block of the
// size, else the newest one 16 bytes larger (which first fit hands out whole
// too), else the first fit. Before the level grows, before a level is
// pushed on it, before an arena is removed and whenever its statistics are
// read, the level puts every waiting block back into its free list, merged
// as Heap::Free would have merged it: it never takes memory from the system
// while blocks wait, and LargestFree counts every free byte.
//
// A waiting block keeps its size and level id; its link lives in the last 8
// bytes of the header, so the debug fill and the fuzz builds' poisoning
// cover all of the caller's bytes.
#include <cstring>

#include "core/memory/heap.h"
#include "core/memory/heap_poison.h"

namespace {

u8* ReuseBytes(void* p) { return static_cast<u8*>(p); }

Heap::BlockHeader* NextWaiting(const Heap::BlockHeader* block) {
    Heap::BlockHeader* next;
    std::memcpy(&next, block->untouched, sizeof next);
    return next;
}

void SetNextWaiting(Heap::BlockHeader* block, Heap::BlockHeader* next) {
    std::memcpy(block->untouched, &next, sizeof next);
}

}  // namespace

void* Heap::AllocReusing(size_t size) {
    if (reuse_.waiting != 0 && size <= ReuseLists::kLargestBlock - kHeaderSize) {
        // The list of blocks of (size rounded up to 16) + 16 bytes.
        const size_t list = (size + 15) >> 4;
        BlockHeader** head = &reuse_.head[list];
        if (!*head && list + 1 < ReuseLists::kCount) ++head;
        if (BlockHeader* block = *head) {
            *head = NextWaiting(block);
            --reuse_.waiting;
            void* user = ReuseBytes(block) + kHeaderSize;
            HeapUnpoison(user, size);
            if (Mem::debugFill) {
                const size_t bytes = block->size - kHeaderSize;
                HeapUnpoison(user, bytes);
                HeapFillPattern(user, bytes, 0xDEADBEEFu);
                HeapPoison(ReuseBytes(user) + size, bytes - size);
            }
            return user;
        }
    }
    return Alloc(size);
}

void Heap::FreeForReuse(void* block) {
    if (!block) return;
    const u32 size = BlockSize(block);
    if (size > ReuseLists::kLargestBlock) {
        Free(block);
        return;
    }
    const size_t bytes = size - kHeaderSize;
    if (Mem::debugFill) {
        HeapUnpoison(block, bytes);
        HeapFillPattern(block, bytes, 0xFEEDFEEDu);
    }
    HeapPoison(block, bytes);
    auto* header = reinterpret_cast<BlockHeader*>(ReuseBytes(block) - kHeaderSize);
    BlockHeader** head = &reuse_.head[(size >> 4) - 1];
    SetNextWaiting(header, *head);
    *head = header;
    ++reuse_.waiting;
}

void Heap::ReturnWaitingBlocks() {
    if (reuse_.waiting == 0) return;
    for (BlockHeader*& head : reuse_.head) {
        while (BlockHeader* block = head) {
            head = NextWaiting(block);
            FreeRaw(block, block->size);
        }
    }
    reuse_.waiting = 0;
}

bool Heap::ReturnBeforeGrowing() {
    if (reuse_.waiting == 0) return false;
    ReturnWaitingBlocks();
    return true;
}
