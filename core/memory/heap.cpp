#include "core/memory/heap.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/memory/free_index.h"
#include "core/memory/heap_poison.h"
#include "platform/system_memory.h"

namespace Mem {
bool debugFill = false;

namespace {
// The main context and the stream thread's context are constant-initialised
// with ids 0 and 1; every Init after them takes the next number.
std::atomic<u32> g_nextLevelId{2};
}  // namespace

u32 NextLevelId() { return g_nextLevelId.fetch_add(1, std::memory_order_relaxed); }
}  // namespace Mem

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

u8* Bytes(void* p) { return static_cast<u8*>(p); }

// A level walks its free list while the walks stay short, builds an index
// once they have passed kWalkAllowance blocks each on average for a while
// (kWalkDebt blocks more in all), and drops it when fewer than kIndexBelow
// blocks are left. A load that only allocates walks a few small remainders
// at a time, and a walk that short beats any index.
constexpr size_t kWalkAllowance = 24;
constexpr size_t kWalkDebt = 2048;
constexpr u32 kIndexBelow = 8;

Heap::FreeBlock* BlockAt(const FreeIndex& index, FreeIndex::Cursor at) {
    return at.node == FreeIndex::kNone ? nullptr : reinterpret_cast<Heap::FreeBlock*>(index.Address(at));
}

// (n + 15) rounded down to a multiple of 16, or kMaxBlock + 1 when that
// cannot be a block size.
size_t RoundUp16(size_t n) {
    if (n > Heap::kMaxBlock) return Heap::kMaxBlock + 1;
    return (n + 15) & ~size_t{15};
}

}  // namespace

Heap::~Heap() { DropIndex(); }

void Heap::DropIndex() {
    FreeIndex::Destroy(index_);
    index_ = nullptr;
}

FreeIndex* Heap::ReadyIndex() {
    // Thin leaves, or few blocks left: the walks that follow build it
    // afresh if they are long.
    if (index_ && (index_->Stale() || index_->Count() < kIndexBelow)) [[unlikely]] DropIndex();
    return index_;
}

void Heap::IndexIfLong(size_t walked) {
    if (index_) return;
    if (walked <= kWalkAllowance) {
        const size_t paid = kWalkAllowance - walked;
        walkDebt_ = static_cast<u16>(walkDebt_ > paid ? walkDebt_ - paid : 0);
        return;
    }
    const size_t debt = walkDebt_ + (walked - kWalkAllowance);
    if (debt < kWalkDebt) {
        walkDebt_ = static_cast<u16>(debt);
        return;
    }
    walkDebt_ = 0;
    index_ = FreeIndex::Create();
    if (index_ && !index_->Build(free_)) DropIndex();
}

void Heap::Init(bool canGrow, Heap* parent, size_t initialSize, bool ownsRecord) {
    DropIndex();
    arenas_ = nullptr;
    free_ = nullptr;
    releases_ = nullptr;
    parent_ = parent;
    canGrow_ = canGrow ? 1 : 0;
    ownsRecord_ = ownsRecord ? 1 : 0;
    walkDebt_ = 0;
    reuse_ = ReuseLists{};
    id_ = Mem::NextLevelId();
    arenaHooks_ = parent ? parent->arenaHooks_ : nullptr;
    levelHooks_ = parent ? parent->levelHooks_ : nullptr;
    if (!parent) return;
    if (initialSize > 0) {
        void* memory = parent->Alloc(initialSize);
        if (memory) AddArena(memory, BlockSize(memory) - kHeaderSize, parent, nullptr);
    } else {
        parent->ReturnWaitingBlocks();
        BorrowAllFrom(*parent);
    }
}

// Same result as repeatedly allocating the parent's largest free request
// while it is above the threshold, in one pass over the parent's list: each
// such allocation takes one whole free block.
void Heap::BorrowAllFrom(Heap& parent) {
    FreeBlock* prev = nullptr;
    FreeBlock* block = parent.free_;
    while (block) {
        FreeBlock* next = block->next;
        if (block->size - kHeaderSize > kBorrowThreshold) {
            if (prev) {
                prev->next = next;
            } else {
                parent.free_ = next;
            }
            const u32 size = block->size;
            HeapUnpoison(block, size);
            auto* header = new (block) BlockHeader{size, parent.id_, {}};
            void* memory = Bytes(header) + kHeaderSize;
            if (Mem::debugFill) HeapFillPattern(memory, size - kHeaderSize, 0xDEADBEEFu);
            AddArena(memory, size - kHeaderSize, &parent, nullptr);
        } else {
            prev = block;
        }
        block = next;
    }
    // The parent's list lost blocks behind its index.
    parent.DropIndex();
}

// The same choice and the same stores as the walk below, with the block,
// its neighbours in the list and their sizes read from the index instead of
// the blocks (whose memory is mostly cold).
void* Heap::TakeFirstFit(size_t& need) {
    FreeIndex* index = ReadyIndex();
    if (!index) {
        size_t walked = 0;
        void* block = TakeFirstFitByWalk(need, &walked);
        IndexIfLong(walked);
        return block;
    }
    FreeIndex::Cursor at;
    if (!index->FirstFit(static_cast<u32>(need), &at)) return nullptr;
    auto* block = reinterpret_cast<FreeBlock*>(index->Address(at));
    const u32 size = index->Size(at);
    FreeBlock* const prev = BlockAt(*index, index->Before(at));
    FreeBlock* rest = BlockAt(*index, index->After(at));
    const size_t remainder = size - need;
    if (remainder > 16) {
        HeapUnpoison(Bytes(block) + need, sizeof(FreeBlock));
        rest = new (Bytes(block) + need) FreeBlock{static_cast<u32>(remainder), 0, rest};
        index->Set(at, Addr(rest), static_cast<u32>(remainder));
    } else {
        need = size;
        index->Erase(at);
    }
    if (prev) {
        prev->next = rest;
    } else {
        free_ = rest;
    }
    return block;
}

void* Heap::TakeFirstFitByWalk(size_t& need, size_t* walked) {
    FreeBlock* prev = nullptr;
    for (FreeBlock* block = free_; block; prev = block, block = block->next) {
        ++*walked;
        if (block->size < need) continue;
        FreeBlock* rest = block->next;
        const size_t remainder = block->size - need;
        if (remainder > 16) {
            HeapUnpoison(Bytes(block) + need, sizeof(FreeBlock));
            rest = new (Bytes(block) + need) FreeBlock{static_cast<u32>(remainder), 0, block->next};
        } else {
            need = block->size;
        }
        if (prev) {
            prev->next = rest;
        } else {
            free_ = rest;
        }
        return block;
    }
    return nullptr;
}

void* Heap::Alloc(size_t size) {
    size_t need = RoundUp16(size);
    if (need > kMaxBlock - kHeaderSize) return nullptr;
    need += kHeaderSize;
    for (;;) {
        size_t taken = need;
        if (void* block = TakeFirstFit(taken)) {
            HeapUnpoison(block, taken);
            new (block) BlockHeader{static_cast<u32>(taken), id_, {}};
            void* user = Bytes(block) + kHeaderSize;
            HeapPoison(Bytes(user) + size, taken - kHeaderSize - size);
            if (Mem::debugFill) HeapFillPattern(user, taken - kHeaderSize, 0xDEADBEEFu);
            return user;
        }
        if (!ReturnBeforeGrowing() && !Grow(need)) return nullptr;
    }
}

void Heap::Free(void* block) {
    if (!block) return;
    u8* start = Bytes(block) - kHeaderSize;
    const u32 size = BlockSize(block);
    HeapUnpoison(block, size - kHeaderSize);
    if (Mem::debugFill) HeapFillPattern(block, size - kHeaderSize, 0xFEEDFEEDu);
    FreeRaw(start, size);
}

void* Heap::AllocRaw(size_t size) {
    size_t need = RoundUp16(size);
    if (need > kMaxBlock) return nullptr;
    // A raw block of nothing would alias the free block it was cut from.
    if (need == 0) need = kGranule;
    for (;;) {
        size_t taken = need;
        if (void* block = TakeFirstFit(taken)) {
            HeapUnpoison(block, taken);
            if (Mem::debugFill) HeapFillPattern(block, taken, 0xDEADBEEFu);
            if (size < taken) HeapPoison(Bytes(block) + size, taken - size);
            return block;
        }
        if (!ReturnBeforeGrowing() && !Grow(need)) return nullptr;
    }
}

void Heap::FreeRaw(void* block, size_t size) {
    HeapUnpoison(block, sizeof(FreeBlock));
    HeapPoison(Bytes(block) + sizeof(FreeBlock), size - sizeof(FreeBlock));
    // The index counts whole granules; a caller's odd size goes by the walk.
    if (size & (kGranule - 1)) DropIndex();
    FreeIndex* index = ReadyIndex();
    if (!index) {
        IndexIfLong(FreeRawByWalk(block, size));
        return;
    }
    // The same merges and stores as the walk, with the neighbours and their
    // sizes from the index.
    const FreeIndex::Cursor place = index->LowerBound(Addr(block));
    const FreeIndex::Cursor nextAt = index->Entry(place);
    const FreeIndex::Cursor prevAt = index->Before(place);
    FreeBlock* const next = BlockAt(*index, nextAt);
    FreeBlock* const prev = BlockAt(*index, prevAt);
    u32 freedSize = static_cast<u32>(size);
    FreeBlock* freedNext = next;
    const bool joinsNext = next && Addr(block) + size == Addr(next);
    if (joinsNext) {
        freedSize += index->Size(nextAt);
        freedNext = BlockAt(*index, index->After(nextAt));
    }
    auto* freed = new (block) FreeBlock{freedSize, 0, freedNext};
    const bool joinsPrev = prev && Addr(prev) + index->Size(prevAt) == Addr(freed);
    if (joinsPrev) {
        const u32 merged = index->Size(prevAt) + freedSize;
        prev->size = merged;
        prev->next = freedNext;
        index->Set(prevAt, Addr(prev), merged);
        if (joinsNext) index->Erase(nextAt);
        return;
    }
    if (prev) {
        prev->next = freed;
    } else {
        free_ = freed;
    }
    if (joinsNext) {
        index->Set(nextAt, Addr(freed), freedSize);
    } else if (!index->Insert(place, Addr(freed), freedSize)) {
        DropIndex();
    }
}

size_t Heap::FreeRawByWalk(void* block, size_t size) {
    size_t walked = 0;
    FreeBlock* prev = nullptr;
    FreeBlock* next = free_;
    while (next && Addr(next) < Addr(block)) {
        prev = next;
        next = next->next;
        ++walked;
    }
    auto* freed = new (block) FreeBlock{static_cast<u32>(size), 0, next};
    if (next && Addr(freed) + freed->size == Addr(next)) {
        freed->size += next->size;
        freed->next = next->next;
    }
    if (prev && Addr(prev) + prev->size == Addr(freed)) {
        prev->size += freed->size;
        prev->next = freed->next;
    } else if (prev) {
        prev->next = freed;
    } else {
        free_ = freed;
    }
    return walked;
}

bool Heap::AddArena(void* memory, size_t size, Heap* source, void* systemBlock) {
    if (!memory) return false;
    // Memory borrowed from a level is handed back by its address, which a
    // block from Alloc already has aligned; other memory may start anywhere.
    const size_t skip = (kGranule - (Addr(memory) & (kGranule - 1))) & (kGranule - 1);
    if (source && skip != 0) return false;
    if (size < skip) return false;
    memory = Bytes(memory) + skip;
    size -= skip;
    HeapUnpoison(memory, size);
    if (size < kArenaHeaderSize + kGranule || size - kArenaHeaderSize > kMaxBlock) return false;
    for (ArenaHook* hook = arenaHooks_; hook; hook = hook->next) {
        if (hook->onAdd) hook->onAdd(memory, size, hook->arg);
    }
    auto* arena = new (memory) Arena{source, systemBlock, size, arenas_};
    arenas_ = arena;
    // Only whole granules enter the free list.
    FreeRaw(Bytes(memory) + kArenaHeaderSize, (size - kArenaHeaderSize) & ~(kGranule - 1));
    return true;
}

namespace {
void HandBack(Heap::Arena* arena) {
    Heap* source = arena->source;
    void* system = arena->systemBlock;
    if (source) {
        source->Free(arena);
    } else if (system) {
        HeapUnpoison(arena, arena->size);
        std::free(system);
    }
}
}  // namespace

void Heap::RemoveArena(Arena* arena) {
    // Waiting blocks inside the arena leave with its free blocks.
    ReturnWaitingBlocks();
    const uintptr_t begin = Addr(arena);
    const uintptr_t end = begin + arena->size;
    FreeBlock* prev = nullptr;
    for (FreeBlock* block = free_; block;) {
        FreeBlock* next = block->next;
        if (Addr(block) >= begin && Addr(block) < end) {
            if (prev) {
                prev->next = next;
            } else {
                free_ = next;
            }
        } else {
            prev = block;
        }
        block = next;
    }
    DropIndex();
    Arena** link = &arenas_;
    while (*link && *link != arena) link = &(*link)->next;
    if (*link) *link = arena->next;
    HandBack(arena);
}

void Heap::ReleaseAll() {
    for (ReleaseRecord* r = releases_; r; r = r->next) r->function(r->arg);
    releases_ = nullptr;
    for (Arena* arena = arenas_; arena; arena = arena->next) {
        for (ArenaHook* hook = arenaHooks_; hook; hook = hook->next) {
            if (hook->onRemove) hook->onRemove(arena, arena->size, hook->arg);
        }
    }
    arenaHooks_ = nullptr;
    // Every free block of the level lies in one of its arenas, and all of
    // them go: the list is dropped whole instead of block by block.
    free_ = nullptr;
    reuse_ = ReuseLists{};
    DropIndex();
    while (arenas_) {
        Arena* arena = arenas_;
        arenas_ = arena->next;
        HandBack(arena);
    }
}

bool Heap::Grow(size_t need) {
    if (!canGrow_) return false;
    if (need > (kMaxGrow >> 1)) return false;
    Plat::RetainFreedMemory();
    const size_t size = (2 * need + (kGrowUnit - 1)) & ~(kGrowUnit - 1);
    void* system = std::malloc(size);
    if (!system) return false;
    const uintptr_t start = (Addr(system) + (kGranule - 1)) & ~uintptr_t{kGranule - 1};
    const size_t usable = (size - (start - Addr(system))) & ~(kGranule - 1);
    if (!AddArena(reinterpret_cast<void*>(start), usable, nullptr, system)) {
        std::free(system);
        return false;
    }
    return true;
}

size_t Heap::LargestFree(size_t* totalFree, size_t* blockCount) {
    ReturnWaitingBlocks();
    size_t largest = 0, total = 0, count = 0;
    for (const FreeBlock* block = free_; block; block = block->next) {
        total += block->size;
        ++count;
        if (block->size - kHeaderSize > largest) largest = block->size - kHeaderSize;
    }
    if (totalFree) *totalFree = total;
    if (blockCount) *blockCount = count;
    return largest;
}

u32 Heap::BlockSize(const void* block) {
    u32 size;
    std::memcpy(&size, static_cast<const u8*>(block) - kHeaderSize, sizeof size);
    return size;
}

u32 Heap::BlockLevelId(const void* block) {
    u32 id;
    std::memcpy(&id, static_cast<const u8*>(block) - kHeaderSize + 4, sizeof id);
    return id;
}
