#include "bike/bike_pair_tests.h"

#include <bit>
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_machine.h"
#include "bike/bike_shape.h"
#include "bike/wheel_contact.h"
#include "physics/collision_triangle.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/convex_shape.h"
#include "physics/mesh_shape.h"
#include "physics/pair_shape.h"
#include "physics/pair_tests.h"
#include "physics/rider_shape.h"
#include "physics/sphere_set_shape.h"
#include "physics/surface_material.h"
#include "physics/tree_shape.h"
#include "physics/tri_mesh_shape.h"
#include "physics/triangle_lanes.h"

void (*BikeMachine::touched)(BikeMachine* hitter, BikeMachine* victim) = nullptr;

namespace bike_pair_tests {

// A face whose normal is closer to level than this is a wall.
constexpr f32 kWallNormalY = 0.5f;

// Grown by the faces' skin: a wheel resting on a level face has the floor
// of its box exactly on the face's box, which a box query does not reach.
BBox WithSkin(const BBox& box) {
    const Vec3 skin(CollisionTriangle::kSkin, CollisionTriangle::kSkin, CollisionTriangle::kSkin);
    return BBox{box.min - skin, box.max + skin};
}

// What the wheels' tests against every face share: the wheel plane's
// axes, and each wheel's rim and tyre, reach and centre in lanes.
struct WheelsNow {
    Vec3 up, forward;
    f32 rim[2], tyre[2];
    __m128 reach[2];
    TriangleLanes::Point centre[2];

    WheelsNow(const BikeShape& shape, const BikeBody& body)
        : up(shape.currentOrientation.Row(1)), forward(shape.currentOrientation.Row(2)) {
        for (i32 w = 0; w < 2; ++w) {
            const Wheel& wheel = body.wheels[w];
            tyre[w] = wheel.width * 0.5f;
            rim[w] = wheel.radius - tyre[w];
            reach[w] = _mm_set1_ps(CollisionTriangle::WheelReach(rim[w], tyre[w]));
            centre[w] = TriangleLanes::PointOf(shape.currentCentre[w]);
        }
    }
};

// Each wheel's tyre against the face (CollisionTriangle::WheelTest, its
// reach tested on all four planes at once); false when the pool ran out.
bool WheelsAgainst(BikeShape* shape, BikeBody* body, const WheelsNow& now, const CollisionTriangle& triangle,
                   i32* made) {
    const TriangleLanes::Planes planes = TriangleLanes::PlanesOf(triangle);
    for (i32 w = 0; w < 2; ++w) {
        CollisionTriangle::WheelHit hit;
        if (!TriangleLanes::Within(planes, now.centre[w], now.reach[w]) ||
            !CollisionTriangle::WheelTestNear(triangle, shape->previousCentre[w], shape->currentCentre[w], now.up,
                                              now.forward, now.rim[w], now.tyre[w], &hit)) {
            continue;
        }
        Wheel& wheel = body->wheels[w];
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
        core.friction = SurfaceMaterial::MaterialOf(triangle.Material()).friction * SurfaceMaterial::frictionScale;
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

i32 BikeTree(Shape* first, Shape* second) {
    return BikeVsTree(static_cast<BikeShape*>(first), static_cast<TreeShape*>(second));
}

i32 TreeBike(Shape* first, Shape* second) { return BikeTree(second, first); }

// Loose faces are asked which of them lie under the bike's box, and hold
// nothing up: the bike rides on the track's mesh.
i32 BikeMesh(Shape* first, Shape* second) {
    const i32* faces;
    static_cast<MeshShape*>(second)->Query(static_cast<BikeShape*>(first)->bounds, faces);
    return 0;
}

// The convex shape's planes against the bike's back wheel, front wheel and
// frame spheres in turn.
i32 BikeConvex(Shape* first, Shape* second) {
    auto* bike = static_cast<BikeShape*>(first);
    const ConvexShape& convex = *static_cast<ConvexShape*>(second);
    return ConvexVsSphereSet(convex, &bike->wheelSets[BikeBody::kBack]) +
           ConvexVsSphereSet(convex, &bike->wheelSets[BikeBody::kFront]) + ConvexVsSphereSet(convex, &bike->frame);
}

i32 ConvexBike(Shape* first, Shape* second) { return BikeConvex(second, first); }

// Two bikes that touch each note the other for the arcade rules: a fall of
// the other soon after is a knock-off.
void NoteTouch(const BikeShape* a, const BikeShape* b) {
    BikeMachine* hitter = a->body ? a->body->owner : nullptr;
    BikeMachine* victim = b->body ? b->body->owner : nullptr;
    if (hitter && victim && BikeMachine::touched) BikeMachine::touched(hitter, victim);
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

// The rider's spheres against the bike's frame and wheels: records on the
// rider only (a rider never moves a bike), made when the rider reads them.
// A bike lying at rest (a fallen one, asleep until the next contact pass)
// knocks nobody down: the rider is kept out of it as out of a wall.
i32 RiderBike(Shape* first, Shape* second) {
    auto* rider = static_cast<RiderShape*>(first);
    auto* bike = static_cast<BikeShape*>(second);
    const void* object = bike->body;
    const bool atRest = bike->body && bike->body->IsAsleep();
    rider->WaitForBody(*bike);
    rider->WaitForSpheres(bike->frame, kShapeBike, object, atRest);
    rider->WaitForSpheres(bike->wheelSets[0], kShapeBike, object, atRest);
    rider->WaitForSpheres(bike->wheelSets[1], kShapeBike, object, atRest);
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
        PairTests::Set(kShapeBike, kShapePair, &AgainstSecondPart);
        PairTests::Set(kShapeBike, kShapeMesh, &BikeMesh);
        PairTests::Set(kShapeBike, kShapeTree, &BikeTree);
        PairTests::Set(kShapeTree, kShapeBike, &TreeBike);
        PairTests::Set(kShapeBike, kShapeConvex, &BikeConvex);
        PairTests::Set(kShapeConvex, kShapeBike, &ConvexBike);
    }
};
const Installer g_installer;

}  // namespace bike_pair_tests

i32 BikeVsTrack(BikeShape* shape, TriMeshShape* mesh) {
    BikeBody* body = shape->body;
    if (!body) return 0;
    const TriangleLanes::BoxSpread wheelBox = TriangleLanes::SpreadOf(bike_pair_tests::WithSkin(shape->wheelBox));
    const TriangleLanes::BoxSpread frameBox = TriangleLanes::SpreadOf(bike_pair_tests::WithSkin(shape->frame.bounds));
    const bool hasFrame = shape->frame.count > 0;
    const bike_pair_tests::WheelsNow wheels(*shape, *body);
    const BoxTreeNode* const* leaves;
    const i32 leafCount = shape->trackLeaves.Query(*mesh, bike_pair_tests::WithSkin(shape->bounds), leaves);
    i32 made = 0;
    for (i32 l = 0; l < leafCount; ++l) {
        // The leaf's triangles in order, their boxes tested four at a time
        // (an empty leaf's first may lie anywhere).
        if (leaves[l]->count <= 0) continue;
        const i32 first = leaves[l]->first, end = first + leaves[l]->count;
        for (i32 block = first >> 2; 4 * block < end; ++block) {
            const u32 wheelBits = mesh->OverlapBits(block, first, end, wheelBox);
            const u32 frameBits = hasFrame ? mesh->OverlapBits(block, first, end, frameBox) : 0u;
            for (u32 bits = wheelBits | frameBits; bits != 0; bits &= bits - 1u) {
                const u32 k = u32(std::countr_zero(bits));
                const CollisionTriangle& triangle = mesh->triangles[4 * block + i32(k)];
                if (((wheelBits >> k) & 1u) && !bike_pair_tests::WheelsAgainst(shape, body, wheels, triangle, &made)) {
                    return made;
                }
                if (((frameBits >> k) & 1u) && !bike_pair_tests::FrameAgainst(shape, body, triangle, &made)) {
                    return made;
                }
            }
        }
    }
    return made;
}

i32 BikeVsTree(BikeShape* shape, TreeShape* tree) {
    BikeBody* body = shape->body;
    if (!body) return 0;
    const BBox wheelBox = bike_pair_tests::WithSkin(shape->wheelBox);
    const BBox frameBox = bike_pair_tests::WithSkin(shape->frame.bounds);
    const bool hasFrame = shape->frame.count > 0;
    const bike_pair_tests::WheelsNow wheels(*shape, *body);
    const QuadTreeNode* const* leaves;
    const i32 leafCount = tree->Query(bike_pair_tests::WithSkin(shape->bounds), leaves);
    i32 made = 0;
    for (i32 l = 0; l < leafCount; ++l) {
        for (i32 t = 0; t < leaves[l]->count; ++t) {
            const CollisionTriangle& triangle = tree->triangles[leaves[l]->first + t];
            if (!BBox::Apart(triangle.bounds, wheelBox) &&
                !bike_pair_tests::WheelsAgainst(shape, body, wheels, triangle, &made)) {
                return made;
            }
            if (hasFrame && !BBox::Apart(triangle.bounds, frameBox) &&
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
