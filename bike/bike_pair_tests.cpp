#include "bike/bike_pair_tests.h"

#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_shape.h"
#include "bike/wheel_contact.h"
#include "physics/collision_triangle.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_shape.h"
#include "physics/pair_tests.h"
#include "physics/rider_shape.h"
#include "physics/sphere_set_shape.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"
#include "race/arcade_rules.h"
#include "racers/bike.h"

namespace bike_pair_tests {

// A face whose normal is closer to level than this is a wall.
constexpr f32 kWallNormalY = 0.5f;

bool Overlap(const BBox& a, const BBox& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Grown by the faces' skin: a wheel resting on a level face has the floor
// of its box exactly on the face's box, which a box query does not reach.
BBox WithSkin(const BBox& box) {
    const Vec3 skin(CollisionTriangle::kSkin, CollisionTriangle::kSkin, CollisionTriangle::kSkin);
    return BBox{box.min - skin, box.max + skin};
}

// Each wheel's tyre against the face; false when the pool ran out.
bool WheelsAgainst(BikeShape* shape, BikeBody* body, const CollisionTriangle& triangle, i32* made) {
    const Vec3 up = shape->currentOrientation.Row(1), forward = shape->currentOrientation.Row(2);
    const SurfaceMaterial::MaterialRow& surface = SurfaceMaterial::MaterialOf(triangle.Material());
    for (i32 w = 0; w < 2; ++w) {
        Wheel& wheel = body->wheels[w];
        const f32 tyre = wheel.width * 0.5f;
        CollisionTriangle::WheelHit hit;
        if (!CollisionTriangle::WheelTest(triangle, shape->previousCentre[w], shape->currentCentre[w], up, forward,
                                          wheel.radius - tyre, tyre, &hit)) {
            continue;
        }
        WheelContact* contact = WheelContactPool::Take(body, w, &wheel, nullptr);
        if (!contact) return false;
        Contact& core = contact->core;
        core.lever = hit.point - body->position;
        core.normal = hit.sphere.plane.normal;
        core.planeD = hit.sphere.plane.d;
        core.depth = hit.sphere.depth;
        core.secondDepth = hit.sphere.previousDepth;
        core.material = triangle.Material();
        core.bump = triangle.Bump();
        core.friction = surface.friction * SurfaceMaterial::frictionScale;
        core.inUse = 1;
        WheelContact::Add(contact);
        ++*made;
    }
    return true;
}

// Each frame sphere against the face; false when the pool ran out.
bool FrameAgainst(BikeShape* shape, BikeBody* body, const CollisionTriangle& triangle, i32* made) {
    const SphereSetShape& frame = shape->frame;
    const SurfaceMaterial::MaterialRow& surface = SurfaceMaterial::MaterialOf(triangle.Material());
    for (i32 s = 0; s < frame.count; ++s) {
        const Sphere& now = frame.current[s];
        CollisionTriangle::SphereHit hit;
        if (!CollisionTriangle::SphereTest(triangle, frame.previous[s].centre, now.centre, now.radius, &hit, false)) {
            continue;
        }
        Contact* contact = ContactPool::Take(body, nullptr);
        if (!contact) return false;
        contact->lever = now.centre - hit.plane.normal * now.radius - body->position;
        contact->normal = hit.plane.normal;
        contact->planeD = hit.plane.d;
        contact->depth = hit.depth;
        contact->secondDepth = hit.previousDepth;
        contact->material = triangle.Material();
        // An upright bike's frame slides over the road on its wheels'
        // grip; only a crashed one, or a wall, holds it.
        const bool grips = body->crashed != 0 || std::fabs(hit.plane.normal.y) < kWallNormalY;
        contact->friction = grips ? surface.friction * body->friction * SurfaceMaterial::frictionScale : 0.0f;
        contact->restitution = surface.hardness * body->restitution;
        Contact::AddMirror(contact);
        ++*made;
    }
    return true;
}

i32 BikeTrack(Shape* first, Shape* second) {
    return BikeVsTrack(static_cast<BikeShape*>(first), static_cast<TriMeshShape*>(second));
}

i32 TrackBike(Shape* first, Shape* second) {
    return BikeVsTrack(static_cast<BikeShape*>(second), static_cast<TriMeshShape*>(first));
}

// Two bikes that touch each note the other for the arcade rules: a fall of
// the other soon after is a knock-off.
void NoteTouch(const BikeShape* a, const BikeShape* b) {
    Bike* hitter = a->body ? a->body->owner : nullptr;
    Bike* victim = b->body ? b->body->owner : nullptr;
    if (hitter && victim && hitter->arcade) hitter->arcade->NoteCrash(victim);
}

i32 BikeBike(Shape* first, Shape* second) {
    auto* a = static_cast<BikeShape*>(first);
    auto* b = static_cast<BikeShape*>(second);
    const i32 made = BikeVsBike(a, b);
    if (made > 0) {
        NoteTouch(a, b);
        NoteTouch(b, a);
    }
    return made;
}

// The bike's frame, front wheel and back wheel against the sphere set.
i32 BikeSpheres(Shape* first, Shape* second) {
    auto* bike = static_cast<BikeShape*>(first);
    auto* set = static_cast<SphereSetShape*>(second);
    return SphereSetPair(&bike->frame, set) + SphereSetPair(&bike->wheelSets[0], set) +
           SphereSetPair(&bike->wheelSets[1], set);
}

i32 SpheresBike(Shape* first, Shape* second) { return BikeSpheres(second, first); }

// A placed object's second part against the bike.
i32 BikePair(Shape* first, Shape* second) {
    Shape* part = static_cast<PairShape*>(second)->partB;
    return part ? CollisionWorld::CollidePair(part, first) : 0;
}

// The rider's spheres against the bike's frame and wheels: records on the
// rider only (a rider never moves a bike), made when the rider reads them.
i32 RiderBike(Shape* first, Shape* second) {
    auto* rider = static_cast<RiderShape*>(first);
    auto* bike = static_cast<BikeShape*>(second);
    const void* object = bike->body;
    rider->WaitForBody(*bike);
    rider->WaitForSpheres(bike->frame, kShapeBike, object);
    rider->WaitForSpheres(bike->wheelSets[0], kShapeBike, object);
    rider->WaitForSpheres(bike->wheelSets[1], kShapeBike, object);
    return 0;
}

i32 BikeRider(Shape* first, Shape* second) { return RiderBike(second, first); }

struct Installer {
    Installer() {
        PairTests::Set(kShapeRider, kShapeBike, &RiderBike);
        PairTests::Set(kShapeBike, kShapeRider, &BikeRider);
        PairTests::Set(kShapeBike, kShapeBike, &BikeBike);
        PairTests::Set(kShapeBike, kShapeSphereSet, &BikeSpheres);
        PairTests::Set(kShapeSphereSet, kShapeBike, &SpheresBike);
        PairTests::Set(kShapeBike, kShapeTrackMesh, &BikeTrack);
        PairTests::Set(kShapeTrackMesh, kShapeBike, &TrackBike);
        PairTests::Set(kShapeBike, kShapePair, &BikePair);
    }
};
const Installer g_installer;

}  // namespace bike_pair_tests

i32 BikeVsTrack(BikeShape* shape, TriMeshShape* mesh) {
    BikeBody* body = shape->body;
    if (!body) return 0;
    const BBox wheelBox = bike_pair_tests::WithSkin(shape->wheelBox);
    const BBox frameBox = bike_pair_tests::WithSkin(shape->frame.bounds);
    const BoxTreeNode* const* leaves;
    const i32 leafCount = shape->trackLeaves.Query(*mesh, bike_pair_tests::WithSkin(shape->bounds), leaves);
    i32 made = 0;
    for (i32 l = 0; l < leafCount; ++l) {
        const BoxTreeNode* leaf = leaves[l];
        for (i32 t = 0; t < leaf->count; ++t) {
            const CollisionTriangle& triangle = mesh->triangles[leaf->first + t];
            if (bike_pair_tests::Overlap(triangle.bounds, wheelBox) &&
                !bike_pair_tests::WheelsAgainst(shape, body, triangle, &made)) {
                return made;
            }
            if (shape->frame.count > 0 && bike_pair_tests::Overlap(triangle.bounds, frameBox) &&
                !bike_pair_tests::FrameAgainst(shape, body, triangle, &made)) {
                return made;
            }
        }
    }
    return made;
}

i32 BikeVsBike(BikeShape* a, BikeShape* b) {
    i32 made = SphereSetPair(&a->frame, &b->frame);
    for (i32 w = 0; w < 2; ++w) {
        made += SphereSetPair(&a->wheelSets[w], &b->frame);
        made += SphereSetPair(&b->wheelSets[w], &a->frame);
        made += SphereSetPair(&a->wheelSets[w], &b->wheelSets[w]);
        made += SphereSetPair(&a->wheelSets[w], &b->wheelSets[1 - w]);
    }
    return made;
}
