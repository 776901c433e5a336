// A flat, endless ground that stands in for the track's collision mesh
// (shape kind 7) where there is no track: the drop demonstration, the
// physics tests and the physics benchmark. Sphere sets meet it as they meet
// a face of the track: a contact while a sphere is within the skin of
// touching (its depth then 0), none for a sphere that was already behind it
// at the previous sub-step. The skin is thinner than the track's 0.03: a
// body stops where its contacts catch it, and a thin skin lets a set of
// spheres come to rest level, all its spheres on the ground.
#pragma once

#include "core/types.h"
#include "physics/collision_object.h"
#include "physics/pair_tests.h"
#include "physics/shape.h"

class FlatGround : public Shape {
public:
    explicit FlatGround(f32 groundHeight = 0.0f);

    f32 height;
    f32 friction = 1.0f;  // times the body's friction
    f32 hardness = 1.0f;  // times the body's restitution
    f32 skin = 0.005f;
};

// Installs the ground's test for sphere sets against kind 7 while it lives,
// and puts back the entry it replaced.
class FlatGroundTest {
public:
    FlatGroundTest();
    ~FlatGroundTest();
    FlatGroundTest(const FlatGroundTest&) = delete;
    FlatGroundTest& operator=(const FlatGroundTest&) = delete;

private:
    PairTests::Test replaced_;
};

// Sphere set (first) against the ground (second).
i32 SphereSetVsFlatGround(Shape* set, Shape* ground);
