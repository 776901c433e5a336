// Mem::Alloc / Mem::Free and the levels' lists of freed small blocks: the
// list edges, which block a request takes, and the moments the waiting
// blocks go back to the free list.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory/memory_context.h"

namespace {

uintptr_t ReuseAddr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

MemoryContext* g_reuseContext = nullptr;
MemoryContext& ReuseContext() { return *g_reuseContext; }

// Mem::Alloc and Mem::Free of this thread go to the fixture's context: a
// growable one, or one fed with a single arena of caller memory.
class MemoryReuse : public ::testing::Test {
protected:
    void TearDown() override {
        Mem::SetCurrentContextFunction(nullptr);
        g_reuseContext = nullptr;
        Mem::debugFill = false;
    }
    MemoryContext& Use(MemoryContext& context) {
        g_reuseContext = &context;
        Mem::SetCurrentContextFunction(&ReuseContext);
        return context;
    }
    // A context that cannot grow, with freeBytes in its free list.
    MemoryContext& Fixed(size_t freeBytes) {
        storage_.assign(freeBytes + Heap::kArenaHeaderSize + 16, 0);
        u8* arena = reinterpret_cast<u8*>((ReuseAddr(storage_.data()) + 15) & ~uintptr_t{15});
        EXPECT_TRUE(fixed_.AddArena(arena, freeBytes + Heap::kArenaHeaderSize, nullptr, nullptr));
        return Use(fixed_);
    }

    std::vector<u8> storage_;  // the fixed context's arena, which outlives it
    MemoryContext growable_;
    MemoryContext fixed_{false};
};

size_t ArenaCount(const Heap& level) {
    size_t n = 0;
    for (const Heap::Arena* a = level.FirstArena(); a; a = a->next) ++n;
    return n;
}

TEST_F(MemoryReuse, ListEdges) {
    struct Case {
        size_t request;
        u32 blockSize;
        bool waits;  // kept for reuse when freed
    };
    const Case cases[] = {
        {0, 16, true},       // the smallest block: a header only
        {1, 32, true},       {16, 32, true},     {17, 48, true},
        {1008, 1024, true},  {1009, 1040, true},
        {1024, 1040, true},  // the largest request a list serves
        {1025, 1056, false}, {4096, 4112, false},
    };
    MemoryContext& context = Use(growable_);
    void* keep = Mem::Alloc(16);  // keeps the arena from emptying between cases
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        void* p = Mem::Alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(ReuseAddr(p) % 16, 0u);
        EXPECT_EQ(Heap::BlockSize(p), c.blockSize);
        EXPECT_EQ(Heap::BlockLevelId(p), context.Id());
        Mem::Free(p);
        EXPECT_EQ(context.WaitingBlocks(), c.waits ? 1u : 0u);
        // The same request takes the waiting block back, header unchanged.
        void* again = Mem::Alloc(c.request);
        if (c.waits) {
            EXPECT_EQ(again, p);
            EXPECT_EQ(Heap::BlockSize(again), c.blockSize);
            EXPECT_EQ(Heap::BlockLevelId(again), context.Id());
        }
        EXPECT_EQ(context.WaitingBlocks(), 0u);
        Mem::Free(again);
        context.ReturnWaitingBlocks();
    }
    Mem::Free(keep);
}

// Every list hands out 16-byte-aligned blocks of its own size (or 16 bytes
// more), and the caller's bytes of one block never reach another's.
TEST_F(MemoryReuse, EveryListAlignsAndKeepsBlocksApart) {
    Use(growable_);
    std::vector<void*> blocks;
    for (size_t request = 0; request <= 1024; request += 8) blocks.push_back(Mem::Alloc(request));
    for (size_t i = 0; i < blocks.size(); i += 2) Mem::Free(blocks[i]);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        const size_t request = i * 8;
        blocks[i] = Mem::Alloc(request);
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_EQ(ReuseAddr(blocks[i]) % 16, 0u) << request;
        const u32 least = u32(((request + 15) & ~size_t{15}) + 16);
        EXPECT_GE(Heap::BlockSize(blocks[i]), least) << request;
        EXPECT_LE(Heap::BlockSize(blocks[i]), least + 16) << request;
    }
    for (size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], int(i & 0xFF), i * 8);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const u8* bytes = static_cast<const u8*>(blocks[i]);
        for (size_t k = 0; k < i * 8; ++k) ASSERT_EQ(bytes[k], u8(i & 0xFF)) << "block " << i << " overwritten";
    }
    for (void* p : blocks) Mem::Free(p);
}

TEST_F(MemoryReuse, NewestBlockOfTheSizeFirst) {
    MemoryContext& context = Use(growable_);
    void* a = Mem::Alloc(100);
    void* b = Mem::Alloc(100);
    void* c = Mem::Alloc(100);
    void* other = Mem::Alloc(200);
    Mem::Free(a);
    Mem::Free(other);
    Mem::Free(c);
    Mem::Free(b);
    EXPECT_EQ(context.WaitingBlocks(), 4u);
    EXPECT_EQ(Mem::Alloc(100), b);
    EXPECT_EQ(Mem::Alloc(100), c);
    EXPECT_EQ(Mem::Alloc(100), a);
    EXPECT_EQ(Mem::Alloc(200), other);
}

// A request takes a waiting block 16 bytes larger whole (as first fit takes
// a free block with 16 bytes to spare), never one 32 bytes larger.
TEST_F(MemoryReuse, BlockOfAnotherSize) {
    MemoryContext& context = Use(growable_);
    void* big = Mem::Alloc(48);  // 64-byte block
    void* keep = Mem::Alloc(16);
    Mem::Free(big);
    void* twoSmaller = Mem::Alloc(16);  // 32 bytes: a new block
    EXPECT_NE(twoSmaller, big);
    EXPECT_EQ(Heap::BlockSize(twoSmaller), 32u);
    EXPECT_EQ(context.WaitingBlocks(), 1u);
    void* oneSmaller = Mem::Alloc(32);  // 48 bytes: the 64-byte block, whole
    EXPECT_EQ(oneSmaller, big);
    EXPECT_EQ(Heap::BlockSize(oneSmaller), 64u);
    EXPECT_EQ(context.WaitingBlocks(), 0u);
    // Freed again, it waits among the 64-byte blocks.
    Mem::Free(oneSmaller);
    EXPECT_EQ(Mem::Alloc(48), big);
    Mem::Free(keep);
    Mem::Free(twoSmaller);
}

// Waiting blocks go back to the free list, merged, before the level would
// grow (or fail, when it cannot), and when the statistics are read.
TEST_F(MemoryReuse, WaitingBlocksReturnBeforeTheLevelGrows) {
    MemoryContext& context = Fixed(1024);
    std::vector<void*> blocks;
    while (void* p = Mem::Alloc(48)) blocks.push_back(p);  // 64-byte blocks
    ASSERT_EQ(blocks.size(), 16u);
    for (void* p : blocks) Mem::Free(p);
    EXPECT_EQ(context.WaitingBlocks(), 16u);
    EXPECT_EQ(context.FirstFree(), nullptr);
    void* large = Mem::Alloc(1000);
    ASSERT_NE(large, nullptr) << "the waiting blocks were not given back";
    EXPECT_EQ(context.WaitingBlocks(), 0u);
    Mem::Free(large);
    size_t total = 0, freeBlocks = 0;
    EXPECT_EQ(context.LargestFree(&total, &freeBlocks), 1024u - Heap::kHeaderSize);
    EXPECT_EQ(total, 1024u);
    EXPECT_EQ(freeBlocks, 1u);

    // A growable level: blocks freed in runs of four come back, merged, for
    // larger requests before the level takes another arena.
    MemoryContext& growing = Use(growable_);
    std::vector<void*> live;
    for (int i = 0; i < 2000; ++i) live.push_back(Mem::Alloc(size_t(16 + (i % 60) * 16)));
    for (size_t i = 0; i < live.size(); ++i) {
        if ((i / 4) % 2 == 0) Mem::Free(live[i]);
    }
    const size_t arenas = ArenaCount(growing);
    ASSERT_GT(growing.WaitingBlocks(), 0u);
    std::vector<void*> larger;
    for (int i = 0; i < 100; ++i) larger.push_back(Mem::Alloc(1000));
    EXPECT_EQ(ArenaCount(growing), arenas);
    for (size_t i = 0; i < live.size(); ++i) {
        if ((i / 4) % 2 != 0) Mem::Free(live[i]);
    }
    for (void* p : larger) Mem::Free(p);
    EXPECT_GT(growing.WaitingBlocks(), 0u);
    // The statistics count the waiting bytes, merged.
    size_t count = 0;
    growing.LargestFree(nullptr, &count);
    EXPECT_EQ(growing.WaitingBlocks(), 0u);
    EXPECT_EQ(count, ArenaCount(growing));
}

// A pushed level takes all the free memory below it, waiting blocks too;
// a block freed while a later level is current waits in its own level.
TEST_F(MemoryReuse, PushTakesTheWaitingBlocksAlong) {
    MemoryContext& context = Use(growable_);
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(Mem::Alloc(200));
    for (int i = 0; i < 64; i += 2) Mem::Free(blocks[size_t(i)]);
    ASSERT_EQ(context.WaitingBlocks(), 32u);
    Heap* level = context.Push(0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(context.WaitingBlocks(), 0u);
    for (const Heap::FreeBlock* b = context.FirstFree(); b; b = b->next) {
        EXPECT_LE(b->size, Heap::kBorrowThreshold + 16) << "a free block stayed below";
    }
    Mem::Free(blocks[1]);
    EXPECT_EQ(context.WaitingBlocks(), 1u);
    EXPECT_EQ(level->WaitingBlocks(), 0u);
    void* inner = Mem::Alloc(200);
    EXPECT_EQ(Heap::BlockLevelId(inner), level->Id());
    Mem::Free(inner);
    EXPECT_EQ(level->WaitingBlocks(), 1u);
    EXPECT_TRUE(context.Pop());
    EXPECT_EQ(context.WaitingBlocks(), 1u);
    for (int i = 3; i < 64; i += 2) Mem::Free(blocks[size_t(i)]);
    size_t total = 0, count = 0;
    context.LargestFree(&total, &count);
    EXPECT_EQ(count, ArenaCount(context)) << "every arena merged back to one free block";
}

TEST_F(MemoryReuse, DebugFillMarksWaitingAndReusedBlocks) {
    Use(growable_);
    Mem::debugFill = true;
    auto* p = static_cast<u32*>(Mem::Alloc(64));
    void* keep = Mem::Alloc(64);
    Mem::Free(p);
    u32 word;
    for (size_t i = 0; i < 16; ++i) {
        std::memcpy(&word, p + i, 4);
        EXPECT_EQ(word, 0xFEEDFEEDu) << i;
    }
    auto* q = static_cast<u32*>(Mem::Alloc(64));
    ASSERT_EQ(q, p);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(q[i], 0xDEADBEEFu) << i;
    Mem::Free(q);
    Mem::Free(keep);
}

}  // namespace
