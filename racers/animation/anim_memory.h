// The animation records' arrays come from the game heap's current level, so
// that they live and die with the game mode that made them.
#pragma once

#include <new>

#include "core/memory/memory_context.h"
#include "core/types.h"

namespace AnimMemory {

// count items, each value-initialised; null for none or when the level is
// full.
template <typename T>
T* AllocArray(u64 count) {
    if (count == 0) return nullptr;
    void* memory = Mem::MainContext().Current().AllocRaw(size_t(count * sizeof(T)));
    if (!memory) return nullptr;
    T* items = static_cast<T*>(memory);
    for (u64 i = 0; i < count; ++i) new (&items[i]) T{};
    return items;
}

}  // namespace AnimMemory
