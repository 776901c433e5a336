/*
 * Keeps a convex volume's planes and corner box at the body's placement and tests those planes
 * against spheres. SetVolume or SetBox stores the body-space volume; the placement calls then
 * rebuild the placed planes and box through PlaceVolume, pass the same placement to the sphere set
 * and finish with JoinBounds. Translate shifts the placed data instead of rebuilding it.
 * ConvexVsSphereSet reads only placed data, so it sees the placement last given.
 */
#include "physics/convex_shape.h"

#include <algorithm>

#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/rigid_body.h"

namespace convex_shape {

// The plane through point with unit normal n: n.p + d = 0.
Plane PlaneThrough(const Vec3& n, const Vec3& point) {
    Plane p;
    p.normal = n;
    p.d = -Vec3::Dot(n, point);
    return p;
}

}  // namespace convex_shape

ConvexShape::ConvexShape() : Shape(kShapeConvex) {
    BBox::Empty(currentBounds);
    BBox::Empty(previousBounds);
}

bool ConvexShape::SetVolume(const Plane* newPlanes, i32 newPlaneCount, const Vec3* corners, i32 newCornerCount) {
    // Every check comes before the first copy, so a refused volume leaves the old one whole. Null
    // corners are accepted when their count is 0.
    if (!newPlanes || newPlaneCount < 1 || newPlaneCount > kMaxPlanes || newCornerCount < 0 ||
        newCornerCount > kMaxCorners || (newCornerCount > 0 && !corners)) {
        return false;
    }
    std::copy(newPlanes, newPlanes + newPlaneCount, localPlanes);
    std::copy(newPlanes, newPlanes + newPlaneCount, planes);
    planeCount = newPlaneCount;
    std::copy(corners, corners + newCornerCount, localCorners);
    cornerCount = newCornerCount;
    return true;
}

bool ConvexShape::SetBox(const Vec3& half, f32 radius) {
    using convex_shape::PlaneThrough;
    // Inside means n.p + d <= 0 for all six faces. With half.x = 2 both x faces get d = -2, and
    // the origin lies at -2 from each.
    const Plane faces[6] = {PlaneThrough(Vec3(1, 0, 0), Vec3(half.x, 0, 0)),
                            PlaneThrough(Vec3(-1, 0, 0), Vec3(-half.x, 0, 0)),
                            PlaneThrough(Vec3(0, 1, 0), Vec3(0, half.y, 0)),
                            PlaneThrough(Vec3(0, -1, 0), Vec3(0, -half.y, 0)),
                            PlaneThrough(Vec3(0, 0, 1), Vec3(0, 0, half.z)),
                            PlaneThrough(Vec3(0, 0, -1), Vec3(0, 0, -half.z))};
    Vec3 corners[8];
    Sphere balls[8];
    for (i32 i = 0; i < 8; ++i) {
        // The low three bits of i pick the signs of x, y and z: i = 5 gives (half.x, -half.y,
        // half.z).
        corners[i] = Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        balls[i] = Sphere{corners[i], radius};
    }
    return SetVolume(faces, 6, corners, 8) && spheres.SetSpheres(balls, 8);
}

void ConvexShape::SetBody(RigidBody* owner) {
    body = owner;
    // ConvexVsSphereSet takes a contact's owner from the set, so the spheres need the body as
    // well.
    spheres.body = owner;
}

void ConvexShape::PlaceVolume(const Vec3& position, const Matrix33& orientation) {
    for (i32 i = 0; i < planeCount; ++i) {
        Vec3 n;
        Vec3::Rotate(n, localPlanes[i].normal, orientation);
        // A point of the body-space plane, turned and moved with the body.
        Vec3 on;
        // For a unit normal, normal * -d is the plane's point nearest the body's origin: d = -2
        // gives the point 2 along the normal.
        Vec3::Rotate(on, localPlanes[i].normal * -localPlanes[i].d, orientation);
        planes[i] = convex_shape::PlaneThrough(n, on + position);
    }
    // The box only grows from here, so it must start empty; a volume without corners leaves it so.
    BBox::Empty(currentBounds);
    for (i32 i = 0; i < cornerCount; ++i) {
        Vec3 corner;
        Vec3::Rotate(corner, localCorners[i], orientation);
        BBox::ExtendBySphere(currentBounds, corner + position, 0.0f);
    }
}

void ConvexShape::JoinBounds() {
    bounds = currentBounds;
    BBox::Extend(bounds, previousBounds);
    if (spheres.count > 0) BBox::Extend(bounds, spheres.bounds);
}

void ConvexShape::Place(const Vec3& position, const Matrix33& orientation) {
    PlaceVolume(position, orientation);
    // Previous is set equal to current, so the box does not stretch back to where the body was
    // before.
    previousBounds = currentBounds;
    spheres.Place(position, orientation);
    JoinBounds();
}

void ConvexShape::UpdateBounds(const Vec3& position, const Matrix33& orientation) {
    // Must be saved before PlaceVolume overwrites it, or the box would lose the start of the
    // motion.
    previousBounds = currentBounds;
    PlaceVolume(position, orientation);
    spheres.UpdateBounds(position, orientation);
    JoinBounds();
}

// Leaves previousBounds alone, so the joined box still reaches back to the earlier placement.
void ConvexShape::SetPlacement(const Vec3& position, const Matrix33& orientation) {
    PlaceVolume(position, orientation);
    spheres.SetPlacement(position, orientation);
    JoinBounds();
}

void ConvexShape::Translate(const Vec3& offset) {
    // A point p moves to p + offset, so d drops by n.offset: the plane y = 2 has d = -2, and moved
    // up by 3 it has d = -5.
    for (i32 i = 0; i < planeCount; ++i) planes[i].d -= Vec3::Dot(planes[i].normal, offset);
    if (cornerCount > 0) currentBounds = BBox{currentBounds.min + offset, currentBounds.max + offset};
    spheres.Translate(offset);
    JoinBounds();
}

i32 ConvexVsSphereSet(const ConvexShape& convex, SphereSetShape* set) {
    RigidBody* owner = set->body;
    RigidBody* other = convex.body;
    // Spheres on the convex shape's own body are skipped, and the plane count is checked because
    // plane 0 is read unconditionally below.
    if (!owner || owner == other || convex.planeCount <= 0) return 0;
    i32 made = 0;
    for (i32 s = 0; s < set->count; ++s) {
        const Sphere& ball = set->current[s];
        i32 holding = 0;
        f32 farthest = Vec3::Dot(convex.planes[0].normal, ball.centre) + convex.planes[0].d;
        for (i32 p = 1; p < convex.planeCount; ++p) {
            const f32 distance = Vec3::Dot(convex.planes[p].normal, ball.centre) + convex.planes[p].d;
            if (distance > farthest) {
                farthest = distance;
                holding = p;
            }
        }
        // Distances of -3 and 0.4 with radius 1 give farthest 0.4 and depth 0.6; a centre 0.5
        // inside gives depth 1.5. The negated form also skips a NaN distance.
        if (!(farthest <= ball.radius)) continue;
        Contact* contact = ContactPool::Take(owner, other);
        // The pool is full; contacts made so far stay on their bodies' lists and are counted.
        if (!contact) return made;
        const Plane& plane = convex.planes[holding];
        const Vec3 point = ball.centre - plane.normal * ball.radius;
        contact->lever = point - owner->position;
        if (other) contact->otherLever = point - other->position;
        contact->normal = plane.normal;
        contact->planeD = plane.d;
        contact->depth = contact->secondDepth = ball.radius - farthest;
        contact->friction = 0.0f;
        contact->restitution = other ? std::max(owner->restitution, other->restitution) : owner->restitution;
        // Comes last because the mirror copies the fields set above.
        Contact::AddMirror(contact);
        ++made;
    }
    return made;
}
