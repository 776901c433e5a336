// Where each part of a bike is drawn. A bike's mesh has seven parts whose
// transforms follow the physics: the body and the windscreen ride with the
// bike; handlebars and forks turn about the steering axis; the front wheel
// slides along the forks; the swingarm swings about its pivot and the rear
// wheel sits on the circle its free end draws.
//
// Matrices are in the row-vector convention (core/maths/matrix.h): a local
// matrix M placed on the bike has the world matrix M x W.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "racers/bike_model_files.h"

namespace BikeParts {

enum Part : i32 { kBody, kWindscreen, kHandlebars, kForks, kFrontWheel, kSwingarm, kRearWheel, kCount };

// What the physics leaves in the bike for its drawing: the wheel centres
// in model space, their spin angles and the steering angle (radians).
struct Inputs {
    Vec3 frontCentre, rearCentre;
    f32 frontSpin = 0.0f, rearSpin = 0.0f;
    f32 steerAngle = 0.0f;
};

struct Matrices {
    Matrix43 world;              // W
    Matrix43 front, rear;        // the wheels' world matrices
    Vec3 frontCentre, rearCentre;  // where the wheels are drawn, model space
    Matrix43 steering;           // the turn about the steering axis
};

// W: rows (up x forward, up, forward, position).
Matrix43 WorldMatrix(const Vec3& position, const Vec3& forward, const Vec3& up);
// The steering angle: -steerFactor x steer, or reverseFactor x reverseSteer
// while the bike reverses.
f32 SteeringAngle(f32 steer, bool reversing, f32 reverseSteer, f32 steerFactor, f32 reverseFactor);
// The front wheel's centre projected onto the steering axis through point 2.
Vec3 FrontOnForks(const BikePivots& pivots, const Vec3& centre);
// The rear wheel's centre pulled onto the swingarm's circle about point 1.
Vec3 RearOnSwingarm(const BikePivots& pivots, const Vec3& centre);
// The swingarm's turn about x: 0 with the rear axle at rest (point 0),
// positive above it. The arcsine's argument is held in [-1, 1], as rounding
// can push a chord of the full diameter past 1.
f32 SwingarmAngle(const BikePivots& pivots, const Vec3& rear);
// Every part transform of one bike.
void Compute(const BikePivots& pivots, const Matrix43& world, const Inputs& in, Matrices* out);
// A local matrix (rotation, then translation) placed on W.
Matrix43 Place(const Matrix43& rotation, const Vec3& at, const Matrix43& world);

}  // namespace BikeParts
