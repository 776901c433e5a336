// The record heap: a level's records side by side whatever the level hands
// out between them, each block back to the allocator it came from, and a
// heap that lives and goes with its level.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/memory/memory_context.h"
#include "core/memory/record_heap.h"

namespace {

uintptr_t RecordAddr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Each case in a level of its own on the main context.
class RecordHeapLevel : public ::testing::Test {
protected:
    void SetUp() override { level_ = Mem::MainContext().Push(4 << 20); }
    void TearDown() override {
        if (level_) Mem::MainContext().Pop();
    }
    Heap* level_ = nullptr;
};

TEST_F(RecordHeapLevel, RecordsLieSideBySideWhateverTheLevelHandsOutBetween) {
    ASSERT_NE(level_, nullptr);
    void* first = RecordHeap::Alloc(1200);
    void* loaded = Mem::Alloc(64 << 10);  // a file loaded between two records
    void* second = RecordHeap::Alloc(800);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(RecordAddr(second) - RecordAddr(first), 1200u + Heap::kHeaderSize);
    EXPECT_EQ(RecordAddr(second) % 16, 0u);
    EXPECT_NE(Heap::BlockLevelId(first), level_->Id()) << "a record is not a block of the level's own list";
    EXPECT_EQ(Heap::BlockLevelId(loaded), level_->Id());

    // A vector of records grows in the same stretch.
    RecordHeap::Vector<u32> bones(40, 7u);
    EXPECT_EQ(RecordAddr(bones.data()) - RecordAddr(second), 800u + Heap::kHeaderSize);
    EXPECT_EQ(Heap::BlockLevelId(bones.data()), Heap::BlockLevelId(first));
    Mem::Free(loaded);
}

TEST_F(RecordHeapLevel, EachBlockGoesBackWhereItCameFrom) {
    ASSERT_NE(level_, nullptr);
    void* record = RecordHeap::Alloc(96);
    RecordHeap::Free(record);
    EXPECT_EQ(RecordHeap::Alloc(96), record) << "a freed record waits for the next of its size";

    // What the stretch has no room for comes from the level, and returns there.
    void* large = RecordHeap::Alloc(RecordHeap::kStretch);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(Heap::BlockLevelId(large), level_->Id());
    RecordHeap::Free(large);
    EXPECT_EQ(Mem::Alloc(RecordHeap::kStretch), large);
    RecordHeap::Free(nullptr);
}

TEST(RecordHeap, AHeapGoesWithItsLevel) {
    MemoryContext& main = Mem::MainContext();
    ASSERT_NE(main.Push(2 << 20), nullptr);
    void* before = RecordHeap::Alloc(64);
    const u32 beforeHeap = Heap::BlockLevelId(before);
    // A level pushed on top has a heap of its own.
    ASSERT_NE(main.Push(2 << 20), nullptr);
    void* inner = RecordHeap::Alloc(64);
    EXPECT_NE(Heap::BlockLevelId(inner), beforeHeap);
    RecordHeap::Free(inner);
    EXPECT_TRUE(main.Pop());
    EXPECT_TRUE(main.Pop());

    ASSERT_NE(main.Push(2 << 20), nullptr);
    void* after = RecordHeap::Alloc(64);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(Heap::BlockLevelId(after), beforeHeap);
    RecordHeap::Free(after);
    EXPECT_TRUE(main.Pop());
}

}  // namespace
