/*
 * Generates repeatable sphere-built body plans and runs them as rigid bodies in the collision
 * world. A plan passes through DescFor on its way into Scene::Add, which links body, shape and
 * collision object and registers the result. The world is reached through static calls, so a
 * constructor has to initialise it before anything is added or stepped. Saving, loading and
 * hashing walk the bodies in the order they were added, and loading needs a scene built the same
 * way.
 */
#include "tools/physics_scene/scene.h"

#include <algorithm>
#include <cmath>

#include "core/maths/random.h"
#include "physics/collision_world.h"

namespace PhysicsScene {

namespace {

constexpr f32 kStepSeconds = 1.0f / 60.0f;

// The centres lie 2.4r apart, so a gap of 0.4r stays between the two surfaces.
std::vector<Sphere> PairOfSpheres(f32 r) { return {{Vec3(-r * 1.2f, 0, 0), r}, {Vec3(r * 1.2f, 0, 0), r}}; }

// The z offsets cancel (1.3 - 0.65 - 0.65 = 0), which keeps the centroid on the body's origin.
std::vector<Sphere> TriangleOfSpheres(f32 r) {
    return {{Vec3(0, 0, r * 1.3f), r}, {Vec3(-r * 1.1f, 0, -r * 0.65f), r}, {Vec3(r * 1.1f, 0, -r * 0.65f), r}};
}

}  // namespace

Matrix33 TurnAboutY(f32 angle) {
    Matrix43 m;
    m.SetRotationY(angle);
    Matrix33 out;
    for (int r = 0; r < 3; ++r) out.SetRow(r, m.Row(r));
    return out;
}

RigidBodyDesc DescFor(const BodyPlan& plan) {
    BBox box;
    BBox::Empty(box);
    for (const Sphere& s : plan.spheres) BBox::ExtendBySphere(box, s.centre, s.radius);
    RigidBodyDesc desc;
    desc.mass = plan.mass;
    // Only the box's side lengths count here; its offset from the body's origin does not enter the
    // inertia.
    SetBoxInertia(desc.inertia, plan.mass, box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z);
    desc.linearDamping = Vec3(plan.damping, plan.damping, plan.damping);
    desc.angularDamping = Vec3(plan.damping, plan.damping, plan.damping);
    desc.restitution = plan.restitution;
    return desc;
}

std::vector<BodyPlan> DropPlans(i32 count) {
    RandomStream random;
    std::vector<BodyPlan> plans;
    for (i32 i = 0; i < count; ++i) {
        BodyPlan plan;
        // Sixteen cells make a 4 x 4 layer. Body 21 gets cell 5 in layer 1, so before the random
        // shifts it sits at x = -1.5, z = -1.5 and y = 2.6.
        const i32 cell = i % 16, layer = i / 16;
        // All bodies draw from one stream, so an added or removed draw changes every later plan
        // too.
        const f32 r = 0.25f + random.Float(0.2f);
        switch (i % 3) {
            case 0: plan.spheres = {{Vec3::zero, r}}; break;
            case 1: plan.spheres = PairOfSpheres(r * 0.8f); break;
            default: plan.spheres = TriangleOfSpheres(r * 0.7f); break;
        }
        plan.position = Vec3((f32(cell % 4) - 1.5f) * 3.0f + random.SignedFloat(0.3f),
                             1.0f + f32(layer) * 1.6f + random.Float(0.5f),
                             (f32(cell / 4) - 1.5f) * 3.0f + random.SignedFloat(0.3f));
        plan.orientation = TurnAboutY(random.Float(6.2831853f));
        plan.mass = 1.0f + random.Float(2.0f);
        plan.damping = 1.0f;
        // Bouncing bodies creep up out of their contacts' reach and never
        // rest for long enough to sleep.
        plan.restitution = 0.0f;
        plans.push_back(plan);
    }
    return plans;
}

std::vector<BodyPlan> PilePlans(i32 count) {
    RandomStream random;
    std::vector<BodyPlan> plans;
    for (i32 i = 0; i < count; ++i) {
        BodyPlan plan;
        // Eight cells make a layer of 4 by 2: body 13 is cell 5 in layer 1, around x = -0.5, z =
        // 0.5, at y = 0.85 exactly.
        const i32 cell = i % 8, layer = i / 8;
        plan.spheres = i % 2 ? PairOfSpheres(0.25f) : TriangleOfSpheres(0.2f);
        plan.position = Vec3((f32(cell % 4) - 1.5f) * 1.0f + random.SignedFloat(0.1f), 0.3f + f32(layer) * 0.55f,
                             (f32(cell / 4) - 0.5f) * 1.0f + random.SignedFloat(0.1f));
        plan.orientation = TurnAboutY(random.Float(6.2831853f));
        plan.mass = 1.0f;
        plan.damping = 0.5f;
        plans.push_back(plan);
    }
    return plans;
}

Scene::Scene() : groundObject(&ground, nullptr) {
    test_.emplace();
    CollisionWorld::Init();
    CollisionWorld::AddBody(&groundObject, true, false);
}

Scene::Scene(Shape* track) : groundObject(track, nullptr) {
    CollisionWorld::Init();
    CollisionWorld::AddBody(&groundObject, true, false);
}

// Each body has its own heap allocation, so the pointers set here stay valid when the vector
// grows. On either refusal the body is freed and never enters the list.
Body* Scene::Add(const BodyPlan& plan, bool secondary) {
    auto body = std::make_unique<Body>();
    body->body.SetDesc(DescFor(plan));
    body->body.Reset(plan.position, plan.orientation);
    body->shape.body = &body->body;
    if (!body->shape.SetSpheres(plan.spheres.data(), i32(plan.spheres.size()))) return nullptr;
    // Has to follow Reset, since it reads the position and rotation set there.
    body->shape.Place(body->body.position, body->body.rotation);
    body->object.shape = &body->shape;
    body->object.body = &body->body;
    if (!CollisionWorld::AddBody(&body->object, false, secondary)) return nullptr;
    bodies.push_back(std::move(body));
    return bodies.back().get();
}

Body* Scene::AddSpheres(std::initializer_list<Sphere> spheres, const Vec3& position, f32 mass) {
    BodyPlan plan;
    plan.spheres = spheres;
    plan.position = position;
    plan.mass = mass;
    return Add(plan);
}

void Scene::Step(i32 steps) {
    for (i32 i = 0; i < steps; ++i) CollisionWorld::Step(kStepSeconds);
}

// Records are packed without a header, body state then shape state; the ground is not included.
std::vector<u8> Scene::Save() const {
    std::vector<u8> out;
    for (const auto& b : bodies) {
        const size_t at = out.size();
        out.resize(at + b->body.StateSize() + b->shape.StateSize());
        b->body.SaveState(out.data() + at);
        b->shape.SaveState(out.data() + at + b->body.StateSize());
    }
    return out;
}

// The total size is checked before anything is changed, but a record refused later leaves the
// earlier bodies already loaded.
bool Scene::Load(const std::vector<u8>& state) {
    size_t at = 0;
    for (const auto& b : bodies) at += b->body.StateSize() + b->shape.StateSize();
    if (at != state.size()) return false;
    at = 0;
    for (const auto& b : bodies) {
        if (!b->body.LoadState(state.data() + at, 0)) return false;
        if (!b->shape.LoadState(state.data() + at + b->body.StateSize())) return false;
        at += b->body.StateSize() + b->shape.StateSize();
    }
    return true;
}

// With no bodies the starting value comes back unchanged.
u64 Scene::Hash() const {
    u64 hash = 0xCBF29CE484222325ull;
    for (u8 byte : Save()) hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

}  // namespace PhysicsScene
