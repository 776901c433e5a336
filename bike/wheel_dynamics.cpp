// The bike wheel's work in each sub-step: finding its ground, the
// suspension's push on the body, and the wheel's own motion and spin.
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/wheel.h"
#include "bike/wheel_contact.h"
#include "core/maths/maths.h"
#include "physics/surface_material.h"

namespace wheel_dynamics {

// Normals further apart than 95 degrees face each other.
constexpr f32 kFacingNormals = -0.087155744f;
// Revolutions per minute to radians per second.
constexpr f32 kRadiansPerRev = 0.10471976f;

f32 ClampTo(f32 v, f32 limit) { return v < -limit ? -limit : (v > limit ? limit : v); }

// Of two contacts whose normals face each other the shallower goes.
void DropFacingPairs(Wheel& wheel) {
    for (WheelContact* c = wheel.contactHead; c;) {
        WheelContact* next = c->next;
        for (WheelContact* later = c->next; later;) {
            WheelContact* following = later->next;
            if (Vec3::Dot(c->core.normal, later->core.normal) < kFacingNormals) {
                if (later->core.depth > c->core.depth) {
                    wheel.RemoveContact(c);
                    break;
                }
                if (later == next) next = following;
                wheel.RemoveContact(later);
            }
            later = following;
        }
        c = next;
    }
}

// A contact on the tyre's side: an impulse that stops half of its closing
// speed (less as the hit turns towards the ground), and a push out by its
// depth.
void SideHit(BikeBody& body, WheelContact& contact, f32 axisDot) {
    Contact& core = contact.core;
    const Vec3& r = core.lever;
    const f32 closing = Vec3::Dot(body.PointVelocity(r), core.normal);
    if (!(closing < 0.0f)) return;
    const f32 impulse = body.ImpulseForVelocity(r, core.normal, (1.0f - std::fabs(axisDot)) * closing * -0.5f);
    body.AddImpulseAtPoint(core.normal * impulse, r, nullptr);
    core.normalImpulse = impulse;
    body.AddForceAtPoint(core.normal * ((1.0f - std::fabs(core.normal.y)) * core.depth), r);
}

f32 SurfaceDrag(u32 surface) {
    if (surface == 0) return 1.0f;
    return SurfaceMaterial::MaterialOf(surface).drag * SurfaceMaterial::dragScale;
}

}  // namespace wheel_dynamics

void Wheel::ContactPass(f32 dt) {
    // The surface of the previous sub-step was kept when the contact
    // summary was cleared.
    load = 0.0f;
    penetration = 0.0f;
    airTime += dt;
    if (!bike) return;
    wheel_dynamics::DropFacingPairs(*this);

    WheelContact* deepest = nullptr;
    for (WheelContact* c = contactHead; c; c = c->next) {
        const f32 a = Vec3::Dot(worldAxis, c->core.normal);
        if (std::fabs(a) >= kSupportCosine) {
            if (!deepest || c->core.depth > deepest->core.depth) {
                deepest = c;
                axisDotNormal = a;
            }
        } else {
            wheel_dynamics::SideHit(*bike, *c, a);
        }
    }
    if (!deepest) return;

    const Contact& core = deepest->core;
    inContact = 1;
    airTime = 0.0f;
    contactNormal = core.normal;
    planeDistance = core.planeD;
    contactPoint = core.lever + bike->position + core.normal * core.depth;
    surfaceGrip = core.friction;
    surface = core.material;
    bump = core.bump;
    depth = core.depth;
    surfaceDrag = wheel_dynamics::SurfaceDrag(surface);
    if (bump != SurfaceMaterial::kBumpNone) {
        // The back wheel meets a bump after the front one.
        depth -= SurfaceMaterial::BumpHeight(bump, bike->bumpDistance + anchor.z);
        if (depth < kBumpBreak) {
            inContact = 0;
            return;
        }
    }
    if (depth > 0.0f) penetration = depth;
    if (suspensionPosition + penetration < 0.0f) inContact = 0;
}

void Wheel::ApplySuspension(f32 /*dt*/) {
    if (!bike) return;
    if (bike->crashed) {
        // A crashed bike's wheels lose their grip as it lies over (all of it
        // past about 14.5 degrees).
        const f32 tilt = std::fabs(bike->rotation.Row(0).y);
        const f32 share = std::fmax(0.0f, 1.0f - 4.0f * tilt);
        for (WheelContact* c = contactHead; c; c = c->next) {
            c->core.friction *= share;
            bike->AddContact(&c->core);
        }
        return;
    }
    if (!inContact) return;

    suspensionPosition += penetration;
    penetration = 0.0f;
    const Vec3 lever = contactPoint - bike->position;
    suspensionSpeed = wheel_dynamics::ClampTo(-Vec3::Dot(bike->PointVelocity(lever), contactNormal), maxSpeed);
    // Past either stop the body is pushed out along the normal by how far
    // the travel went past it. (In contact the travel is at least 0, never
    // below a stop that lies under 0, as the bikes' MinPos do.)
    if (suspensionPosition > travelMax) {
        bike->AddPositionCorrection(contactNormal * (suspensionPosition - travelMax), lever);
        suspensionPosition = travelMax;
    } else if (suspensionPosition < travelMin) {
        bike->AddPositionCorrection(contactNormal * (travelMin - suspensionPosition), lever);
        suspensionPosition = travelMin;
    }

    f32 f = spring * suspensionPosition;
    // The damper never turns the push into a pull.
    if (f != 0.0f && f + damping * suspensionSpeed > 0.0f) f += damping * suspensionSpeed;
    f *= axisDotNormal;

    Vec3 direction = contactNormal;
    if (contactNormal.y > 0.9f) {
        // On nearly level ground the push starts straight up and tilts
        // towards the normal as the bike runs down the slope.
        direction = Vec3(0.0f, 1.0f, 0.0f);
        const Vec3 flat(contactNormal.x, 0.0f, contactNormal.z);
        const f32 flatLength = Vec3::Length(flat);
        if (flatLength > 1e-6f) {
            const f32 along = Vec3::Dot(bike->velocity, flat) / flatLength;
            const BikeHandling::WheelVars& v = BikeHandling::wheel;
            if (along > v.tiltSpeedMin.value) {
                const f32 k = std::fmin(BikeHandling::SafeDivide(along - v.tiltSpeedMin.value, v.tiltSpeedRate.value),
                                        v.tiltMax.value);
                Vec3::Normalize(direction, Vec3(k * contactNormal.x, 1.0f - k + k * contactNormal.y,
                                                k * contactNormal.z));
            }
        }
    }
    bike->AddForceAtPoint(direction * f, lever);
    load -= f;
}

void Wheel::Integrate(f32 dt) {
    UpdateWorldVectors();
    if (!bike) return;
    if (!inContact) {
        // The wheel springs on its own mass; the damper is dropped when it
        // would reverse the travel's speed within the step.
        const f32 springPart = spring * suspensionPosition;
        f32 damperPart = damping * suspensionSpeed;
        if (mass > 0.0f && std::fabs(damperPart / mass * dt) > std::fabs(suspensionSpeed)) damperPart = 0.0f;
        load -= springPart + damperPart;
        if (mass > 0.0f) suspensionSpeed = wheel_dynamics::ClampTo(suspensionSpeed + load / mass * dt, maxSpeed);
        f32 p = suspensionPosition + suspensionSpeed * dt + penetration;
        suspensionPosition = p < travelMin ? travelMin : (p > travelMax ? travelMax : p);
    }

    // What the engine turns the wheel to through the gearbox; the final
    // drive is part of it, so that a wheel held by the clutch turns with
    // the road.
    const Gearbox& box = bike->gearbox;
    const f32 turn = box.Ratio(box.currentGear) * box.finalDrive * radius;
    const bool engineDriven = driven && turn != 0.0f;
    const f32 engineSpin =
        engineDriven ? BikeHandling::SafeDivide(bike->engine.revs * wheel_dynamics::kRadiansPerRev, turn) : 0.0f;
    const Vec3 lever = contactPoint - bike->position;
    const f32 rolling =
        radius > 0.0f ? Vec3::Dot(bike->PointVelocity(lever), bike->contactForward) / radius : 0.0f;

    if (spinning) {
        const f32 target = engineDriven ? engineSpin * box.clutch : 0.0f;
        const f32 rate = engineDriven ? 10.0f : 0.3f;
        spin += (target - spin) * rate * dt;
    } else if (locked) {
        // A locked wheel keeps to the speed of its last ground under it,
        // less its lock, in the air too: a bike that leaves the road on the
        // brakes comes down with the wheel still held.
        spin += (rolling * (1.0f - lockAmount) - spin) * dt;
    } else if (inContact) {
        spin = rolling;
    } else if (driven) {
        spin += (engineSpin - spin) * std::fmin(1.0f, box.clutch * 10.0f) * dt;
    } else {
        spin += (0.0f - spin) * dt;
    }
    spinAngle = Math::FmodNear(spinAngle + spin * dt, kTwoPi);
    if (!(spinAngle >= 0.0f)) spinAngle = spinAngle < 0.0f ? spinAngle + kTwoPi : 0.0f;
    if (spinAngle >= kTwoPi) spinAngle = 0.0f;
    previousCentre = centre;
    centre = CentreFromBody();
}
