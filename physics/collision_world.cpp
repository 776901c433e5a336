// The collision world's lists, its life and its step.
#include "physics/collision_world.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "physics/collision_object.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/physics_host.h"
#include "physics/shape.h"
#include "physics/surface_material.h"

namespace {

TweakFloat g_turboAmount("cheats/turbo_amount", 1.333f, 1.0f, 5.0f);
TweakBool g_debugCollision("debug/collision", false);

struct List {
    const char* name;
    CollisionObject** objects;
    i32 capacity;
    i32 count;
    // The last sweep's x order as list indices, where the next sort starts:
    // in a sub-step the objects move little, so it is nearly right. Any
    // change to the list drops it (orderCount 0).
    u8 order[CollisionWorld::kMainCapacity];
    i32 orderCount;
};
static_assert(CollisionWorld::kMainCapacity <= 256, "a list index fits a byte");

CollisionObject* g_main[CollisionWorld::kMainCapacity];
CollisionObject* g_static[CollisionWorld::kStaticCapacity];
CollisionObject* g_secondary[CollisionWorld::kSecondaryCapacity];
List g_mainList{"main", g_main, CollisionWorld::kMainCapacity, 0, {}, 0};
List g_staticList{"static", g_static, CollisionWorld::kStaticCapacity, 0, {}, 0};
List g_secondaryList{"secondary", g_secondary, CollisionWorld::kSecondaryCapacity, 0, {}, 0};

i32 g_subSteps = 0;
f32 g_subStep = 0.0f;

// Every push of a level inside the world's adds a reference, every pop
// takes one; the pop of the world's own level frees the pool.
i32 g_references = 0;
u32 g_hookedLevel = 0xFFFFFFFFu;

// The pools rooms above have added (constant-initialised, so that additions
// during static initialisation find it ready).
CollisionWorld::AddedPool g_addedPools[CollisionWorld::kMaxAddedPools] = {};
i32 g_addedPoolCount = 0;

void OnLevelPush(MemoryContext&, int, void*) { ++g_references; }

void OnLevelPop(MemoryContext&, void*) {
    if (--g_references <= 0) {
        g_references = 0;
        ContactPool::SetCapacity(0);
        for (i32 i = 0; i < g_addedPoolCount; ++i) g_addedPools[i].setCapacity(0);
    }
}

// A float's bits as an unsigned key that sorts like the float (any NaN
// sorts too, so the order is total).
u32 SortKey(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// An object without a shape sorts first and meets nothing.
f32 MaxX(const CollisionObject* object) { return object->shape ? object->shape->bounds.max.x : -9e30f; }

bool Overlap(const BBox& a, const BBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// A fixed placed object meets only what comes within this of its box: the
// moving shapes' boxes lag their spheres' sweeps by at most one sub-step's
// travel (a wheel's previous place), far less than this at any speed a
// bike reaches. The track's mesh and any other static shape are always
// tried.
constexpr f32 kFixedObjectReach = 1.0f;

bool WithinReach(const BBox& a, const BBox& b) {
    const f32 r = kFixedObjectReach;
    return a.min.x - r <= b.max.x && b.min.x <= a.max.x + r && a.min.y - r <= b.max.y && b.min.y <= a.max.y + r &&
           a.min.z - r <= b.max.z && b.min.z <= a.max.z + r;
}

// The sweep's order: by the box's maximum x, ties by list index.
u64 OrderKey(f32 maxX, u32 index) { return u64(SortKey(maxX)) << 32 | index; }

// The objects in x order: sort keys (the key above, the list index below,
// so that no two are equal and every sort gives the same order) made in
// the order given by start (list indices; none: list order), then sorted
// by insertion, which is quick when start is nearly the answer. The list
// indices in x order go to order.
void SortIndices(CollisionObject* const* objects, i32 count, const u8* start, u8* order) {
    u64 keys[CollisionWorld::kMainCapacity];
    for (i32 k = 0; k < count; ++k) {
        const u32 i = start ? start[k] : u32(k);
        keys[k] = OrderKey(MaxX(objects[i]), i);
    }
    for (i32 k = 1; k < count; ++k) {
        const u64 key = keys[k];
        i32 j = k;
        for (; j > 0 && keys[j - 1] > key; --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
    for (i32 k = 0; k < count; ++k) order[k] = u8(keys[k]);
}

// The static objects a sweep tries, in list order: those active and
// collidable (nothing in a collision pass changes either), and the box
// round the fixed placed objects among them. An object out of reach of
// that box is out of reach of every one of them, so it meets only the
// others (the track's mesh), in the same order.
struct Statics {
    Shape* all[CollisionWorld::kStaticCapacity];
    Shape* unplaced[CollisionWorld::kStaticCapacity];
    i32 count = 0;
    i32 unplacedCount = 0;
    bool placed = false;
    BBox placedBox;
};

// A placed box that is not a number in some coordinate is never within
// reach, so leaving it out of the round box (as BBox::Extend does) keeps
// the round box round every one that can be.
void GatherStatics(Statics& statics) {
    BBox::Empty(statics.placedBox);
    for (i32 s = 0; s < g_staticList.count; ++s) {
        CollisionObject* fixed = g_static[s];
        if (!fixed->IsActive() || !fixed->IsCollidable()) continue;
        Shape* shape = fixed->shape;
        statics.all[statics.count++] = shape;
        if (shape->kind == kShapePair) {
            statics.placed = true;
            BBox::Extend(statics.placedBox, shape->bounds);
        } else {
            statics.unplaced[statics.unplacedCount++] = shape;
        }
    }
}

// An awake object against the static objects. Pair tests never move a
// shape, so the object's box holds through the loop.
void AgainstStatics(Shape* shape, const Statics& statics) {
    const BBox& box = shape->bounds;
    if (!statics.placed || !WithinReach(box, statics.placedBox)) {
        for (i32 s = 0; s < statics.unplacedCount; ++s) CollisionWorld::CollidePair(shape, statics.unplaced[s]);
        return;
    }
    for (i32 s = 0; s < statics.count; ++s) {
        Shape* fixed = statics.all[s];
        if (fixed->kind == kShapePair && !WithinReach(box, fixed->bounds)) continue;
        CollisionWorld::CollidePair(shape, fixed);
    }
}

// One list swept by itself: each object against the static list (when it is
// awake) and against the objects before it in x order whose boxes reach it.
// Whether an object meets other bodies is asked once, at its turn: nothing
// in a pass changes the answer.
void Sweep(List& list, const Statics& statics, bool bodiesMeet) {
    const i32 count = list.count;
    SortIndices(list.objects, count, list.orderCount == count ? list.order : nullptr, list.order);
    list.orderCount = count;
    CollisionObject* sorted[CollisionWorld::kMainCapacity];
    bool meets[CollisionWorld::kMainCapacity];
    for (i32 i = 0; i < count; ++i) sorted[i] = list.objects[list.order[i]];
    for (i32 i = 0; i < count; ++i) {
        CollisionObject* object = sorted[i];
        meets[i] = false;
        if (!object->IsActive()) continue;
        object->ClearContactSummary();
        meets[i] = object->shape && object->CollidesWithBodies();
        if (!object->IsCollidable()) continue;
        if (object->IsAwake()) AgainstStatics(object->shape, statics);
        if (!bodiesMeet || !meets[i]) continue;
        const BBox& box = object->shape->bounds;
        for (i32 j = i - 1; j >= 0; --j) {
            CollisionObject* earlier = sorted[j];
            if (MaxX(earlier) < box.min.x) break;
            if (meets[j] && Overlap(earlier->shape->bounds, box)) {
                CollisionWorld::CollidePair(object->shape, earlier->shape);
            }
        }
    }
}

void CollisionPass() {
    ContactPool::Reset();
    for (i32 i = 0; i < g_addedPoolCount; ++i) g_addedPools[i].reset();
    const bool bodiesMeet = !PhysicsHost::switches.noCollisions();
    Statics statics;
    GatherStatics(statics);
    Sweep(g_mainList, statics, bodiesMeet);
    Sweep(g_secondaryList, statics, bodiesMeet);
}

template <typename Fn>
void ForEachActive(Fn fn) {
    for (const List* list : {&g_mainList, &g_secondaryList}) {
        for (i32 i = 0; i < list->count; ++i) {
            if (list->objects[i]->IsActive()) fn(list->objects[i]);
        }
    }
}

}  // namespace

namespace CollisionWorld {

bool AddPool(const AddedPool& pool) {
    if (g_addedPoolCount >= kMaxAddedPools || !pool.setCapacity || !pool.reset) return false;
    g_addedPools[g_addedPoolCount++] = pool;
    return true;
}

void Init() {
    SurfaceMaterial::BuildTables();
    g_mainList.count = g_staticList.count = g_secondaryList.count = 0;
    g_mainList.orderCount = g_staticList.orderCount = g_secondaryList.orderCount = 0;
    if (!ContactPool::SetCapacity(kContactCapacity)) {
        Log::Printf("Physics: no memory for %d contacts\n", kContactCapacity);
    }
    for (i32 i = 0; i < g_addedPoolCount; ++i) {
        const AddedPool& pool = g_addedPools[i];
        if (!pool.setCapacity(pool.capacity)) Log::Printf("Physics: no memory for %d %s\n", pool.capacity, pool.what);
    }
    g_references = 1;
    MemoryContext& context = Mem::CurrentContext();
    const u32 level = context.Current().Id();
    if (level != g_hookedLevel && context.AddLevelHook(&OnLevelPush, &OnLevelPop, nullptr)) g_hookedLevel = level;
}

bool AddBody(CollisionObject* object, bool isStatic, bool isSecondary) {
    List& list = isSecondary ? g_secondaryList : isStatic ? g_staticList : g_mainList;
    if (!object) return false;
    if (list.count >= list.capacity) {
        Log::Printf("Physics: the %s list is full (%d objects); an object was refused\n", list.name, list.capacity);
        return false;
    }
    list.objects[list.count++] = object;
    list.orderCount = 0;
    return true;
}

void RemoveBody(CollisionObject* object) {
    for (List* list : {&g_mainList, &g_staticList, &g_secondaryList}) {
        for (i32 i = 0; i < list->count; ++i) {
            if (list->objects[i] != object) continue;
            for (i32 k = i + 1; k < list->count; ++k) list->objects[k - 1] = list->objects[k];
            --list->count;
            list->orderCount = 0;
            return;
        }
    }
}

i32 CollidePair(Shape* first, Shape* second) {
    const PairTests::Test test = PairTests::Get(first->kind, second->kind);
    return test ? test(first, second) : 0;
}

void Step(f32 dt) {
    g_subSteps = 0;
    if (!(dt > 0.0f) || !(dt < 1e30f)) return;
    f32 subStep = dt * 0.5f;
    // Two for any real step; a step of microseconds would otherwise make
    // thousands.
    const f32 steps = (dt + 0.00001f) / subStep;
    const i32 n = steps < 2.0f ? i32(steps) : 2;
    if (PhysicsHost::switches.turbo()) subStep *= g_turboAmount.value;
    g_subSteps = n;
    g_subStep = subStep;
    for (i32 k = 0; k < n; ++k) {
        CollisionPass();
        ForEachActive([subStep](CollisionObject* o) {
            o->CollisionResponse(subStep);
            o->AddGravity(subStep);
            o->StepContacts(subStep);
        });
        ForEachActive([subStep](CollisionObject* o) {
            o->Integrate(subStep);
            o->UpdateBounds(subStep);
            o->AfterIntegrate();
        });
    }
}

i32 SubStepCount() { return g_subSteps; }
f32 SubStepLength() { return g_subStep; }
i32 MainCount() { return g_mainList.count; }
i32 StaticCount() { return g_staticList.count; }
i32 SecondaryCount() { return g_secondaryList.count; }
CollisionObject* MainAt(i32 index) { return index >= 0 && index < g_mainList.count ? g_main[index] : nullptr; }
CollisionObject* StaticAt(i32 index) {
    return index >= 0 && index < g_staticList.count ? g_static[index] : nullptr;
}
CollisionObject* SecondaryAt(i32 index) {
    return index >= 0 && index < g_secondaryList.count ? g_secondary[index] : nullptr;
}

void SortByMaxX(CollisionObject* const* objects, i32 count, CollisionObject** sorted) {
    u8 order[kMainCapacity];
    count = std::min(count, kMainCapacity);
    SortIndices(objects, count, nullptr, order);
    for (i32 i = 0; i < count; ++i) sorted[i] = objects[order[i]];
}

u64 SweepKey(const Shape* shape, f32 maxX) {
    u32 place = 0xFFFFFFFFu;
    for (const List* list : {&g_mainList, &g_secondaryList}) {
        for (i32 i = 0; i < list->count && place == 0xFFFFFFFFu; ++i) {
            if (list->objects[i]->shape == shape) place = u32(i);
        }
    }
    return OrderKey(maxX, place);
}

bool BoxesMeet(const BBox& a, const BBox& b) { return Overlap(a, b); }

}  // namespace CollisionWorld
