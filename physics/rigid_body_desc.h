// What a rigid body is made of: its inertia, damping, mass, surface and sleep
// settings (21 words), and the inertia tensors of simple solids.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

struct RigidBodyDesc {
    Matrix33 inertia = Matrix33::identity;  // body space
    Vec3 linearDamping;                     // per axis
    Vec3 angularDamping;                    // per axis
    f32 mass = 1.0f;
    f32 friction = 1.0f;
    f32 restitution = 0.3f;
    f32 timeAtRest = 0.2f;      // seconds at rest before the body sleeps
    f32 mergeDistance = 0.3f;   // per axis: closer contacts merge
    i32 minContactCount = 1;    // fewer contacts count as airborne
};

// A solid box of edge lengths x, y, z: the diagonal
// mass (y^2 + z^2) / 12, mass (x^2 + z^2) / 12, mass (x^2 + y^2) / 12.
void SetBoxInertia(Matrix33& inertia, f32 mass, f32 x, f32 y, f32 z);
// A solid cylinder along z: mass (length^2 / 12 + radius^2 / 4) twice, then
// mass radius^2 / 2.
void SetCylinderInertia(Matrix33& inertia, f32 mass, f32 radius, f32 length);
