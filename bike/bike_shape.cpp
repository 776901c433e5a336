/*
 * Keeps the bike's frame spheres and its two wheel spheres placed in the world and joins their
 * boxes into one. SizeFromParams builds the frame set from the parameters, Place starts the shape
 * with no motion behind it, and UpdateBounds moves it on, shifting the current wheel centres,
 * orientation and position into the previous ones. Both set the current members and wheelBox
 * first, because the wheel sets and the joined box are made from them. SaveState and LoadState
 * carry the current placement and the box, but not the previous placement.
 */
#include "bike/bike_shape.h"

#include <cmath>

#include "core/maths/quat.h"
#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "physics/state_record.h"

BikeShape::BikeShape() : Shape(kShapeBike) { BBox::Empty(wheelBox); }

void BikeShape::SetBody(BikeBody* owner) {
    body = owner;
    frame.body = owner;
    wheelSets[0].body = owner;
    wheelSets[1].body = owner;
}

void BikeShape::SizeFromParams() {
    namespace bp = BikeParams;
    const i32 count = bp::coll.numSpheres.value;
    Sphere spheres[bp::CollVars::kSphereCount];
    for (i32 i = 0; i < count && i < bp::CollVars::kSphereCount; ++i) {
        const bp::CollSphereVars& s = bp::coll.spheres[i];
        // Just y and z shift; x stays as the parameters give it. With the centre of mass at y 0.6,
        // a sphere at y 0.9 ends up at 0.3.
        spheres[i] = Sphere{Vec3(s.x.value, s.y.value - bp::body.cofmY.value, s.z.value - bp::body.cofmZ.value),
                            s.r.value};
    }
    frame.SetSpheres(spheres, count);
    halfWidth = bp::collSize.width.value * 0.5f;
    halfLength = bp::collSize.length.value * 0.5f;
}

// Reads body without a check, so callers test it first and fall back on the bike's position as the
// wheel's centre.
Vec3 BikeShape::WheelCentre(i32 w, const Vec3& position, const Matrix33& orientation) const {
    const Wheel& wheel = body->wheels[w];
    Vec3 offset;
    Vec3::Rotate(offset, wheel.anchor + wheel.axis * wheel.suspensionPosition, orientation);
    return position + offset;
}

f32 BikeShape::WheelExtent(i32 w) const {
    const Wheel& wheel = body->wheels[w];
    const f32 half = wheel.width * 0.5f;
    // The width cancels out: a radius of 0.30 and a width of 0.12 give 0.24 + 0.06 = 0.30, the
    // radius apart from rounding.
    return (wheel.radius - half) + half;
}

// Needs the frame placed and wheelBox filled beforehand; a stale value of either would end up in
// the joined box.
void BikeShape::BoundsFromParts() {
    bounds = frame.bounds;
    BBox::Extend(bounds, wheelBox);
}

void BikeShape::Place(const Vec3& position, const Matrix33& orientation) {
    BBox::Empty(wheelBox);
    frame.Place(position, orientation);
    for (i32 w = 0; w < 2; ++w) {
        currentCentre[w] = previousCentre[w] = body ? WheelCentre(w, position, orientation) : position;
        if (body) BBox::ExtendBySphere(wheelBox, currentCentre[w], WheelExtent(w));
    }
    currentPosition = previousPosition = position;
    currentOrientation = previousOrientation = body ? body->rotation : orientation;
    // Reads currentCentre and currentOrientation, so it must follow their assignment.
    PlaceWheelSpheres();
    BoundsFromParts();
}

void BikeShape::UpdateBounds(const Vec3& position, const Matrix33& orientation) {
    BBox::Empty(wheelBox);
    frame.UpdateBounds(position, orientation);
    for (i32 w = 0; w < 2; ++w) {
        // Kept before the next line overwrites it: UpdateWheelSpheres sweeps from this centre to
        // the new one.
        previousCentre[w] = currentCentre[w];
        currentCentre[w] = body ? WheelCentre(w, position, orientation) : position;
        if (body) BBox::ExtendBySphere(wheelBox, currentCentre[w], WheelExtent(w));
    }
    previousOrientation = currentOrientation;
    currentOrientation = orientation;
    previousPosition = currentPosition;
    currentPosition = position;
    UpdateWheelSpheres();
    BoundsFromParts();
}

void BikeShape::SetPlacement(const Vec3& position, const Matrix33& orientation) {
    BBox::Empty(wheelBox);
    frame.SetPlacement(position, orientation);
    for (i32 w = 0; w < 2; ++w) {
        currentCentre[w] = body ? WheelCentre(w, position, orientation) : position;
        if (body) BBox::ExtendBySphere(wheelBox, currentCentre[w], WheelExtent(w));
    }
    BoundsFromParts();
}

void BikeShape::Translate(const Vec3& offset) {
    frame.Translate(offset);
    for (i32 w = 0; w < 2; ++w) {
        currentCentre[w] = currentCentre[w] + offset;
        // The sets move with the centres, so that after the next UpdateBounds has made these
        // centres the previous ones, the sets already stand there.
        wheelSets[w].Translate(offset);
    }
    bounds.min = bounds.min + offset;
    bounds.max = bounds.max + offset;
    wheelBox.min = wheelBox.min + offset;
    wheelBox.max = wheelBox.max + offset;
}

void BikeShape::PlaceWheelSpheres() {
    for (i32 w = 0; w < 2; ++w) {
        SphereSetShape& set = wheelSets[w];
        // The sphere sits at its set's own origin, so placing the set at the wheel's centre puts
        // the sphere there whatever the rotation. Without a body its radius is 0.
        const Sphere sphere{Vec3::zero, body ? body->wheels[w].radius : 0.0f};
        if (set.count == 0) {
            set.SetSpheres(&sphere, 1);
        } else if (set.ownsLocal) {
            // The wheel's radius follows the parameters of its last set-up.
            const_cast<Sphere*>(set.local)[0] = sphere;
        }
        set.Place(currentCentre[w], currentOrientation);
    }
}

void BikeShape::UpdateWheelSpheres() {
    // Each wheel's set is usually still where the last update left it.
    for (i32 w = 0; w < 2; ++w) {
        // The sweep starts from where the set stands, so it must be at the previous centre before
        // UpdateBounds moves it to the current one.
        wheelSets[w].SetPlacementIfMoved(previousCentre[w], previousOrientation);
        wheelSets[w].UpdateBounds(currentCentre[w], currentOrientation);
    }
}

void BikeShape::SaveState(u8* record) const {
    PhysicsState::Writer w{record};
    w.V3(currentCentre[0]);
    w.V3(currentCentre[1]);
    Quat q;
    q.FromMatrix33(currentOrientation);
    w.Q(q);
    w.V3(bounds.min);
    w.V3(bounds.max);
    w.V3(currentPosition);
}

bool BikeShape::LoadState(const u8* record) {
    PhysicsState::Reader r{record};
    f32 values[19];
    for (f32& v : values) {
        v = r.F32();
        if (!std::isfinite(v)) return false;
    }
    const Quat q(values[6], values[7], values[8], values[9]);
    const f32 qq = Quat::Dot(q, q);
    // qq is the squared length, so lengths from about 0.71 to 1.41 pass. Four zeros give 0 and are
    // refused, as is a sum that overflows to infinity.
    if (!(qq > 0.5f && qq < 2.0f)) return false;
    // Rebuilds wheelBox, which the record does not hold, from the body. It must come first,
    // because the lines below replace the centres and the joined box it sets with the recorded
    // ones.
    if (body) SetPlacement(body->position, body->rotation);
    currentCentre[0] = Vec3(values[0], values[1], values[2]);
    currentCentre[1] = Vec3(values[3], values[4], values[5]);
    currentOrientation.FromQuat(q);
    bounds.min = Vec3(values[10], values[11], values[12]);
    bounds.max = Vec3(values[13], values[14], values[15]);
    currentPosition = Vec3(values[16], values[17], values[18]);
    frame.SetPlacement(currentPosition, currentOrientation);
    // Makes the placement just set the previous one as well, so the frame's sweep has no length.
    frame.UpdateBounds(currentPosition, currentOrientation);
    UpdateWheelSpheres();
    return true;
}
