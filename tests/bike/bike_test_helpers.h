// Helpers of the bike physics tests: the generated parameters loaded into
// the set, bikes made for an entrant, and flat or sloped track meshes on
// the world's static list.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/tri_mesh_shape.h"
#include "race/state/entrant.h"
#include "racers/bike.h"
#include "tests/physics/track_test_helpers.h"
#include "tools/bike_params/bike_models.h"

namespace bike_test {

// Applies settings text to the parameter set.
inline void Apply(const std::string& text) { Tweak::LoadText(text.c_str(), text.size(), false); }

// The generated generic file and the model's file applied, as a player's
// bike runs them.
inline void LoadGenerated(const std::string& model = "testbike") {
    for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
        if (f.Name() == "generic.params") Apply(f.Text());
    }
    for (const BikeParamsGen::ParamsFile& f : BikeParamsGen::MakeFiles()) {
        if (f.Name() == model + ".params") Apply(f.Text());
    }
}

// An entrant and its bike; the physical side is released with it.
struct TestBike {
    Entrant entrant;
    Bike bike;
    explicit TestBike(i32 kind = kEntrantLocalPlayer) {
        entrant.kind = kind;
        bike.entrant = &entrant;
    }
    ~TestBike() { Bike::ReleasePhysics(&bike); }
    TestBike(const TestBike&) = delete;
    TestBike& operator=(const TestBike&) = delete;

    // Bike::Create with the set as it stands (the parameter files it runs
    // are not there: the values stay).
    bool Make(const char* model = "testbike") { return Bike::Create(&bike, model); }
    // At the placement, at rest.
    void PlaceAt(const Vec3& position, const Vec3& forward = Vec3(0, 0, 1), const Vec3& up = Vec3(0, 1, 0)) {
        bike.position = bike.startPosition = position;
        bike.forward = bike.startForward = forward;
        bike.up = bike.startUp = up;
        Bike::Reset(&bike);
    }
    BikeBody& Body() { return *bike.body; }
    BikeShape& Shape() { return *bike.shape; }
};

// A track mesh on the world's static list (the world initialised).
struct Ground {
    std::vector<CollisionTriangle> triangles;
    TriMeshShape mesh;
    CollisionObject object;
    explicit Ground(std::vector<CollisionTriangle> faces) : triangles(std::move(faces)) {
        mesh.Build(triangles.data(), i32(triangles.size()), 10);
        object.shape = &mesh;
        CollisionWorld::Init();
        CollisionWorld::AddBody(&object, true, false);
    }
    Ground(const Ground&) = delete;
    Ground& operator=(const Ground&) = delete;
};

// A level square of cells x cells of 2 m at height y, from (-cells, y,
// -cells), with the flags.
inline std::vector<CollisionTriangle> LevelSquare(i32 cells, f32 y = 0.0f, u32 flags = 1) {
    std::vector<CollisionTriangle> faces = track_test::Grid(cells, 2.0f, y, flags);
    for (CollisionTriangle& t : faces) {
        const Vec3 shift(-f32(cells), 0, -f32(cells));
        t.face.d -= Vec3::Dot(t.face.normal, shift);
        for (Plane& e : t.edges) e.d -= Vec3::Dot(e.normal, shift);
        t.bounds.min = t.bounds.min + shift;
        t.bounds.max = t.bounds.max + shift;
    }
    return faces;
}

// A road climbing along z: height = z * grade, 40 m square around the
// origin.
inline std::vector<CollisionTriangle> Slope(f32 grade, u32 flags = 1) {
    std::vector<CollisionTriangle> faces;
    for (i32 i = -10; i < 10; ++i) {
        for (i32 j = -10; j < 10; ++j) {
            const f32 x0 = f32(i) * 2, x1 = x0 + 2, z0 = f32(j) * 2, z1 = z0 + 2;
            const Vec3 a(x0, z0 * grade, z0), b(x1, z0 * grade, z0), c(x0, z1 * grade, z1), d(x1, z1 * grade, z1);
            CollisionTriangle t1, t2;
            t1.Build(a, c, b);
            t2.Build(b, c, d);
            t1.flags = t2.flags = flags;
            faces.push_back(t1);
            faces.push_back(t2);
        }
    }
    return faces;
}

inline f32 Determinant(const Matrix33& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
           m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
           m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
}

}  // namespace bike_test
