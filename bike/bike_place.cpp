// Placing a bike: at its stored placement, and on the grid (out of the
// track, both wheel points onto the ground, lined up with it).
#include <cmath>

#include "bike/bike_machine.h"
#include "core/shell/log.h"
#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "bike/bike_shape.h"
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/sphere_set_shape.h"
#include "physics/tri_mesh_shape.h"

TriMeshShape* (*BikeMachine::groundMesh)() = nullptr;
void (*BikeMachine::lostGround)(BikeMachine* bike) = nullptr;

namespace bike_place {

// A contact whose normal rises less than this is a wall: it pushes the
// bike out however big the probe.
constexpr f32 kWallNormalY = 0.5f;
// Probes up to this radius push out of the ground too.
constexpr f32 kGroundProbe = 0.5f;
constexpr f32 kProbeStep = 0.2f;
// The probe grows to the bike's length, but no further than this: a
// parameter file's length of thousands of units would otherwise take
// millions of rounds.
constexpr f32 kLongestProbe = 10.0f;
constexpr i32 kPushesPerProbe = 100;
constexpr f32 kPushMargin = 0.1f;
// Half the distance between the two points that find the ground.
constexpr f32 kGroundPointReach = 0.9f;
// A face whose normal rises less than this is no ground.
constexpr f32 kGroundNormalY = 0.1f;
constexpr f32 kNudge = 0.01f;

// A nested grid placement (the reset of a bike that found no ground) does
// not reset the bike again: the two would call each other without end.
i32 g_placeDepth = 0;

// Side, up and forward rows of a right-handed frame (side = up x forward).
Matrix33 Rows(const Vec3& side, const Vec3& up, const Vec3& forward) {
    Matrix33 m;
    m.SetRow(0, side);
    m.SetRow(1, up);
    m.SetRow(2, forward);
    return m;
}

// Pushes p out of the track's walls (and, for the smallest probes, out of
// the ground) with a sphere at the body's centre that grows up to the
// bike's length.
Vec3 PushOut(BikeBody* body, TriMeshShape* track, Vec3 p) {
    SphereSetShape probe;
    Sphere sphere{Vec3::zero, kProbeStep};
    probe.body = body;
    const f32 length = std::fmin(BikeParams::collSize.length.value, kLongestProbe);
    for (f32 t = kProbeStep; t < length; t += kProbeStep) {
        sphere.radius = t;
        probe.SetSpheres(&sphere, 1);
        for (i32 i = 0; i < kPushesPerProbe; ++i) {
            probe.Place(p, body->rotation);
            ContactPool::Reset();
            body->ClearContactSummary();
            CollisionWorld::CollidePair(&probe, track);
            bool pushed = false;
            for (Contact* c = body->contactHead; c; c = c->next) {
                if (c->normal.y <= kWallNormalY || t <= kGroundProbe) {
                    p = p + c->normal * (c->depth + kPushMargin);
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
    }
    ContactPool::Reset();
    body->ClearContactSummary();
    return p;
}

}  // namespace bike_place

void BikeMachine::Reset(BikeMachine* bike) {
    namespace bp = BikeParams;
    Vec3 side;
    Vec3::Cross(side, bike->up, bike->forward);
    Vec3::Normalize(side, side);
    Vec3::Cross(bike->up, bike->forward, side);
    const Vec3 centre = bike->position + bike->forward * bp::body.cofmZ.value + bike->up * bp::body.cofmY.value;
    bike->body->Reset(centre, bike_place::Rows(side, bike->up, bike->forward));
    bike->shape->Place(bike->body->position, bike->body->rotation);
    bike->shownRevs = bike->body->engine.minRevs;
}

bool BikeMachine::GroundRay(const Vec3& from, const Vec3& to, f32* fraction) {
    const TriMeshShape* track = groundMesh ? groundMesh() : nullptr;
    if (!track) return false;
    const Vec3 nudges[3] = {Vec3::zero, Vec3(bike_place::kNudge, 0, 0),
                            Vec3(bike_place::kNudge, 0, bike_place::kNudge)};
    for (const Vec3& nudge : nudges) {
        const CollisionTriangle* hit = track->Raycast(from + nudge, to + nudge, fraction);
        if (hit && hit->face.normal.y > bike_place::kGroundNormalY) return true;
    }
    return false;
}

bool BikeMachine::FindGround(Vec3& p) {
    static const f32 kReach[4] = {1.0f, 2.0f, 10.0f, 100.0f};
    for (f32 reach : kReach) {
        const Vec3 from = p + Vec3(0, reach, 0);
        const Vec3 to = p - Vec3(0, reach, 0);
        f32 fraction = 0.0f;
        if (GroundRay(from, to, &fraction)) {
            p.y = from.y + (to.y - from.y) * fraction;
            return true;
        }
    }
    return false;
}

bool BikeMachine::PlaceOnGrid(BikeMachine* bike) {
    namespace bp = BikeParams;
    BikeBody* body = bike->body;
    ++bike_place::g_placeDepth;
    Vec3 p = body->position;
    if (TriMeshShape* track = groundMesh ? groundMesh() : nullptr) p = bike_place::PushOut(body, track, p);

    Vec3 front = p + bike->forward * bike_place::kGroundPointReach;
    Vec3 back = p - bike->forward * bike_place::kGroundPointReach;
    const bool grounded = FindGround(front) && FindGround(back);
    if (!grounded) {
        if (bike_place::g_placeDepth == 1) {
            if (lostGround) lostGround(bike);
        } else {
            Log::Printf("Physics: bike %d finds no ground under (%.2f, %.2f, %.2f); it keeps its place\n",
                        bike->index, f64(p.x), f64(p.y), f64(p.z));
        }
    }

    Vec3 forward, side, up;
    Vec3::Normalize(forward, front - back);
    Vec3::Cross(side, Vec3(0, 1, 0), forward);
    Vec3::Normalize(side, side);
    // The side row is up x forward, as in Bike::Reset, so that the rows
    // make a rotation, never a mirror.
    Vec3::Cross(up, forward, side);
    bike->forward = forward;
    bike->up = up;
    const Vec3 middle = (front + back) * 0.5f;
    body->Reset(middle + up * bp::body.cofmY.value, bike_place::Rows(side, up, forward));
    bike->shape->Place(body->position, body->rotation);
    --bike_place::g_placeDepth;
    return grounded;
}
