/*
 * Stacks mode levels on the main context.
 */
#include "core/memory/mode_heap.h"

#include "core/memory/memory_context.h"

namespace ModeHeap {

void Renew() {
    // Popped first, so that Push(0) can take the freed memory.
    Mem::MainContext().Pop();
    Mem::MainContext().Push(0);
}

void PushFirst() { Mem::MainContext().Push(0); }

void PopLast() { Mem::MainContext().Pop(); }

}  // namespace ModeHeap
