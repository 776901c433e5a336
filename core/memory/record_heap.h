// Records one loop reads together, side by side: a heap of its own in one
// stretch of the current memory level, so that the race's bikes and riders
// (and what their steps read of theirs) lie in a few pages instead of
// wherever the level's first fit puts them between the files loaded with
// them. The heap lives as long as its level; a block it has no room for
// comes from the level itself (Mem::Alloc), and Free returns every block to
// the allocator it came from.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "core/types.h"

namespace RecordHeap {

// The stretch the heap takes from its level when the first record of the
// level asks for it.
constexpr size_t kStretch = size_t(512) << 10;

// size bytes, 16-byte aligned; null when neither the heap nor the level has
// the memory. Main thread only.
void* Alloc(size_t size);
// A block from Alloc back where it came from; null is ignored.
void Free(void* block);

// A class whose objects come from the record heap derives from this.
struct Allocated {
    static void* operator new(size_t size) noexcept { return Alloc(size); }
    static void operator delete(void* block) noexcept { Free(block); }
};

// For vectors of such records.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {}
    T* allocate(size_t n) {
        static_assert(alignof(T) <= 16);
        if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        void* block = Alloc(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { Free(block); }
    template <typename U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};
template <typename T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace RecordHeap
