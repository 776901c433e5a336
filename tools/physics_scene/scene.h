// Small physics scenes that a test, the drop demonstration and the
// benchmark build in a few lines: bodies made of spheres over a flat
// ground or a track's collision mesh, registered with the collision world,
// stepped, hashed, saved and loaded.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "physics/collision_object.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"
#include "tools/physics_scene/flat_ground.h"

namespace PhysicsScene {

// What a body is made of, in a form another engine can be given too.
struct BodyPlan {
    std::vector<Sphere> spheres;  // body space
    Vec3 position;
    Matrix33 orientation = Matrix33::identity;
    f32 mass = 1.0f;
    f32 damping = 0.0f;  // linear and angular, the same on every axis
    f32 restitution = 0.3f;
};

// A sphere set's body with its shape and collision object.
struct Body {
    RigidBody body;
    SphereSetShape shape;
    CollisionObject object;
};

// A rotation about the vertical axis.
Matrix33 TurnAboutY(f32 angle);

// The box inertia of the spheres' extent, the mass, damping and sleep
// settings of a plan.
RigidBodyDesc DescFor(const BodyPlan& plan);

// n bodies (single spheres, pairs and triangles of spheres) over an area of
// about 6 x 6, in layers up to a few metres high so that they fall on each
// other, turned about y; the same every time.
std::vector<BodyPlan> DropPlans(i32 count);
// n sphere sets (pairs and triangles only) over a 4 x 4 area, eight to a
// layer: a pile.
std::vector<BodyPlan> PilePlans(i32 count);

class Scene {
public:
    // Initialises the collision world with the ground on its static list.
    Scene();
    // The same with a track's collision mesh (shape kind 7, which must
    // outlive the scene) in place of the ground, met by the library's own
    // test.
    explicit Scene(Shape* track);
    ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Adds a body to the main list (or the secondary one); null when the
    // world refused it.
    Body* Add(const BodyPlan& plan, bool secondary = false);
    // Adds a body at a position, resting, made of the spheres.
    Body* AddSpheres(std::initializer_list<Sphere> spheres, const Vec3& position, f32 mass = 1.0f);
    void Step(i32 steps = 1);

    // The saved states of every body and its shape, in the order added.
    std::vector<u8> Save() const;
    // False when the size is wrong or a record is refused.
    bool Load(const std::vector<u8>& state);
    // FNV-1a over the saved states.
    u64 Hash() const;

    std::vector<std::unique_ptr<Body>> bodies;
    FlatGround ground;
    CollisionObject groundObject;

private:
    std::optional<FlatGroundTest> test_;
};

}  // namespace PhysicsScene
