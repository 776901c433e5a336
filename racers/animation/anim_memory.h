// The animation records' arrays come from the game heap's current level, so
// that they live and die with the game mode that made them.
#pragma once

#include <new>

#include "core/memory/memory_context.h"
#include "core/memory/record_heap.h"
#include "core/types.h"

namespace AnimMemory {

// count items in memory, each value-initialised; null for none or when
// memory is null.
template <typename T>
T* Construct(void* memory, u64 count) {
    if (!memory) return nullptr;
    T* items = static_cast<T*>(memory);
    for (u64 i = 0; i < count; ++i) new (&items[i]) T{};
    return items;
}

// count items, each value-initialised; null for none or when the level is
// full.
template <typename T>
T* AllocArray(u64 count) {
    if (count == 0) return nullptr;
    return Construct<T>(Mem::MainContext().Current().AllocRaw(size_t(count * sizeof(T))), count);
}

// The same beside the level's other records that a step reads together
// (core/memory/record_heap.h): a rider's own pose arrays. They too live
// until the level goes.
template <typename T>
T* AllocRecordArray(u64 count) {
    if (count == 0) return nullptr;
    return Construct<T>(RecordHeap::Alloc(size_t(count * sizeof(T))), count);
}

}  // namespace AnimMemory
