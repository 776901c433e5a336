/*
 * Exercises a memory context that hands out 16-byte aligned blocks from arenas and keeps a stack
 * of levels on top of its base heap. Push opens a level that borrows free memory from below, and
 * Pop runs the level's release callbacks and hooks and returns the memory. The tests look at the
 * free list, block sizes and arena list after each step, so they also fix the layout and growth
 * rules. Contexts built with false cannot grow, which makes their free space exactly predictable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/memory/memory_context.h"

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

struct FreeStats {
    size_t total = 0;
    size_t count = 0;
    size_t largest = 0;  // largest request served without growing
};

FreeStats Stats(Heap& level) {
    FreeStats s;
    // LargestFree returns one figure and fills the other two through the pointers.
    s.largest = level.LargestFree(&s.total, &s.count);
    return s;
}

// The free list's blocks as (address, size), checking the list's order.
std::vector<std::pair<uintptr_t, u32>> FreeList(const Heap& level) {
    std::vector<std::pair<uintptr_t, u32>> out;
    for (const Heap::FreeBlock* b = level.FirstFree(); b; b = b->next) {
        if (!out.empty()) {
            // Strictly greater is required: a block starting exactly at the end of the previous
            // one should have been merged with it.
            EXPECT_GT(Addr(b), out.back().first + out.back().second) << "unsorted or unmerged";
        }
        out.emplace_back(Addr(b), b->size);
    }
    return out;
}

// A fixed context fed with one arena whose free part is exactly `freeBytes`.
struct FixedContext {
    // The 16 spare bytes pay for rounding the start up to a multiple of 16, which skips at most
    // 15.
    explicit FixedContext(size_t freeBytes) : storage(freeBytes + Heap::kArenaHeaderSize + 16), context(false) {
        uintptr_t start = (Addr(storage.data()) + 15) & ~uintptr_t{15};
        arena = reinterpret_cast<u8*>(start);
        EXPECT_TRUE(context.AddArena(arena, freeBytes + Heap::kArenaHeaderSize, nullptr, nullptr));
    }
    u8* FreeStart() const { return arena + Heap::kArenaHeaderSize; }
    // Declared before the context, so it is destroyed after it and the arena's memory outlives its
    // user.
    std::vector<u8> storage;
    MemoryContext context;
    u8* arena = nullptr;
};

TEST(MemoryContext, BlockSizesFollowTheRequest) {
    struct Case {
        size_t request;
        u32 blockSize;
    };
    // The request is rounded up to 16 and a 16-byte header is added: 100 becomes 112, then 128. A
    // request of 0 still takes a header and gets a valid pointer.
    const Case cases[] = {{0, 16}, {1, 32}, {15, 32}, {16, 32}, {17, 48}, {100, 128}, {4096, 4112}};
    MemoryContext context;
    for (const Case& c : cases) {
        void* p = context.Alloc(c.request);
        ASSERT_NE(p, nullptr) << c.request;
        EXPECT_EQ(Addr(p) % 16, 0u) << c.request;
        EXPECT_EQ(Heap::BlockSize(p), c.blockSize) << c.request;
        EXPECT_EQ(Heap::BlockLevelId(p), context.Id());
        context.Free(p);
    }
}

TEST(MemoryContext, WholeBlockOrSplit) {
    struct Case {
        size_t freeBytes;
        size_t request;
        u32 blockSize;    // what the caller's block takes
        size_t leftOver;  // free bytes that stay in the list
    };
    // A request of 224 needs 240 of the 256 bytes; the 16 left over are not split off but stay
    // with the caller's block, so BlockSize reports 256.
    const Case cases[] = {
        {256, 240, 256, 0},   // exact fit
        {256, 224, 256, 0},   // 16 bytes larger: handed out whole
        {256, 208, 224, 32},  // 32 bytes larger: split
        {256, 0, 16, 240},
    };
    for (const Case& c : cases) {
        FixedContext f(c.freeBytes);
        void* p = f.context.Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Heap::BlockSize(p), c.blockSize) << c.request;
        FreeStats s = Stats(f.context);
        EXPECT_EQ(s.total, c.leftOver) << c.request;
        EXPECT_EQ(s.count, c.leftOver ? 1u : 0u);
        // The remainder starts right after the block.
        if (c.leftOver) {
            // The block starts at its header, 16 bytes before the pointer the caller holds.
            EXPECT_EQ(Addr(f.context.FirstFree()), Addr(p) - 16 + c.blockSize);
        }
        f.context.Free(p);
        auto list = FreeList(f.context);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].first, Addr(f.FreeStart()));
        EXPECT_EQ(list[0].second, c.freeBytes);
    }
    // Nothing fits and the level cannot grow.
    FixedContext f(256);
    // 241 rounds up to 256, and with the header the block would need 272 bytes.
    EXPECT_EQ(f.context.Alloc(241), nullptr);
}

TEST(MemoryContext, NeighboursMergeInEitherOrder) {
    for (bool aFirst : {true, false}) {
        FixedContext f(1024);
        // While c is live, the list holds the merged 256 bytes of a and b and the tail of 640.
        // Freeing c closes the gap and leaves one block of 1024.
        void* a = f.context.Alloc(100);  // 128
        void* b = f.context.Alloc(100);  // 128
        void* c = f.context.Alloc(100);  // keeps a and b off the tail
        ASSERT_TRUE(a && b && c);
        f.context.Free(aFirst ? a : b);
        f.context.Free(aFirst ? b : a);
        auto list = FreeList(f.context);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].first, Addr(a) - 16);
        EXPECT_EQ(list[0].second, 256u);
        f.context.Free(c);
        list = FreeList(f.context);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].second, 1024u);
    }
}

TEST(MemoryContext, GrowthTakesTwiceTheNeedInQuarterMegabytes) {
    struct Case {
        size_t request;
        size_t arenaBytes;
    };
    // Twice the block size is rounded up to a multiple of 262144: 200000 needs 200016, doubled
    // 400032, which takes two units. 131000 stays just under the limit for one.
    const Case cases[] = {{0, 262144}, {100000, 262144}, {131000, 262144}, {200000, 524288}, {1000000, 2097152}};
    for (const Case& c : cases) {
        MemoryContext context;
        EXPECT_EQ(context.FirstArena(), nullptr);
        void* p = context.Alloc(c.request);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(context.FirstArena(), nullptr);
        EXPECT_EQ(context.FirstArena()->size, c.arenaBytes) << c.request;
        EXPECT_EQ(context.FirstArena()->next, nullptr);
    }
    MemoryContext fixed(false);
    EXPECT_EQ(fixed.Alloc(16), nullptr);
}

TEST(MemoryContext, SizesThatCannotBeRepresentedAreRefused) {
    // The first two would wrap size_t once rounding and header are added. 0xFFFFFFE1 rounds to
    // 0xFFFFFFF0, and the header brings it to 2^32, one more than a 32-bit block size can hold.
    const size_t huge[] = {std::numeric_limits<size_t>::max(),
                           std::numeric_limits<size_t>::max() - 15,
                           size_t{0xFFFFFFF8u},
                           size_t{0xFFFFFFE1u},
                           size_t{0x100000000u},
                           size_t{0x80000000u}};  // doubling passes 32 bits
    MemoryContext context;
    for (size_t n : huge) {
        EXPECT_EQ(context.Alloc(n), nullptr) << n;
        EXPECT_EQ(context.AllocRaw(n), nullptr) << n;
    }
    EXPECT_EQ(context.FirstArena(), nullptr) << "no arena taken for a refused size";
    // The context still works.
    void* p = context.Alloc(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Heap::BlockSize(p), 32u);
}

TEST(MemoryContext, PushBorrowsFreeMemoryAndPopGivesItBack) {
    MemoryContext context;
    // A fragmented base: free blocks of several sizes between live ones.
    std::vector<void*> live, gaps;
    // Live blocks alternate with the gaps, so the freed gaps cannot merge with each other and the
    // base keeps a scattered free list.
    const size_t sizes[] = {0, 16, 32, 48, 64, 100, 1000, 5000};
    for (size_t s : sizes) {
        gaps.push_back(context.Alloc(s));
        live.push_back(context.Alloc(16));
    }
    for (void* g : gaps) context.Free(g);
    const FreeStats before = Stats(context);
    const auto listBefore = FreeList(context);

    Heap* level = context.Push(0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(&context.Current(), level);
    EXPECT_EQ(level->Parent(), &context);
    EXPECT_EQ(context.Depth(), 1);
    // What stays below is only blocks too small to make an arena.
    for (auto [addr, size] : FreeList(context)) EXPECT_LE(size, Heap::kBorrowThreshold + 16) << addr;
    // The level was given no size of its own; nearly all of this is the unused tail of the base's
    // 262144-byte arena.
    EXPECT_GT(Stats(*level).total, 200000u);

    void* inner = context.Current().Alloc(1000);
    ASSERT_NE(inner, nullptr);
    // A block carries the id of the level it came from, which differs from the base's id.
    EXPECT_EQ(Heap::BlockLevelId(inner), level->Id());
    EXPECT_NE(level->Id(), context.Id());

    EXPECT_TRUE(context.Pop());
    EXPECT_EQ(&context.Current(), &context);
    EXPECT_EQ(context.Depth(), 0);
    const FreeStats after = Stats(context);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.count, before.count);
    // Not just the totals but each address and size must be as before the push.
    EXPECT_EQ(FreeList(context), listBefore);
    // Popping the base level is refused.
    EXPECT_FALSE(context.Pop());
    for (void* p : live) context.Free(p);
}

TEST(MemoryContext, PushWithAnInitialSize) {
    MemoryContext context;
    void* keep = context.Alloc(16);
    Heap* level = context.Push(4096);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->FirstArena(), nullptr);
    // The source names the heap the arena was taken from; the 4096 bytes include the arena header.
    EXPECT_EQ(level->FirstArena()->source, &context);
    EXPECT_EQ(level->FirstArena()->size, 4096u);
    EXPECT_EQ(level->FirstArena()->next, nullptr);
    context.Pop();
    context.Free(keep);
    // With the level popped and keep freed, the whole arena is one free block again.
    EXPECT_EQ(Stats(context).count, 1u);
}

// The callbacks receive only a void pointer, so the log is reached through this global and small
// integers travel as the pointer value.
std::vector<int>* g_calls = nullptr;
void Record(void* arg) { g_calls->push_back(static_cast<int>(reinterpret_cast<intptr_t>(arg))); }
void* Tag(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

TEST(MemoryContext, ReleaseCallbacksRunNewestFirstOnPop) {
    // Lives outside the inner scope because the base level's callback writes to it while the
    // context is being destroyed.
    std::vector<int> calls;
    g_calls = &calls;
    {
        MemoryContext context;
        ASSERT_TRUE(context.AddReleaseCallback(Record, Tag(100)));  // base level
        context.Push(0);
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(context.AddReleaseCallback(Record, Tag(i)));
        context.Push(0);
        ASSERT_TRUE(context.AddReleaseCallback(Record, Tag(10)));
        // A record on a parent level is found from the child.
        EXPECT_TRUE(context.ReplaceReleaseArg(Record, Tag(2), Tag(20)));
        EXPECT_TRUE(context.ReplaceReleaseArg(Record, Tag(100), Tag(101)));
        // No record has the argument 99, so nothing is replaced and the call reports it. A
        // successful replacement keeps the record's place in the order, as 3, 20, 1 shows below.
        EXPECT_FALSE(context.ReplaceReleaseArg(Record, Tag(99), Tag(98)));
        context.Pop();
        EXPECT_EQ(calls, (std::vector<int>{10}));
        context.Pop();
        EXPECT_EQ(calls, (std::vector<int>{10, 3, 20, 1}));
    }
    // The base level's callback runs only when the context goes.
    EXPECT_EQ(calls, (std::vector<int>{10, 3, 20, 1, 101}));
    g_calls = nullptr;
}

struct HookLog {
    int pushes = 0, pops = 0, adds = 0, removes = 0;
};
void OnPush(MemoryContext&, int reserved, void* arg) {
    EXPECT_EQ(reserved, 0);
    static_cast<HookLog*>(arg)->pushes++;
}
void OnPop(MemoryContext&, void* arg) { static_cast<HookLog*>(arg)->pops++; }
void OnAdd(void*, size_t, void* arg) { static_cast<HookLog*>(arg)->adds++; }
void OnRemove(void*, size_t, void* arg) { static_cast<HookLog*>(arg)->removes++; }

TEST(MemoryContext, HooksReachTheirLevelAndLaterOnes) {
    HookLog base, inner;
    MemoryContext context;
    // The base gets its arena before the hooks exist, so that arena is not part of the counts
    // compared below.
    context.Alloc(16);  // one arena in the base
    ASSERT_TRUE(context.AddLevelHook(OnPush, OnPop, &base));
    ASSERT_TRUE(context.AddArenaHook(OnAdd, OnRemove, &base));
    context.Push(0);
    EXPECT_EQ(base.pushes, 1);
    EXPECT_GE(base.adds, 1);  // the borrowed arena
    // Registration goes to the current level, here the first pushed one. Its own push is already
    // over, but its pop is still to come: one push and two pops get counted.
    ASSERT_TRUE(context.AddLevelHook(OnPush, OnPop, &inner));
    context.Push(0);
    EXPECT_EQ(base.pushes, 2);
    EXPECT_EQ(inner.pushes, 1);
    context.Pop();
    context.Pop();
    EXPECT_EQ(base.pops, 2);
    EXPECT_EQ(inner.pops, 2) << "inherited by the level pushed after it";
    EXPECT_EQ(base.removes, base.adds) << "every arena added in a pushed level is removed on pop";
    // A hook registered on the inner level no longer reaches a new push.
    context.Push(0);
    EXPECT_EQ(inner.pushes, 1);
    EXPECT_EQ(base.pushes, 3);
    context.Pop();
}

TEST(MemoryContext, DebugFillMarksHandedOutAndFreedBytes) {
    MemoryContext context;
    // The flag is global, so it must be switched off again before the test ends or later tests
    // would run with filling on.
    Mem::debugFill = true;
    auto* p = static_cast<u32*>(context.Alloc(64));
    EXPECT_EQ(p[0], 0xDEADBEEFu);
    EXPECT_EQ(p[15], 0xDEADBEEFu);
    void* q = context.Alloc(64);  // keeps p from merging into the tail
    context.Free(p);
    u32 word;
    // Reads well past the start of the freed block, where the free list keeps its own fields. The
    // memory still belongs to the context's arena, so it can be read after the free.
    std::memcpy(&word, reinterpret_cast<u8*>(p) + 32, 4);
    EXPECT_EQ(word, 0xFEEDFEEDu);
    Mem::debugFill = false;
    context.Free(q);
}

TEST(MemoryContext, ArenaOfCallerMemoryMayStartUnaligned) {
    alignas(16) static u8 buffer[1024 + 8];
    MemoryContext context(false);
    // The start is 8 bytes off a 16-byte boundary; the context has to align it itself and gives up
    // a few bytes for that.
    ASSERT_TRUE(context.AddArena(buffer + 8, 1024, nullptr, nullptr));
    void* p = context.Alloc(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Addr(p) % 16, 0u);
    alignas(16) static u8 tiny[40];
    EXPECT_FALSE(context.AddArena(tiny, sizeof tiny, nullptr, nullptr)) << "too small for header and a block";
}

TEST(MemoryContext, PushWithoutMemoryChangesNothing) {
    MemoryContext context(false);
    EXPECT_EQ(context.Push(0), nullptr);
    EXPECT_EQ(&context.Current(), &context);
    EXPECT_EQ(context.Depth(), 0);
    // The record itself needs memory from the level, and this context has none and cannot grow.
    EXPECT_FALSE(context.AddReleaseCallback(Record, nullptr));
}

TEST(MemoryContext, RemoveArenaTakesItsFreeBlocksAlong) {
    alignas(16) static u8 first[512];
    alignas(16) static u8 second[512];
    MemoryContext context(false);
    ASSERT_TRUE(context.AddArena(first, sizeof first, nullptr, nullptr));
    ASSERT_TRUE(context.AddArena(second, sizeof second, nullptr, nullptr));
    // Two entries even if the buffers happen to be adjacent, because each arena begins with a
    // header that separates the free parts.
    ASSERT_EQ(FreeList(context).size(), 2u);
    // The arena added last is first in the list. FirstArena gives a const pointer, while
    // RemoveArena takes a mutable one.
    Heap::Arena* newest = const_cast<Heap::Arena*>(context.FirstArena());
    const uintptr_t newestAddr = Addr(newest);
    context.RemoveArena(newest);
    auto list = FreeList(context);
    ASSERT_EQ(list.size(), 1u);
    // The free block that remains must be the one from the older arena.
    EXPECT_NE(list[0].first, newestAddr + Heap::kArenaHeaderSize);
    ASSERT_NE(context.FirstArena(), nullptr);
    EXPECT_EQ(context.FirstArena()->next, nullptr);
}

}  // namespace
