// Mem::Alloc / Mem::Free through the current-context function, checked
// against a shadow model of the live blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "core/memory/memory_context.h"

namespace {

uintptr_t ShadowAddr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The hook is a plain function that captures nothing, so the fixture's context reaches it through
// this pointer. It is null outside a running test, and TestContext dereferences it unchecked, so
// it has to be set before the hook goes in.
MemoryContext* g_context = nullptr;
MemoryContext& TestContext() { return *g_context; }

// Routes Mem::Alloc/Free of this thread to a context of the test's own.
class MemoryShadow : public ::testing::Test {
protected:
    void SetUp() override {
        g_context = &context;
        Mem::SetCurrentContextFunction(&TestContext);
    }
    void TearDown() override {
        // The hook comes off before the pointer is cleared, so no Mem call can reach TestContext
        // with a null context.
        Mem::SetCurrentContextFunction(nullptr);
        g_context = nullptr;
    }

    // Reading the total changes the level: LargestFree first merges the blocks waiting for reuse
    // back into the free list. A block just freed therefore counts in full.
    size_t FreeTotal(Heap& level) {
        size_t total = 0;
        level.LargestFree(&total, nullptr);
        return total;
    }
    // Bytes the level's arenas give to its free list.
    size_t ArenaCapacity(const Heap& level) {
        size_t total = 0;
        for (const Heap::Arena* a = level.FirstArena(); a; a = a->next) {
            // Takes off the header and rounds down to 16, as the free list holds only whole
            // 16-byte units: 1000 bytes behind a header count as 992.
            total += (a->size - Heap::kArenaHeaderSize) & ~size_t{15};
        }
        return total;
    }
    size_t ArenaCount(const Heap& level) {
        size_t n = 0;
        for (const Heap::Arena* a = level.FirstArena(); a; a = a->next) ++n;
        return n;
    }

    MemoryContext context;
};

TEST_F(MemoryShadow, DefaultContextIsTheMainOne) {
    Mem::SetCurrentContextFunction(nullptr);
    EXPECT_EQ(&Mem::CurrentContext(), &Mem::MainContext());
    EXPECT_NE(&Mem::StreamContext(), &Mem::MainContext());
    Mem::BindStreamThread();
    EXPECT_EQ(&Mem::CurrentContext(), &Mem::StreamContext());
    Mem::UnbindStreamThread();
    EXPECT_EQ(&Mem::CurrentContext(), &Mem::MainContext());
    Mem::SetCurrentContextFunction(&TestContext);
    EXPECT_EQ(&Mem::CurrentContext(), &context);
}

TEST_F(MemoryShadow, FreeGoesToTheLevelThatAllocated) {
    // 1000 rounds up to 1008, and the 16-byte header makes 1024, the growth expected below.
    void* outer = Mem::Alloc(1000);  // 1024-byte block
    void* keep = Mem::Alloc(16);
    ASSERT_TRUE(outer && keep);
    Heap* inner = context.Push(0);
    ASSERT_NE(inner, nullptr);
    // Both totals are read after the push, because Push moves free memory from the base to the new
    // level.
    const size_t baseBefore = FreeTotal(context);
    const size_t innerBefore = FreeTotal(*inner);

    Mem::Free(outer);
    EXPECT_EQ(FreeTotal(context), baseBefore + 1024);
    EXPECT_EQ(FreeTotal(*inner), innerBefore);

    void* stale = Mem::Alloc(64);
    ASSERT_NE(stale, nullptr);
    EXPECT_TRUE(context.Pop());
    // The popped level's memory is already in this total, so counting the stale block again would
    // show as a rise.
    const size_t afterPop = FreeTotal(context);
    // A block of a level that is gone went back with its level.
    Mem::Free(stale);
    EXPECT_EQ(FreeTotal(context), afterPop);

    Mem::Free(keep);
    size_t blocks = 0;
    context.LargestFree(nullptr, &blocks);
    EXPECT_EQ(FreeTotal(context), ArenaCapacity(context));
    EXPECT_EQ(blocks, ArenaCount(context)) << "every arena merged back to one free block";
    Mem::Free(nullptr);
}

struct Live {
    size_t size;  // requested
    u8 tag;
    // 0 is the base. Popping depth d ends every entry of depth d or more.
    int depth;  // level depth when allocated
};

TEST_F(MemoryShadow, RandomRunAgainstShadowModel) {
    std::mt19937 rng(12345);
    std::map<uintptr_t, Live> live;  // by address of the caller's bytes
    u8 nextTag = 1;

    auto sizeOf = [&]() -> size_t {
        const u32 r = rng() % 100;
        if (r < 60) return rng() % 64;
        if (r < 95) return rng() % 4096;
        return 20000 + rng() % 300000;  // forces growth now and then
    };
    auto alloc = [&]() {
        const size_t size = sizeOf();
        void* p = Mem::Alloc(size);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(ShadowAddr(p) % 16, 0u);
        const u32 block = Heap::BlockSize(p);
        // Rounded size plus header, and up to 16 spare bytes that are too few to split off: a
        // request of 20 gives a block of 48 or 64.
        ASSERT_GE(block, ((size + 15) & ~size_t{15}) + 16);
        ASSERT_LE(block, ((size + 15) & ~size_t{15}) + 32);
        // No overlap with the neighbours in the shadow.
        const uintptr_t begin = ShadowAddr(p) - 16, end = begin + block;
        // Blocks already in the map are known to be disjoint, so the nearest on each side suffice.
        // An address handed out twice is found here as next and fails the check too.
        auto next = live.lower_bound(ShadowAddr(p));
        if (next != live.end()) {
            ASSERT_LE(end, next->first - 16);
        }
        if (next != live.begin()) {
            auto prev = std::prev(next);
            ASSERT_LE(prev->first - 16 + Heap::BlockSize(reinterpret_cast<void*>(prev->first)), begin);
        }
        const u8 tag = nextTag++;
        // Skips 0 when the tag wraps after 255, so zeroed memory never passes for a block's fill.
        if (nextTag == 0) nextTag = 1;
        std::memset(p, tag, size);
        live[ShadowAddr(p)] = Live{size, tag, context.Depth()};
    };
    // The pick ignores depth, so lower levels get blocks back while a later one is current. The
    // fill is checked before the free, which may overwrite it.
    auto freeOne = [&](bool outerOnly) {
        if (live.empty()) return;
        auto it = live.begin();
        std::advance(it, rng() % live.size());
        if (outerOnly && it->second.depth != 0) return;
        const u8* bytes = reinterpret_cast<const u8*>(it->first);
        for (size_t i = 0; i < it->second.size; ++i) ASSERT_EQ(bytes[i], it->second.tag) << "block overwritten";
        Mem::Free(reinterpret_cast<void*>(it->first));
        live.erase(it);
    };
    // Forgets entries without freeing them, since Pop has already taken their memory back.
    auto dropLevel = [&](int depth) {
        for (auto it = live.begin(); it != live.end();) {
            it = it->second.depth >= depth ? live.erase(it) : std::next(it);
        }
    };

    for (int i = 0; i < 300; ++i) alloc();
    for (int i = 0; i < 100; ++i) freeOne(false);
    // From here on allocations happen at depth 1 or deeper, so the number of base blocks can only
    // fall.
    const size_t baseLive = live.size();
    ASSERT_NE(context.Push(0), nullptr);

    for (int step = 0; step < 20000; ++step) {
        const u32 r = rng() % 100;
        if (r < 55) {
            alloc();
        } else if (r < 95) {
            freeOne(false);
        } else if (r < 97 && context.Depth() < 3) {
            ASSERT_NE(context.Push(0), nullptr);
        } else if (context.Depth() > 1) {
            // Rolls of 95 and 96 also land here at depth 3, while depth 1 is never popped in this
            // loop. The depth is read before Pop lowers it.
            const int depth = context.Depth();
            ASSERT_TRUE(context.Pop());
            dropLevel(depth);
        }
        // A failed ASSERT leaves only the lambda, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
    while (context.Depth() > 1) {
        const int depth = context.Depth();
        context.Pop();
        dropLevel(depth);
    }
    // Free everything of the mode's level: every byte of its arenas is free.
    for (auto it = live.begin(); it != live.end();) {
        if (it->second.depth == 1) {
            Mem::Free(reinterpret_cast<void*>(it->first));
            it = live.erase(it);
        } else {
            ++it;
        }
    }
    Heap& level = context.Current();
    EXPECT_EQ(FreeTotal(level), ArenaCapacity(level));
    size_t blocks = 0;
    level.LargestFree(nullptr, &blocks);
    // The byte total would match even for a fragmented list; one block per arena shows that the
    // neighbours merged.
    EXPECT_EQ(blocks, ArenaCount(level));

    ASSERT_TRUE(context.Pop());
    EXPECT_LE(live.size(), baseLive);
    while (!live.empty()) freeOne(false);
    EXPECT_EQ(FreeTotal(context), ArenaCapacity(context));
    size_t baseBlocks = 0;
    context.LargestFree(nullptr, &baseBlocks);
    EXPECT_EQ(baseBlocks, ArenaCount(context));
}

}  // namespace
