#include "core/memory/record_heap.h"

#include "core/memory/memory_context.h"

namespace RecordHeap {

namespace {

// The heap of the level that made it last, and that level's id.
Heap* g_heap = nullptr;
u32 g_levelId = 0;

// The level goes: so does the heap's stretch, with its record, both
// allocated in the level. Blocks freed after this go to Mem::Free, which
// ignores a block of a level no longer there.
void Forget(void* heap) {
    if (g_heap == heap) g_heap = nullptr;
    static_cast<Heap*>(heap)->~Heap();
}

Heap* HeapOfCurrentLevel() {
    MemoryContext& main = Mem::MainContext();
    if (&Mem::CurrentContext() != &main) return nullptr;
    Heap& level = main.Current();
    if (g_heap && g_levelId == level.Id()) return g_heap;
    void* record = level.Alloc(sizeof(Heap));
    if (!record) return nullptr;
    Heap* heap = new (record) Heap();
    if (!main.AddReleaseCallback(Forget, heap)) {
        heap->~Heap();
        level.Free(record);
        return nullptr;
    }
    // It never grows: what does not fit comes from the level.
    heap->Init(false, &level, kStretch, false);
    g_heap = heap;
    g_levelId = level.Id();
    return heap;
}

}  // namespace

void* Alloc(size_t size) {
    if (Heap* heap = HeapOfCurrentLevel()) {
        if (void* block = heap->AllocReusing(size)) return block;
    }
    return Mem::Alloc(size);
}

void Free(void* block) {
    if (!block) return;
    if (g_heap && Heap::BlockLevelId(block) == g_heap->Id()) {
        g_heap->FreeForReuse(block);
    } else {
        Mem::Free(block);
    }
}

}  // namespace RecordHeap
