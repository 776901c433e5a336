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
};

CollisionObject* g_main[CollisionWorld::kMainCapacity];
CollisionObject* g_static[CollisionWorld::kStaticCapacity];
CollisionObject* g_secondary[CollisionWorld::kSecondaryCapacity];
List g_mainList{"main", g_main, CollisionWorld::kMainCapacity, 0};
List g_staticList{"static", g_static, CollisionWorld::kStaticCapacity, 0};
List g_secondaryList{"secondary", g_secondary, CollisionWorld::kSecondaryCapacity, 0};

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

// One list swept by itself: each object against the static list (when it is
// awake) and against the objects before it in x order whose boxes reach it.
void Sweep(const List& list, bool bodiesMeet) {
    CollisionObject* sorted[CollisionWorld::kMainCapacity];
    CollisionWorld::SortByMaxX(list.objects, list.count, sorted);
    for (i32 i = 0; i < list.count; ++i) {
        CollisionObject* object = sorted[i];
        if (!object->IsActive()) continue;
        object->ClearContactSummary();
        if (!object->IsCollidable()) continue;
        if (object->IsAwake()) {
            for (i32 s = 0; s < g_staticList.count; ++s) {
                CollisionObject* fixed = g_static[s];
                if (!fixed->IsActive() || !fixed->IsCollidable()) continue;
                if (fixed->shape->kind == kShapePair && !WithinReach(object->shape->bounds, fixed->shape->bounds)) {
                    continue;
                }
                CollisionWorld::CollidePair(object->shape, fixed->shape);
            }
        }
        if (!bodiesMeet || !object->CollidesWithBodies()) continue;
        const BBox& box = object->shape->bounds;
        for (i32 j = i - 1; j >= 0; --j) {
            CollisionObject* earlier = sorted[j];
            if (MaxX(earlier) < box.min.x) break;
            if (earlier->shape && earlier->IsActive() && earlier->CollidesWithBodies() &&
                Overlap(earlier->shape->bounds, box)) {
                CollisionWorld::CollidePair(object->shape, earlier->shape);
            }
        }
    }
}

void CollisionPass() {
    ContactPool::Reset();
    for (i32 i = 0; i < g_addedPoolCount; ++i) g_addedPools[i].reset();
    const bool bodiesMeet = !PhysicsHost::switches.noCollisions();
    Sweep(g_mainList, bodiesMeet);
    Sweep(g_secondaryList, bodiesMeet);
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
    return true;
}

void RemoveBody(CollisionObject* object) {
    for (List* list : {&g_mainList, &g_staticList, &g_secondaryList}) {
        for (i32 i = 0; i < list->count; ++i) {
            if (list->objects[i] != object) continue;
            for (i32 k = i + 1; k < list->count; ++k) list->objects[k - 1] = list->objects[k];
            --list->count;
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
    u64 keys[kMainCapacity];
    count = std::min(count, kMainCapacity);
    for (i32 i = 0; i < count; ++i) keys[i] = u64(SortKey(MaxX(objects[i]))) << 32 | u32(i);
    std::sort(keys, keys + count);
    for (i32 i = 0; i < count; ++i) sorted[i] = objects[u32(keys[i])];
}

u64 SweepKey(const Shape* shape, f32 maxX) {
    u32 place = 0xFFFFFFFFu;
    for (const List* list : {&g_mainList, &g_secondaryList}) {
        for (i32 i = 0; i < list->count && place == 0xFFFFFFFFu; ++i) {
            if (list->objects[i]->shape == shape) place = u32(i);
        }
    }
    return u64(SortKey(maxX)) << 32 | place;
}

bool BoxesMeet(const BBox& a, const BBox& b) { return Overlap(a, b); }

}  // namespace CollisionWorld
