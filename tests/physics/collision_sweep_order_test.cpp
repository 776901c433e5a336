// The collision pass's pairs and their order: scenes of boxes on the three
// lists, stepped by the world, against the plain loops written out here
// (every awake object against every usable static object, placed objects
// only within reach; then against the earlier objects in x order whose
// boxes overlap). Contacts and their order decide the simulation, so the
// pass must try the same pairs in the same order whatever it skips early.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "core/maths/random.h"
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/pair_tests.h"
#include "physics/shape.h"
#include "physics_test_helpers.h"

namespace collision_sweep_order_test {

using Pair = std::pair<const Shape*, const Shape*>;

std::vector<Pair>& Tried() {
    static std::vector<Pair> pairs;
    return pairs;
}

i32 Record(Shape* first, Shape* second) {
    Tried().emplace_back(first, second);
    return 0;
}

// The kinds the scenes use, with the recording test in their entries for
// the test's life.
class RecordingTests {
public:
    RecordingTests() {
        for (const i32 moving : kMoving) {
            for (const i32 other : {kShapeSphereSet, kShapeBike, kShapePair, kShapeTrackMesh}) {
                saved_.push_back({moving, other, PairTests::Set(moving, other, &Record)});
            }
        }
    }
    ~RecordingTests() {
        for (const Saved& s : saved_) PairTests::Set(s.first, s.second, s.test);
    }
    static constexpr i32 kMoving[2] = {kShapeSphereSet, kShapeBike};

private:
    struct Saved {
        i32 first, second;
        PairTests::Test test;
    };
    std::vector<Saved> saved_;
};

// An object whose answers the scene sets: it may meet only the static
// world, and it may be asleep (then it does not look for the static
// world).
class Box : public CollisionObject {
public:
    bool IsAwake() const override { return enabled && awake; }
    bool CollidesWithBodies() const override { return IsCollidable() && meetsBodies; }
    bool awake = true;
    bool meetsBodies = true;
};

constexpr f32 kReach = 1.0f;  // the world's reach round placed objects

bool Overlap(const BBox& a, const BBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool WithinReach(const BBox& a, const BBox& b) {
    const f32 r = kReach;
    return a.min.x - r <= b.max.x && b.min.x <= a.max.x + r && a.min.y - r <= b.max.y && b.min.y <= a.max.y + r &&
           a.min.z - r <= b.max.z && b.min.z <= a.max.z + r;
}

f32 MaxX(const CollisionObject* o) { return o->shape ? o->shape->bounds.max.x : -9e30f; }

// The plain loops over one list.
void PlainSweep(const std::vector<CollisionObject*>& list, const std::vector<CollisionObject*>& statics,
                bool bodiesMeet, std::vector<Pair>& out) {
    std::vector<CollisionObject*> sorted(list.size());
    CollisionWorld::SortByMaxX(list.data(), i32(list.size()), sorted.data());
    for (size_t i = 0; i < sorted.size(); ++i) {
        CollisionObject* object = sorted[i];
        if (!object->IsActive() || !object->IsCollidable()) continue;
        if (object->IsAwake()) {
            for (CollisionObject* fixed : statics) {
                if (!fixed->IsActive() || !fixed->IsCollidable()) continue;
                if (fixed->shape->kind == kShapePair && !WithinReach(object->shape->bounds, fixed->shape->bounds)) {
                    continue;
                }
                out.emplace_back(object->shape, fixed->shape);
            }
        }
        if (!bodiesMeet || !object->CollidesWithBodies()) continue;
        const BBox& box = object->shape->bounds;
        for (size_t j = i; j-- > 0;) {
            CollisionObject* earlier = sorted[j];
            if (MaxX(earlier) < box.min.x) break;
            if (earlier->shape && earlier->IsActive() && earlier->CollidesWithBodies() &&
                Overlap(earlier->shape->bounds, box)) {
                out.emplace_back(object->shape, earlier->shape);
            }
        }
    }
}

// Uniform numbers from the game's generator.
struct Numbers {
    Random generator;
    void Seed(u32 seed) { generator.state = seed; }
    f32 Range(f32 low, f32 high) { return low + (high - low) * (f32(generator.Next()) * (1.0f / 2147483648.0f)); }
    bool Chance(f32 p) { return Range(0.0f, 1.0f) < p; }
};

// A scene: moving boxes on the main and secondary lists, static ones (the
// track's kind and placed objects) on the static list.
struct Scene {
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<std::unique_ptr<Box>> objects;
    std::vector<CollisionObject*> main, secondary, statics;
    Numbers random;

    BBox RandomBox(f32 spread, f32 size) {
        BBox b;
        b.min = Vec3(random.Range(-spread, spread), random.Range(-2.0f, 2.0f), random.Range(-spread, spread));
        b.max = b.min + Vec3(random.Range(0.0f, size), random.Range(0.0f, size), random.Range(0.0f, size));
        return b;
    }

    Box* Add(i32 kind, const BBox& bounds, bool isStatic, bool isSecondary) {
        shapes.push_back(std::make_unique<Shape>(kind));
        shapes.back()->bounds = bounds;
        objects.push_back(std::make_unique<Box>());
        Box* box = objects.back().get();
        box->shape = shapes.back().get();
        if (!CollisionWorld::AddBody(box, isStatic, isSecondary)) return nullptr;
        (isSecondary ? secondary : isStatic ? statics : main).push_back(box);
        return box;
    }

    // Every moving box to a new random place, some a little way, some far.
    void Move(f32 spread) {
        for (CollisionObject* o : main) {
            if (!o->shape) continue;
            BBox& b = o->shape->bounds;
            const Vec3 step = random.Chance(0.8f) ? Vec3(random.Range(-0.3f, 0.3f), 0.0f, random.Range(-0.3f, 0.3f))
                                                   : Vec3(random.Range(-spread, spread), 0.0f, 0.0f);
            b.min = b.min + step;
            b.max = b.max + step;
        }
    }

    std::vector<Pair> Expected(bool bodiesMeet) const {
        std::vector<Pair> pass;
        PlainSweep(main, statics, bodiesMeet, pass);
        PlainSweep(secondary, statics, bodiesMeet, pass);
        std::vector<Pair> both = pass;
        both.insert(both.end(), pass.begin(), pass.end());  // one step is two passes
        return both;
    }
};

// Awake moving boxes out of reach of a usable placed object.
int PlacedOutOfReach(const Scene& scene) {
    int n = 0;
    for (const CollisionObject* o : scene.main) {
        if (!o->shape || !o->IsActive() || !o->IsCollidable() || !o->IsAwake()) continue;
        for (const CollisionObject* fixed : scene.statics) {
            if (fixed->shape->kind == kShapePair && fixed->IsActive() && fixed->IsCollidable() &&
                !WithinReach(o->shape->bounds, fixed->shape->bounds)) {
                ++n;
            }
        }
    }
    return n;
}

void Build(Scene& scene, u32 seed) {
    Numbers& random = scene.random;
    random.Seed(seed);
    const f32 spread = 12.0f;
    scene.Add(kShapeTrackMesh, scene.RandomBox(spread, 30.0f), true, false);
    for (int s = 0; s < CollisionWorld::kStaticCapacity - 1; ++s) {
        BBox b = scene.RandomBox(spread, 2.0f);
        if (s == 3) b.max.y = std::numeric_limits<f32>::quiet_NaN();  // never within reach
        Box* fixed = scene.Add(s == 5 ? kShapeTrackMesh : kShapePair, b, true, false);
        if (s == 6) fixed->active = 0;
        if (s == 7) fixed->enabled = 0;
    }
    for (int i = 0; i < 70; ++i) {
        Box* box = scene.Add(random.Chance(0.5f) ? kShapeSphereSet : kShapeBike, scene.RandomBox(spread, 1.5f), false,
                             false);
        box->awake = !random.Chance(0.2f);
        box->meetsBodies = !random.Chance(0.15f);
        if (random.Chance(0.05f)) box->active = 0;
        if (random.Chance(0.05f)) box->enabled = 0;
        if (i == 9) box->shape->bounds.min.z = std::numeric_limits<f32>::quiet_NaN();
        if (i == 10) box->shape = nullptr;
        if (i == 11) box->shape->bounds.max.x = std::numeric_limits<f32>::quiet_NaN();
    }
    for (int i = 0; i < 3; ++i) scene.Add(kShapeBike, scene.RandomBox(2.0f, 1.5f), false, true);
}

TEST(CollisionSweep, TriesThePairsOfThePlainLoopsInTheirOrder) {
    physics_test::Switches switches;
    RecordingTests recording;
    int placedTried = 0, placedSkipped = 0;
    for (u32 seed = 1; seed <= 12; ++seed) {
        CollisionWorld::Init();
        Scene scene;
        Build(scene, seed);
        for (int step = 0; step < 6; ++step) {
            const bool bodiesMeet = step != 4;
            physics_test::Switches::NoCollisions() = !bodiesMeet;
            if (step == 3) {
                // A change to the list: the sweep's remembered order no
                // longer fits it.
                CollisionWorld::RemoveBody(scene.main[5]);
                scene.main.erase(scene.main.begin() + 5);
            }
            Tried().clear();
            CollisionWorld::Step(1.0f / 60.0f);
            const std::vector<Pair> expected = scene.Expected(bodiesMeet);
            ASSERT_EQ(Tried(), expected) << "seed " << seed << " step " << step;
            for (const Pair& p : Tried()) placedTried += p.second->kind == kShapePair ? 1 : 0;
            placedSkipped += PlacedOutOfReach(scene);
            scene.Move(6.0f);
        }
    }
    // The scenes reach placed objects, and skip some.
    EXPECT_GT(placedTried, 100);
    EXPECT_GT(placedSkipped, 100);
    CollisionWorld::Init();
}

}  // namespace collision_sweep_order_test
