/*
 * Keeps a stack of memory levels and routes allocations to its top. The context itself is the
 * bottom level; Push allocates a level's record from the current one and links it through parent_,
 * and Pop undoes that. Mem::Alloc and Mem::Free get the calling thread's context from one shared
 * function, then allocate from its current level or give a block back to the level whose id its
 * header carries.
 */
#include "core/memory/memory_context.h"

#include <atomic>
#include <new>

namespace {

constinit MemoryContext g_mainContext{MemoryContext::StaticTag{}, 0};
constinit MemoryContext g_streamContext{MemoryContext::StaticTag{}, 1};

MemoryContext& DefaultContext() { return g_mainContext; }

thread_local bool t_isStreamThread = false;

// The installed function is shared by all threads but the flag is per thread, so other threads
// stay on the main context after BindStreamThread.
MemoryContext& StreamThreadContext() { return t_isStreamThread ? g_streamContext : g_mainContext; }

// Written by the streaming thread when it starts, read by every allocation.
constinit std::atomic<Mem::ContextFn> g_contextFn{&DefaultContext};

}  // namespace

MemoryContext::MemoryContext(bool canGrow) : current_(this) { Init(canGrow, nullptr, 0, false); }

MemoryContext::~MemoryContext() {
    // Upper levels go first, since they may hold arenas borrowed from the levels below.
    while (Pop()) {
    }
    ReleaseAll();
    alive_ = false;
}

Heap* MemoryContext::Push(size_t initialSize) {
    Heap* parent = current_;
    // Taken before Init, which for an initialSize of 0 borrows the parent's larger free blocks and
    // could leave no room for the record.
    void* record = parent->Alloc(sizeof(Heap));
    if (!record) return nullptr;
    Heap* level = new (record) Heap();
    level->Init(parent->CanGrow(), parent, initialSize, true);
    level->parent_ = parent;
    current_ = level;
    for (LevelHook* hook = level->levelHooks_; hook; hook = hook->next) {
        if (hook->onPush) hook->onPush(*this, 0, hook->arg);
    }
    return level;
}

bool MemoryContext::Pop() {
    if (current_ == this) return false;
    for (LevelHook* hook = current_->levelHooks_; hook; hook = hook->next) {
        if (hook->onPop) hook->onPop(*this, hook->arg);
    }
    Heap* level = current_;
    current_ = level->parent_;
    level->parent_ = nullptr;
    if (level->ownsRecord_) {
        // ReleaseAll walks lists whose heads are in the record, so the record goes back to the
        // parent last.
        level->ReleaseAll();
        level->~Heap();
        current_->Free(level);
    }
    return true;
}

int MemoryContext::Depth() const {
    int depth = 0;
    for (const Heap* level = current_; level && level != this; level = level->Parent()) ++depth;
    return depth;
}

Heap* MemoryContext::FindLevel(u32 id) {
    for (Heap* level = current_; level; level = level->parent_) {
        if (level->id_ == id) return level;
    }
    return nullptr;
}

bool MemoryContext::AddReleaseCallback(Mem::ReleaseFn function, void* arg) {
    void* memory = current_->AllocRaw(sizeof(ReleaseRecord));
    if (!memory) return false;
    current_->releases_ = new (memory) ReleaseRecord{function, arg, current_->releases_};
    return true;
}

// Changes one record at most, searching from the current level down and newest first; a duplicate
// registration keeps its old argument.
bool MemoryContext::ReplaceReleaseArg(Mem::ReleaseFn function, void* oldArg, void* newArg) {
    for (Heap* level = current_; level; level = level->parent_) {
        for (ReleaseRecord* r = level->releases_; r; r = r->next) {
            if (r->function == function && r->arg == oldArg) {
                r->arg = newArg;
                return true;
            }
        }
    }
    return false;
}

bool MemoryContext::AddArenaHook(Mem::ArenaAddFn onAdd, Mem::ArenaRemoveFn onRemove, void* arg) {
    void* memory = current_->AllocRaw(sizeof(ArenaHook));
    if (!memory) return false;
    // Init copies the parent's list head, so levels pushed later inherit this hook. Adding at the
    // head leaves the lists of the levels below unchanged.
    current_->arenaHooks_ = new (memory) ArenaHook{onAdd, onRemove, arg, current_->arenaHooks_};
    return true;
}

bool MemoryContext::AddLevelHook(Mem::LevelPushFn onPush, Mem::LevelPopFn onPop, void* arg) {
    void* memory = current_->AllocRaw(sizeof(LevelHook));
    if (!memory) return false;
    current_->levelHooks_ = new (memory) LevelHook{onPush, onPop, arg, current_->levelHooks_};
    return true;
}

namespace Mem {

MemoryContext& MainContext() { return g_mainContext; }
MemoryContext& StreamContext() { return g_streamContext; }
MemoryContext& CurrentContext() { return g_contextFn.load(std::memory_order_relaxed)(); }

void SetCurrentContextFunction(ContextFn function) {
    g_contextFn.store(function ? function : &DefaultContext, std::memory_order_relaxed);
}

void BindStreamThread() {
    t_isStreamThread = true;
    SetCurrentContextFunction(&StreamThreadContext);
}

void UnbindStreamThread() {
    t_isStreamThread = false;
    SetCurrentContextFunction(nullptr);
}

void* Alloc(size_t size) { return CurrentContext().Current().AllocReusing(size); }

void Free(void* block) {
    if (!block) return;
    MemoryContext& context = CurrentContext();
    // After the context is gone its memory is too.
    if (!context.Alive()) return;
    // The block may belong to a level below the current one; when no level in the chain has its
    // id, nothing is freed.
    if (Heap* level = context.FindLevel(Heap::BlockLevelId(block))) level->FreeForReuse(block);
}

}  // namespace Mem
