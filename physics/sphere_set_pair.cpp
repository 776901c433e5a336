// Sphere set against sphere set. Each pair of spheres is swept over the
// sub-step (both move from their previous to their current centres), so
// that two spheres passing through each other within one sub-step still
// meet. The contacts act across: lever heights are dropped, and a contact
// found by the sweep pushes along the ground plane only.
//
// Two spheres meet only where both are during the sub-step, so only when
// the boxes of their sweeps overlap: sets whose sweeps' boxes lie apart
// (by more than a few millimetres, which no rounding reaches) are passed
// over, and so is each pair of spheres whose sweeps' boxes do.
#include <cmath>

#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"

namespace {

constexpr f32 kMinimumSquared = 1e-6f;
constexpr f32 kSweepBoxSlack = 0.005f;
constexpr i32 kBoxedSpheres = 64;

// The box of a sphere's sweep from its previous to its current centre (at
// its current radius, as the meeting test takes it).
BBox SweptBox(const Sphere& previous, const Sphere& current) {
    BBox box;
    BBox::Empty(box);
    BBox::ExtendBySphere(box, previous.centre, current.radius + kSweepBoxSlack);
    BBox::ExtendBySphere(box, current.centre, current.radius + kSweepBoxSlack);
    return box;
}

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }

struct Meeting {
    Vec3 lever;       // on A
    Vec3 otherLever;  // on B
    Vec3 normal;      // towards A
    f32 depth;
    f32 secondDepth;
};

// Spheres a and b of the two sets; false when they do not meet.
bool Meet(const Sphere& a0, const Sphere& a1, const Sphere& b0, const Sphere& b1, const RigidBody& bodyA,
          const RigidBody& bodyB, Meeting& out) {
    const f32 ra = a1.radius, rb = b1.radius;
    const f32 r = ra + rb;
    const f32 r2 = r * r;
    const Vec3 d0 = b0.centre - a0.centre;
    const Vec3 d1 = b1.centre - a1.centre;
    const Vec3 m = d1 - d0;
    const f32 mm = Vec3::Dot(m, m);

    // Closest approach on the line of the motion.
    const Vec3 nearest = mm > 0.0f ? d0 + m * (-Vec3::Dot(d0, m) / mm) : d0;
    if (Vec3::Dot(nearest, nearest) > r2) return false;

    const f32 start2 = Vec3::Dot(d0, d0);
    if (r2 > start2) {
        // Already overlapping at the start: push apart along the end offset.
        const f32 end2 = Vec3::Dot(d1, d1);
        if (!(end2 < r2 && end2 > kMinimumSquared)) return false;
        const f32 length = std::sqrt(end2);
        const Vec3 unit = d1 * (1.0f / length);
        out.normal = -unit;
        out.lever = Flat(a1.centre + unit * ra - bodyA.position);
        out.otherLever = Flat(b1.centre - unit * rb - bodyB.position);
        out.depth = r - length;
        out.secondDepth = r - std::sqrt(start2);
        return true;
    }

    // Apart at the start: the first time t in 0..1 at which they touch.
    if (mm < kMinimumSquared) return false;
    const f32 b = 2.0f * Vec3::Dot(d0, m);
    const f32 c = start2 - r2;
    const f32 discriminant = b * b - 4.0f * mm * c;
    if (discriminant < 0.0f) return false;
    const f32 t = (-b - std::sqrt(discriminant)) / (2.0f * mm);
    if (t < 0.0f || t > 1.0f) return false;
    const Vec3 touch = m * t + d0;
    out.lever = Flat(a1.centre + touch * (ra / r) - bodyA.position);
    out.otherLever = Flat(b1.centre - touch * (rb / r) - bodyB.position);
    // Along the ground plane, from b's centre towards a's at the touch.
    Vec3::Normalize(out.normal, Flat(-touch));
    // How far the motion carries the spheres into each other after the touch
    // (positive), and how far apart they were before it (negative).
    const f32 closing = Vec3::Dot(m, out.normal);
    out.depth = closing * (1.0f - t);
    out.secondDepth = -closing * t;
    return true;
}

}  // namespace

i32 SphereSetPair(SphereSetShape* a, SphereSetShape* b) {
    RigidBody* bodyA = a->body;
    RigidBody* bodyB = b->body;
    if (!bodyA || !bodyB || bodyA == bodyB) return 0;
    // Each sphere's sweep box (the first kBoxedSpheres of each set; the
    // rest are always tried), and each set's.
    BBox boxesA[kBoxedSpheres], boxesB[kBoxedSpheres];
    BBox setA, setB;
    BBox::Empty(setA);
    BBox::Empty(setB);
    for (i32 i = 0; i < a->count; ++i) {
        const BBox box = SweptBox(a->previous[i], a->current[i]);
        if (i < kBoxedSpheres) boxesA[i] = box;
        BBox::Extend(setA, box);
    }
    for (i32 j = 0; j < b->count; ++j) {
        const BBox box = SweptBox(b->previous[j], b->current[j]);
        if (j < kBoxedSpheres) boxesB[j] = box;
        BBox::Extend(setB, box);
    }
    if (BBox::Apart(setA, setB)) return 0;
    i32 made = 0;
    for (i32 i = 0; i < a->count; ++i) {
        if (i < kBoxedSpheres && BBox::Apart(boxesA[i], setB)) continue;
        for (i32 j = 0; j < b->count; ++j) {
            if (i < kBoxedSpheres && j < kBoxedSpheres && BBox::Apart(boxesA[i], boxesB[j])) continue;
            Meeting meeting;
            if (!Meet(a->previous[i], a->current[i], b->previous[j], b->current[j], *bodyA, *bodyB, meeting)) {
                continue;
            }
            Contact* contact = ContactPool::Take(bodyA, bodyB);
            if (!contact) return made;
            contact->lever = meeting.lever;
            contact->otherLever = meeting.otherLever;
            contact->normal = meeting.normal;
            contact->planeD = 0.0f;
            contact->depth = meeting.depth;
            contact->secondDepth = meeting.secondDepth;
            contact->friction = bodyA->friction * bodyB->friction;
            contact->restitution = bodyA->restitution * bodyB->restitution;
            Contact::AddMirror(contact);
            ++made;
        }
    }
    return made;
}
