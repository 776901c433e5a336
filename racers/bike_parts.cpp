/*
 * Turns the wheel centres and angles of the physics into the matrices a bike is drawn with.
 * Compute first moves both centres onto the fork line and the swingarm's circle, then builds the
 * wheel matrices from them. It takes the world matrix and steering angle ready made, and no
 * function here keeps state between calls.
 */
#include "racers/bike_parts.h"

#include <algorithm>
#include <cmath>

namespace BikeParts {

Matrix43 WorldMatrix(const Vec3& position, const Vec3& forward, const Vec3& up) {
    Vec3 side;
    Vec3::Cross(side, up, forward);
    Matrix43 w;
    w.Set(side, up, forward, position);
    return w;
}

f32 SteeringAngle(f32 steer, bool reversing, f32 reverseSteer, f32 steerFactor, f32 reverseFactor) {
    return reversing ? reverseFactor * reverseSteer : -steerFactor * steer;
}

Vec3 FrontOnForks(const BikePivots& pivots, const Vec3& centre) {
    const Vec3& through = pivots.points[2];
    const Vec3& a = pivots.steeringAxis;
    return through + a * Vec3::Dot(centre - through, a);
}

Vec3 RearOnSwingarm(const BikePivots& pivots, const Vec3& centre) {
    const Vec3& pivot = pivots.points[1];
    const Vec3 arm = centre - pivot;
    const f32 length = Vec3::Length(arm);
    // A centre on the pivot gives no direction to stretch, so the rest position stands in.
    if (length < 1e-6f) return pivots.points[0];
    return pivot + arm * (pivots.swingarmLength / length);
}

// Expects a centre already on the circle, as RearOnSwingarm returns it.
f32 SwingarmAngle(const BikePivots& pivots, const Vec3& rear) {
    const f32 L = pivots.swingarmLength;
    if (!(L > 1e-6f)) return 0.0f;
    const Vec3& rest = pivots.points[0];
    const f32 s = std::clamp(Vec3::Length(rear - rest) / (2.0f * L), -1.0f, 1.0f);
    // A chord is 2L sin(angle / 2): with L 0.5 and a chord of 0.5, s is 0.5 and the angle 60
    // degrees.
    const f32 angle = 2.0f * std::asin(s);
    return rear.y < rest.y ? -angle : angle;
}

Matrix43 Place(const Matrix43& rotation, const Vec3& at, const Matrix43& world) {
    Matrix43 local = rotation;
    local.SetRow(3, at);
    Matrix43 out;
    Matrix43::Multiply(out, local, world);
    return out;
}

void Compute(const BikePivots& pivots, const Matrix43& world, const Inputs& in, Matrices* out) {
    out->world = world;
    out->frontCentre = FrontOnForks(pivots, in.frontCentre);
    out->rearCentre = RearOnSwingarm(pivots, in.rearCentre);
    out->steering.SetRotationAxis(pivots.steeringAxis, in.steerAngle);
    Matrix43 spin;
    spin.SetRotationX(in.frontSpin);
    Matrix43 frontTurn;
    // With row vectors the left matrix acts first: the wheel spins about its own axle, then turns
    // with the steering.
    Matrix43::Multiply(frontTurn, spin, out->steering);
    out->front = Place(frontTurn, out->frontCentre, world);
    spin.SetRotationX(in.rearSpin);
    out->rear = Place(spin, out->rearCentre, world);
}

}  // namespace BikeParts
