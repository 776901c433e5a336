/*
 * Works out where a bike is heard and how loud and high its engine sounds, from the values passed
 * in and with no state of its own. Place turns world positions and velocities into the camera's
 * frame, then bends them by camera kind, with SoundPoint and ScaleTo as its helpers. The three
 * factor functions are independent of it, and GearFactor relies on its caller to hand back the
 * previous result.
 */
#include "sound/bike_sound_rules.h"

#include <cmath>

#include "race/state/camera.h"

namespace BikeSoundRules {

namespace {

f32 Clamp01(f32 x) { return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x; }

bool IsChase(i32 kind) {
    return kind == Camera::kChase1 || kind == Camera::kChase2 || kind == Camera::kChase3 || kind == Camera::kRear;
}

}  // namespace

Vec3 SoundPoint(const Source& bike) { return bike.position - bike.forward * 0.5f + bike.up * 0.25f; }

Vec3 ScaleTo(const Vec3& p, f32 length) {
    const f32 l = Vec3::Length(p);
    if (!(l > 0.0f)) return Vec3(0.0f, 0.0f, length);
    return p * (length / l);
}

Placed Place(const View& v, const Source& b, const Source& t, bool isTarget, f32 presence,
             const Vec3& heldVelocity, f32 minDist, bool mirror) {
    const bool chase = IsChase(v.kind);
    Vec3 listening = v.position;
    if (chase && !isTarget) {
        // In a chase view the other bikes are heard from the target's sound point, not from the
        // camera. After a fall the point slides to the camera over 15 steps: at crashTime 5 it is
        // one third of the way.
        const f32 c = std::fmin(f32(t.crashTime) / 15.0f, 1.0f);
        listening = SoundPoint(t) * (1.0f - c) + v.position * c;
    }
    const Vec3 d = SoundPoint(b) - listening;
    const Vec3 w = b.velocity - v.velocity;
    const Vec3& up = v.up;
    const Vec3& fwd = v.forward;
    Vec3 side;
    Vec3::Cross(side, up, fwd);
    Placed out;
    Vec3& p = out.position;
    Vec3& u = out.velocity;
    p = Vec3(Vec3::Dot(side, d), Vec3::Dot(up, d), Vec3::Dot(fwd, d));
    u = Vec3(Vec3::Dot(side, w), Vec3::Dot(up, w), Vec3::Dot(fwd, w));

    switch (v.kind) {
        case Camera::kCockpit1:
        case Camera::kCockpit2:
            if (isTarget) p.z += 0.333f;
            break;
        case Camera::kCrash:
            if (isTarget) p = ScaleTo(p, minDist);
            break;
        case Camera::kTrackside:
        case Camera::kHelicopter:
        case Camera::kTrackside2:
            // Only the direction comes from the camera; the distance is the gap to the target, so
            // the target itself sits at 2 x minDist.
            p = ScaleTo(p, Vec3::Length(b.position - t.position) + 2.0f * minDist);
            break;
        case Camera::kFrontWheel:
        case Camera::kRearWheel:
            if (isTarget) {
                p.x = 0.0f;
                p.z *= 0.015625f;
            }
            break;
        default:
            break;
    }
    if (chase) {
        if (isTarget) {
            p.x = 0.0f;
            const f32 l = Vec3::Length(p);
            // Beyond minDist only the root of the excess counts: with minDist 1, a length of 10
            // becomes 1 + 3 = 4.
            if (l > minDist) p = ScaleTo(p, minDist + std::sqrt(l - minDist));
        }
        const i32 n = t.crashTime;
        if (n != 0 && presence > 0.25f) {
            // Step 1 of a fall gives a = 0, the held velocity alone; step 16 gives an even mix and
            // step 31 the real one.
            const f32 a = std::fmin(f32(n - 1) / 30.0f, 1.0f);
            u = heldVelocity * (1.0f - a) + u * a;
        }
    }
    if (mirror) {
        p.x = -p.x;
        u.x = -u.x;
    }
    return out;
}

f32 StillFactor(f32 revs, f32 speed, f32 revs1, f32 revs2, f32 velThreshold, f32 fade) {
    if (revs >= revs2) return 1.0f;
    const f32 t = revs2 > revs1 ? Clamp01((revs - revs1) / (revs2 - revs1)) : 0.0f;
    const f32 u = velThreshold > 0.0f ? Clamp01(speed / velThreshold) : 1.0f;
    return 1.0f - (1.0f - u) * (1.0f - t) * fade;
}

f32 GearFactor(f32 previous, i32 gear, i32 lastGear, f32 gearPitch, f32 smoothing) {
    // Gears 0 and 1 share the factor 1; gear 3 with gearPitch 0.1 gives 1.2.
    const i32 gi = gear > 1 ? gear - 1 : 0;
    const f32 target = 1.0f + f32(gi) * gearPitch;
    const i32 moved = gear - lastGear;
    if ((moved > 1 || moved < -1) && gear != 0) return target;
    return target * (1.0f - smoothing) + previous * smoothing;
}

f32 ComputerPitch(f32 pitch, i32 raceStep, f32 blendSteps, f32 startPitch) {
    if (!(blendSteps > 0.0f) || f32(raceStep) >= blendSteps) return pitch;
    const f32 a = raceStep > 0 ? f32(raceStep) / blendSteps : 0.0f;
    return startPitch * (1.0f - a) + pitch * a;
}

}  // namespace BikeSoundRules
