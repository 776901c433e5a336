// One memory level: first-fit blocks in 16-byte granules over an
// address-ordered free list, growing by arenas taken from the system
// allocator or borrowed from the level below. An index over the list
// (core/memory/free_index.h) finds the first fit and a freed block's place
// without walking it; the blocks chosen are the ones the walk would choose.
//
// Mem::Alloc and Mem::Free go through the level's lists of freed small
// blocks first (core/memory/reuse_lists.cpp).
//
// Layout of the records that live inside the managed memory (64-bit build):
//   allocated block  {size u32, level id u32, 8 bytes untouched} + caller bytes
//   waiting block    {size u32, level id u32, next waiting}      + caller bytes
//   free block       {size u32, unused u32, next}               16 bytes
//   arena header     {source level, system block, size, next}  32 bytes
//   release record   {function, argument, next}                 24 bytes (32 raw)
//   hook record      {function, function, argument, next}       32 bytes
#pragma once

#include "core/types.h"

class MemoryContext;
class FreeIndex;

namespace Mem {
using ReleaseFn = void (*)(void* arg);
using ArenaAddFn = void (*)(void* memory, size_t size, void* arg);
using ArenaRemoveFn = void (*)(void* arena, size_t size, void* arg);
// The middle argument of a push hook is always 0.
using LevelPushFn = void (*)(MemoryContext& context, int reserved, void* arg);
using LevelPopFn = void (*)(MemoryContext& context, void* arg);
}  // namespace Mem

class Heap {
public:
    struct Arena {
        Heap* source;       // level the arena was borrowed from, or null
        void* systemBlock;  // pointer to hand back to free(), or null
        size_t size;        // bytes including this header
        Arena* next;
    };
    struct FreeBlock {
        u32 size;  // bytes including these two words
        u32 unused;
        FreeBlock* next;
    };
    struct BlockHeader {
        u32 size;     // bytes including the header
        u32 levelId;  // id of the allocating level
        u8 untouched[8];
    };
    // The lists in which a level keeps the small blocks given back through
    // Mem::Free for reuse: list i holds blocks of 16 * (i + 1) bytes, newest
    // first, up to blocks of kLargestBlock bytes (requests up to 1 KB).
    struct ReuseLists {
        static constexpr u32 kLargestBlock = 1024 + 16;
        static constexpr u32 kCount = kLargestBlock / 16;
        BlockHeader* head[kCount] = {};
        size_t waiting = 0;  // blocks in all the lists
    };
    struct ReleaseRecord {
        Mem::ReleaseFn function;
        void* arg;
        ReleaseRecord* next;
    };
    struct ArenaHook {
        Mem::ArenaAddFn onAdd;
        Mem::ArenaRemoveFn onRemove;
        void* arg;
        ArenaHook* next;
    };
    struct LevelHook {
        Mem::LevelPushFn onPush;
        Mem::LevelPopFn onPop;
        void* arg;
        LevelHook* next;
    };

    static constexpr size_t kGranule = 16;
    static constexpr size_t kHeaderSize = sizeof(BlockHeader);
    static constexpr size_t kArenaHeaderSize = sizeof(Arena);
    static constexpr size_t kGrowUnit = 0x40000;  // 256 KB
    // Largest block a level handles: block sizes are 32-bit.
    static constexpr size_t kMaxBlock = 0xFFFFFFF0u;
    // Largest arena Grow asks for (twice the need, rounded up to the unit,
    // must still fit a 32-bit block size).
    static constexpr size_t kMaxGrow = 0xFFFC0000u;
    // A pushed level borrows every free block of its parent whose usable
    // size is above this: what stays must at least leave a 32-byte free
    // block after the arena header.
    static constexpr size_t kBorrowThreshold = kArenaHeaderSize + 16;

    static_assert(sizeof(BlockHeader) == 16);
    static_assert(sizeof(FreeBlock) == 16);
    static_assert(sizeof(Arena) % kGranule == 0);

    constexpr Heap() = default;
    constexpr Heap(u32 id, bool canGrow) : canGrow_(canGrow ? 1 : 0), id_(id) {}
    // Gives back the index's memory (the blocks go with ReleaseAll).
    ~Heap();
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    // Resets the level. With a parent, the hook lists are the parent's, and
    // the level takes initialSize bytes from the parent or, for 0, all of
    // the parent's free blocks above kBorrowThreshold.
    void Init(bool canGrow, Heap* parent, size_t initialSize, bool ownsRecord);

    // Block with a 16-byte header; 16-byte aligned; null when exhausted or
    // when the size cannot be represented.
    void* Alloc(size_t size);
    // Returns a block from Alloc to this level (the size is in its header).
    void Free(void* block);
    // Alloc and Free for Mem::Alloc and Mem::Free: a small block given back
    // waits in the level's lists for the next request of its size.
    void* AllocReusing(size_t size);
    void FreeForReuse(void* block);
    // Puts every block waiting for reuse into the free list.
    void ReturnWaitingBlocks();
    // Block without a header; lives until the level is released.
    void* AllocRaw(size_t size);
    // Puts size bytes at block into the free list, merging neighbours.
    void FreeRaw(void* block, size_t size);

    // Adds caller memory (or memory from source / the system) as an arena.
    // Returns false when the stretch is too small or too large to use.
    bool AddArena(void* memory, size_t size, Heap* source, void* systemBlock);
    void RemoveArena(Arena* arena);
    // Runs the release callbacks, the arena hooks' remove functions, and
    // hands every arena back.
    void ReleaseAll();
    // Takes a new arena of at least twice need from the system allocator.
    bool Grow(size_t need);
    // The largest request Alloc serves without growing; optionally the
    // total of the free blocks and their number. Puts the blocks waiting
    // for reuse back into the free list first, so every free byte counts.
    size_t LargestFree(size_t* totalFree = nullptr, size_t* blockCount = nullptr);

    // Total size (header included) of a block from Alloc.
    static u32 BlockSize(const void* block);
    static u32 BlockLevelId(const void* block);

    u32 Id() const { return id_; }
    Heap* Parent() const { return parent_; }
    bool CanGrow() const { return canGrow_ != 0; }
    bool OwnsRecord() const { return ownsRecord_ != 0; }
    const Arena* FirstArena() const { return arenas_; }
    const FreeBlock* FirstFree() const { return free_; }
    // Blocks waiting in the reuse lists (they are not on the free list).
    size_t WaitingBlocks() const { return reuse_.waiting; }

private:
    friend class MemoryContext;

    // First block of at least need bytes; takes it whole when at most 16
    // bytes would remain, else splits. need is updated to the taken size.
    void* TakeFirstFit(size_t& need);
    void* TakeFirstFitByWalk(size_t& need, size_t* walked);
    size_t FreeRawByWalk(void* block, size_t size);
    void BorrowAllFrom(Heap& parent);
    // The index when the level keeps one that is usable; null when the list
    // is to be walked (short, or no memory for an index).
    FreeIndex* ReadyIndex();
    // Counts a walk past this many blocks; builds the index once the walks
    // have been long for a while.
    void IndexIfLong(size_t walked);
    void DropIndex();
    // Before growing: true when blocks were waiting and are now back in the
    // free list (the search is worth another try).
    bool ReturnBeforeGrowing();

    Arena* arenas_ = nullptr;
    FreeBlock* free_ = nullptr;
    u8 canGrow_ = 0;
    u8 ownsRecord_ = 0;
    // The blocks walks have passed beyond an allowance a walk: when it
    // mounts up, the level builds its index.
    u16 walkDebt_ = 0;
    u32 id_ = 0;
    Heap* parent_ = nullptr;
    ReleaseRecord* releases_ = nullptr;
    ArenaHook* arenaHooks_ = nullptr;
    LevelHook* levelHooks_ = nullptr;
    FreeIndex* index_ = nullptr;
    ReuseLists reuse_;
};

// A pushed level's record is allocated from the level below, so its size is
// part of the address of every block allocated after it.
static_assert(sizeof(void*) != 8 || sizeof(Heap) == 592);

namespace Mem {
// When on, handed-out bytes are filled with 0xDEADBEEF and freed bytes with
// 0xFEEDFEED. Off; nothing in the game turns it on.
extern bool debugFill;
// Next level id (the two static contexts take 0 and 1).
u32 NextLevelId();
}  // namespace Mem
