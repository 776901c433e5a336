/*
 * Hands out contact records from one block by advancing nextFree; single records are not returned,
 * and Reset reclaims them together. Take counts a mirror as soon as a contact has another body, so
 * taken + pairTaken equals nextFree + pendingMirrors.
 */
#include "physics/contact_pool.h"

#include "physics/contact.h"
#include "physics/record_block.h"

namespace {

struct Pool : RecordBlock<Contact> {
    i32 nextFree = 0;
    i32 taken = 0;
    i32 pairTaken = 0;
    i32 pendingMirrors = 0;
};

Pool g_pool;

// Makes no bounds check of its own: Take and TakeMirror test the capacity first.
Contact* NextRecord() {
    Contact* c = &g_pool.records[g_pool.nextFree++];
    *c = Contact{};
    c->factor = 1.0f;
    return c;
}

}  // namespace

namespace ContactPool {

bool SetCapacity(i32 capacity) {
    const bool made = g_pool.Resize(capacity);
    Reset();
    return made;
}

void Reset() {
    g_pool.nextFree = 0;
    g_pool.taken = 0;
    g_pool.pairTaken = 0;
    g_pool.pendingMirrors = 0;
}

Contact* Take(RigidBody* owner, RigidBody* other) {
    const i32 need = other ? 2 : 1;
    // With capacity 10, 6 taken and 3 of them pairs, a world contact still fits (10) but another
    // pair does not (11).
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
