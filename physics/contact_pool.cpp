#include "physics/contact_pool.h"

#include "core/memory/memory_context.h"
#include "physics/contact.h"

namespace {

struct Pool {
    Contact* records = nullptr;
    i32 capacity = 0;
    i32 nextFree = 0;
    i32 taken = 0;
    i32 pairTaken = 0;
    i32 pendingMirrors = 0;
};

Pool g_pool;

Contact* NextRecord() {
    Contact* c = &g_pool.records[g_pool.nextFree++];
    *c = Contact{};
    c->factor = 1.0f;
    return c;
}

}  // namespace

namespace ContactPool {

bool SetCapacity(i32 capacity) {
    if (capacity < 0) capacity = 0;
    if (capacity == g_pool.capacity && (g_pool.records || capacity == 0)) {
        Reset();
        return true;
    }
    Mem::Free(g_pool.records);
    g_pool.records = nullptr;
    g_pool.capacity = 0;
    if (capacity > 0) {
        g_pool.records = static_cast<Contact*>(Mem::Alloc(sizeof(Contact) * size_t(capacity)));
        if (g_pool.records) g_pool.capacity = capacity;
    }
    Reset();
    return g_pool.capacity == capacity;
}

void Reset() {
    g_pool.nextFree = 0;
    g_pool.taken = 0;
    g_pool.pairTaken = 0;
    g_pool.pendingMirrors = 0;
}

Contact* Take(RigidBody* owner, RigidBody* other) {
    const i32 need = other ? 2 : 1;
    if (g_pool.taken + g_pool.pairTaken + need > g_pool.capacity) return nullptr;
    Contact* c = NextRecord();
    c->owner = owner;
    c->other = other;
    ++g_pool.taken;
    if (other) {
        ++g_pool.pairTaken;
        ++g_pool.pendingMirrors;
    }
    return c;
}

Contact* TakeMirror() {
    if (g_pool.pendingMirrors <= 0 || g_pool.nextFree >= g_pool.capacity) return nullptr;
    --g_pool.pendingMirrors;
    return NextRecord();
}

i32 Capacity() { return g_pool.capacity; }
i32 Taken() { return g_pool.taken; }
i32 PairTaken() { return g_pool.pairTaken; }
i32 FreeCount() { return g_pool.capacity - g_pool.nextFree; }

}  // namespace ContactPool
