/*
 * Lets sphere sets rest on an infinite level plane by posing as the track mesh. FlatGround carries
 * the track mesh's shape kind, and FlatGroundTest must be alive for that kind's entry in the pair
 * table to lead to SphereSetVsFlatGround.
 */
#include "tools/physics_scene/flat_ground.h"

#include <algorithm>

#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"

namespace {
constexpr u32 kTrackMaterial = 1;
}  // namespace

FlatGround::FlatGround(f32 groundHeight) : Shape(kShapeTrackMesh), height(groundHeight) {
    bounds.min = Vec3(-9e30f, -9e30f, -9e30f);
    bounds.max = Vec3(9e30f, groundHeight, 9e30f);
}

FlatGroundTest::FlatGroundTest()
    : replaced_(PairTests::Set(kShapeSphereSet, kShapeTrackMesh, &SphereSetVsFlatGround)) {}

// Nested instances must end in reverse order, or an older entry is put back too early.
FlatGroundTest::~FlatGroundTest() { PairTests::Set(kShapeSphereSet, kShapeTrackMesh, replaced_); }

i32 SphereSetVsFlatGround(Shape* setShape, Shape* groundShape) {
    auto* set = static_cast<SphereSetShape*>(setShape);
    // Unchecked: while the test is installed, a shape of this kind has to be a FlatGround.
    auto* ground = static_cast<FlatGround*>(groundShape);
    RigidBody* body = set->body;
    if (!body) return 0;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    i32 made = 0;
    for (i32 i = 0; i < set->count; ++i) {
        const Sphere& now = set->current[i];
        const f32 r = now.radius;
        const f32 distance = now.centre.y - ground->height;
        // With radius 0.5 and skin 0.005, a distance of 0.503 still makes a contact, its depth
        // clamped to 0.
        if (distance > r + ground->skin) continue;
        const f32 previousDistance = set->previous[i].centre.y - ground->height;
        if (previousDistance < -r - ground->skin) continue;
        Contact* contact = ContactPool::Take(body, nullptr);
        // With no contact to be had, the ones already made still count.
        if (!contact) return made;
        contact->lever = now.centre - up * r - body->position;
        contact->normal = up;
        contact->planeD = -ground->height;
        contact->depth = std::max(0.0f, r - distance);
        contact->secondDepth = r - previousDistance;
        contact->material = kTrackMaterial;
        contact->friction = ground->friction * body->friction;
        contact->restitution = ground->hardness * body->restitution;
        Contact::AddMirror(contact);
        ++made;
    }
    return made;
}
