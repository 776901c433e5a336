// Bike::UpdateVisualMotion: the placement the bike is drawn with and what
// the drawing, the rider, the HUD, sound and the controls read of the
// bike, derived from its body once per game step.
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_machine.h"
#include "bike/bike_params.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"

namespace Bikes {
u8 bobbingMode = 0;
}  // namespace Bikes

namespace bike_visual_motion {

constexpr f32 kPi = 3.14159265f;

// A turn by an angle (radians), its cosine and sine worked out once for
// the vectors it turns. No angle needs no table: cos(+-0) is 1 and
// sin(+-0) the zero itself, exactly.
struct Angle {
    explicit Angle(f32 angle)
        : c(angle == 0.0f ? 1.0f : std::cos(angle)), s(angle == 0.0f ? angle : std::sin(angle)) {}
    f32 c, s;
};

// v turned about the unit axis by the angle.
Vec3 Turn(const Vec3& v, const Vec3& axis, const Angle& angle) {
    const f32 c = angle.c, s = angle.s;
    Vec3 cross;
    Vec3::Cross(cross, axis, v);
    return v * c + cross * s + axis * (Vec3::Dot(axis, v) * (1.0f - c));
}

Vec3 Normalised(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

// A rounded square wave of period 2 in p: 1 - 2 sin(f pi/2) while the
// phase wave is above 0, else 2 sin(f pi/2) - 1 (f the fraction of p).
f32 RoundedSquare(f32 p, f32 phaseWave) {
    const f32 f = p - std::floor(p);
    const f32 edge = 2.0f * std::sin(f * kPi * 0.5f);
    return phaseWave > 0.0f ? 1.0f - edge : edge - 1.0f;
}

f32 Damp(f32 value, f32 target, f32 damping) { return damping * value + (1.0f - damping) * target; }

}  // namespace bike_visual_motion

void BikeMachine::UpdateVisualMotion(BikeMachine* bike) {
    using bike_visual_motion::Normalised;
    using bike_visual_motion::Turn;
    namespace bp = BikeParams;
    const BikeBody* b = bike->body;
    if (!b) return;
    const bool isCrashed = b->crashed != 0;
    const Vec3 side = b->rotation.Row(0);

    // 1. Placement, blending in a correction over the catch-up count.
    Vec3 position, forward, up;
    if (bike->catchUp < 2) {
        forward = b->rotation.Row(2);
        up = b->rotation.Row(1);
        position = b->position;
    } else {
        const f32 n = f32(bike->catchUp);
        const Vec3 predicted = bike->previousDrawPosition + b->velocity * (1.0f / 60.0f);
        const Vec3 gap = b->position - predicted;
        const f32 gap2 = Vec3::Dot(gap, gap);
        if (gap2 > 1024.0f) bike->catchUp = 1;
        // When bikes leave skid marks, a jump of more than 2 units (gap2
        // above 4) is where their trails are to be cut; nothing leaves
        // trails yet.
        position = predicted + gap * (1.0f / n);
        forward = Normalised(bike->previousDrawForward + (b->rotation.Row(2) - bike->previousDrawForward) * (1.0f / n));
        up = Normalised(bike->previousDrawUp + (b->rotation.Row(1) - bike->previousDrawUp) * (1.0f / n));
        if (bike->catchUp >= 2) bike->catchUp -= 1;
    }
    const Vec3 previousPosition = bike->drawPosition;
    bike->previousDrawPosition = position;
    bike->previousDrawForward = forward;
    bike->previousDrawUp = up;

    // 2. Wheels in the bike's frame; the lean's change.
    for (i32 w = 0; w < 2; ++w) {
        const Wheel& wheel = b->wheels[w];
        bike->wheelCentres[w] = wheel.axis * wheel.suspensionPosition + wheel.anchor;
        bike->wheelAngles[w] = wheel.spinAngle;
        // The wheel's ground record that sound, rumble and the race rules read.
        BikeWheelInfo& info = bike->wheels[w];
        info.onGround = wheel.inContact ? 1 : 0;
        info.surface = wheel.inContact ? i32(wheel.surface) : kSurfaceNone;
        info.sliding[0] = wheel.spinAmount;
        info.sliding[1] = wheel.lockAmount;
    }
    bike->leanChange = b->leanAngle - bike->previousLean;
    bike->previousLean = b->leanAngle;

    // 3. The drawn bike pitches with the acceleration.
    if (!isCrashed) {
        const Entrant* e = bike->entrant;
        const f32 s = e ? std::fmax(e->setup[Entrant::kFrontSuspension] + e->setup[Entrant::kBackSuspension], 0.0f)
                        : 0.0f;
        const f32 a = Vec3::Dot(b->velocity - b->stepStartVelocity, forward);
        const f32 damping = bp::visual.suspenseDamping.value;
        bike->pitchBounce = damping * bike->pitchBounce +
                            (1.0f - damping) * (1.0f - 0.5f * s) * a * bp::visual.suspenseMag.value;
        const bike_visual_motion::Angle pitch(bike->pitchBounce);
        forward = Turn(forward, side, pitch);
        up = Turn(up, side, pitch);
    }

    // 4. From the centre of mass to the bike's origin.
    const f32 cofmY = bp::body.cofmY.value, cofmZ = bp::body.cofmZ.value;
    position = position - up * cofmY - forward * cofmZ;
    for (Vec3& c : bike->wheelCentres) c = c + Vec3(0.0f, cofmY, cofmZ);

    // 5. The hidden bobbing mode.
    if (Bikes::bobbingMode) position = position + up * (std::sin(f32(RaceClock::frame) * 0.05f + f32(bike->index)) + 1.0f);

    // 6. Speed from the drawn movement, through the speedometer's curve.
    bike->drawVelocity = position - previousPosition;
    const f32 u = Vec3::Length(bike->drawVelocity) * 134.2f;
    bike->speed = Speedometer(u);
    bike->displaySpeed = bike->kilometres ? bike->speed * 1.609f : bike->speed;
    bike->drawPosition = position;

    // 7, 8. Yaw and roll offsets: drift, backing in, wobble and jitter.
    f32 yaw = 0.0f, roll = 0.0f;
    if (!isCrashed) {
        if (bike->speed > 5.0f) {
            const f32 x = std::acos(std::fmax(-1.0f, std::fmin(1.0f, Vec3::Dot(Normalised(b->velocity), side)))) -
                          1.5707963705062866f;
            yaw += bp::brindle.outoflineMag.value * x * std::exp(-bp::brindle.outoflineRange.value * x * x);
        }
        const f32 w = b->wobble;
        if (std::fabs(w) > 0.001f) {
            f32 k = bp::brindle.backingitinAmount.value * b->steer;
            const f32 most = bp::brindle.backingitinMax.value;
            k = k < -most ? -most : (k > most ? most : k);
            const f32 phase = f32(RaceClock::frame) / 60.0f * bp::visual.yawFreq.value * 2.0f * bike_visual_motion::kPi;
            yaw += (std::sin(phase) * bp::visual.yawMag.value + k) * w;
        }
        const f32 j = b->jitter;
        if (std::fabs(j) > 0.001f) {
            const f32 p = std::fabs(bp::visual.jitterFreq.value * j);
            const f32 q = bike_visual_motion::RoundedSquare(p, std::sin(bike_visual_motion::kPi * p));
            const f32 q2 = bike_visual_motion::RoundedSquare(p, std::cos(bike_visual_motion::kPi * p));
            yaw += bp::visual.jitterMag.value * j * j * j * q;
            roll = bp::visual.jitterRoll.value * j * j * j * q2;
        }
    }
    bike->yawOffset = bike_visual_motion::Damp(bike->yawOffset, yaw, bp::visual.yawDamping.value);
    bike->rollOffset = bike_visual_motion::Damp(bike->rollOffset, roll, bp::visual.rollDamping.value);
    const Vec3 before = forward;
    const bike_visual_motion::Angle yawTurn(bike->yawOffset), rollTurn(bike->rollOffset);
    forward = Turn(Turn(forward, b->contactNormal, yawTurn), b->contactForward, rollTurn);
    up = Turn(Turn(up, b->contactNormal, yawTurn), b->contactForward, rollTurn);
    bike->forwardDeviation = 1.0f - Vec3::Dot(forward, before);
    bike->drawForward = forward;
    bike->drawUp = up;

    // 9. The gear shown.
    const Gearbox& box = b->gearbox;
    bike->shownGear = box.directionMode == Gearbox::kForward ? box.currentGear : 0;

    // 10. The revs shown: fake revs while the clutch slips at low speed.
    f32 target = b->engine.revs;
    const f32 fakeMin = bp::limits.fakeRevsMin.value, fakeMax = bp::limits.fakeRevsMax.value;
    const f32 r = b->engine.minRevs > 0.0f ? b->wheelRevs / b->engine.minRevs : 0.0f;
    if (r < 1.0f && bike->shownGear < 2) {
        target = fakeMin + (fakeMax - (fakeMax - b->engine.minRevs) * r * r - fakeMin) * b->throttle;
    }
    if (isCrashed) target = fakeMin;
    const f32 change = target - bike->shownRevs;
    const f32 up1 = bp::limits.fakeRevsIncrate.value, down1 = bp::limits.fakeRevsDecrate.value;
    bike->shownRevs += change > up1 ? up1 : (change < -down1 ? -down1 : change);
    bike->revs = bike->shownRevs;

    // 11. The edges of a crash.
    bike->crashStarted = bike->crashEnded = 0;
    if (!isCrashed) {
        if (bike->crashCount != 0) {
            bike->crashEnded = 1;
            bike->crashCount = 0;
        }
    } else {
        if (bike->crashCount == 0) bike->crashStarted = 1;
        ++bike->crashCount;
    }

    // 12. Spinning or locking wheels for the traction control.
    const Wheel& front = b->wheels[BikeBody::kFront];
    const Wheel& back = b->wheels[BikeBody::kBack];
    bike->tractionFlags = 0;
    if (front.spinAmount > 0.01f || front.lockAmount > 0.01f) bike->tractionFlags |= 1u;
    if (back.spinAmount > 0.01f || back.lockAmount > 0.01f || std::fabs(b->jitter) > 0.001f) bike->tractionFlags |= 2u;

    // 13, 14. Wheelies (rider back) and stoppies (rider forward).
    const f32 pitch = Vec3::Dot(b->rotation.Row(2), b->contactNormal);
    if (!bike->wheelie) {
        if (pitch > 0.1f && bike->riderPosition < 0 && bike->crashCount == 0) {
            bike->wheelie = 1;
            bike->wheelieFrames = 0;
        }
    } else if (bike->crashCount == 0 && pitch >= 0.1f) {
        ++bike->wheelieFrames;
    } else {
        bike->wheelie = 0;
    }
    if (pitch < -0.1f && bike->riderPosition > 0 && bike->crashCount == 0) {
        if (!bike->stoppie) bike->stoppieFrames = 0;
        bike->stoppie = 1;
        ++bike->stoppieFrames;
    } else {
        bike->stoppie = 0;
    }
}
