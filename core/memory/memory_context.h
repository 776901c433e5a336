// Room core/memory: the heaps, the memory context with its levels, the
// per-mode sub-heaps and the memory operations.
// This header is the room's front door.
//
// The game's allocator: a stack of memory levels. The base level lives for
// the whole run; each game mode runs in a level pushed on top, and popping
// that level frees at once everything the mode allocated and runs the
// release callbacks its owners registered.
//
// Two contexts exist: the main one and the music streaming thread's own.
// No locks: each context is used by one thread.
#pragma once

#include "core/memory/heap.h"
#include "core/types.h"

// The context is its own base level: the Heap operations called on it act
// on the base level; Current() (or Mem::Alloc) reaches the innermost one.
class MemoryContext : public Heap {
public:
    struct StaticTag {};
    // For the two static contexts: constant-initialised, so they are usable
    // by any static initialiser whatever the order of construction.
    constexpr MemoryContext(StaticTag, u32 id) : Heap(id, true), current_(this) {}
    // A growable (or fixed, fed with AddArena) context with no arenas yet.
    explicit MemoryContext(bool canGrow = true);
    // Pops every pushed level, then releases the base level.
    ~MemoryContext();

    // Pushes a new level that takes initialSize bytes from the current
    // level, or all its free memory for 0. Returns the new level, or null
    // when its record could not be allocated (nothing changes then).
    Heap* Push(size_t initialSize = 0);
    // Pops the innermost level, releasing everything in it. Returns false
    // (and does nothing) when only the base level is left: the base level
    // goes only with the context.
    bool Pop();

    // The innermost pushed level, or the context itself.
    Heap& Current() { return *current_; }
    // Number of pushed levels.
    int Depth() const;
    // The level with this id in the current chain (current level up to the
    // base), or null.
    Heap* FindLevel(u32 id);

    // Registers function(arg) to run when the current level is released.
    // Returns false when the record could not be allocated.
    bool AddReleaseCallback(Mem::ReleaseFn function, void* arg);
    // Replaces the argument of the first record with this function and old
    // argument, searching the current level then each parent.
    bool ReplaceReleaseArg(Mem::ReleaseFn function, void* oldArg, void* newArg);
    bool AddArenaHook(Mem::ArenaAddFn onAdd, Mem::ArenaRemoveFn onRemove, void* arg);
    bool AddLevelHook(Mem::LevelPushFn onPush, Mem::LevelPopFn onPop, void* arg);

    // False once the destructor has run.
    bool Alive() const { return alive_; }

private:
    Heap* current_;
    bool alive_ = true;
};

namespace Mem {
using ContextFn = MemoryContext& (*)();

// The main context: base level for long-lived objects, with the current
// game mode's level pushed on it.
MemoryContext& MainContext();
// The music streaming thread's own context.
MemoryContext& StreamContext();
// The context of the calling thread, through the current-context function.
MemoryContext& CurrentContext();

// Installs the current-context function; null restores the default, which
// returns the main context on every thread.
void SetCurrentContextFunction(ContextFn function);
// Called by the streaming thread when it starts: from then on the thread
// that called it uses the stream context, every other thread the main one.
void BindStreamThread();
// Called by the streaming thread before it ends.
void UnbindStreamThread();

// Allocates size bytes from the current level of the calling thread's
// context; 16-byte aligned; null when memory is exhausted. A small request
// takes a block of its size that Free left waiting in the level first.
void* Alloc(size_t size);
// Returns a block from Alloc to the level that allocated it (found by the
// id in its header along the calling thread's current chain): a block of up
// to 1 KB waits there for reuse, a larger one goes back to the free list.
// Null is ignored, and so is a block whose level is no longer on the chain:
// that memory went back with its level.
void Free(void* block);
}  // namespace Mem
