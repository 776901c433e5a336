// The bike body's share of the world's sub-step around its dynamics: the
// contact preparation (the contact frame and grip from the two wheels, the
// crashed bike's drag, tumble and lift), the suspension in the contact
// step, and the integration with the bike's own rest, the engine
// temperature and the crash checks.
#include <cmath>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "physics/contact.h"
#include "physics/surface_material.h"
#include "race/state/challenge_flags.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"

namespace bike_integrate {

f32 Friction(const BikeBody& body, const Wheel& wheel, i32 index) {
    namespace bh = BikeHandling;
    const Entrant& e = body.OwnerEntrant();
    const f32 sim = e.SimulationLevel();
    f32 f = 1.0f - (1.0f - wheel.surfaceGrip) * (bh::crash.simOffroadEffect.value * e.offRoad + 1.0f);
    f = std::fmin(f, 1.0f - bh::crash.simHandlingEffect.value * sim);
    if (e.rainy) {
        f *= bh::crash.rainyFrictionFactor.value +
             (bh::crash.rainySimFrictionFactor.value - bh::crash.rainyFrictionFactor.value) * sim;
    }
    f = std::fmax(f, bh::crash.simOffroadMinFriction.value);
    const f32 suspension = e.setup[index == BikeBody::kFront ? Entrant::kFrontSuspension : Entrant::kBackSuspension];
    const f32 fast = std::fmin(1.0f, body.speed * 0.022374146f - 1.0f);
    return f * (bh::crash.suspensionEffect.value * fast * suspension + 1.0f);
}

// A crashed bike on the ground: drag by the surface, spin damped, and at
// speed a tumble and a lift.
// The ground speed at which a fallen bike scrapes at its fullest (20 mph).
constexpr f32 kScrapeFull = 20.0f * BikeBody::kMetresPerSecond;

void CrashedContacts(BikeBody& body) {
    namespace bh = BikeHandling;
    f32 m = 0.0f;
    bool touching = false;
    for (Contact* c = body.contactHead; c; c = c->next) {
        if (c->other) continue;
        touching = true;
        m = std::fmax(m, std::fmax(0.1f, SurfaceMaterial::MaterialOf(c->material).drag * SurfaceMaterial::dragScale));
        c->restitution = 0.0f;
    }
    if (!touching) return;
    const f32 D = std::fmin(std::sqrt(m) * bh::crash.drag.value, bh::crash.dragMax.value);
    Vec3 h(body.velocity.x, 0.0f, body.velocity.z);
    const f32 flat = Vec3::Length(h);
    // The fallen bike scrapes along the ground: fully from kScrapeFull on.
    body.scrapeLevel = std::fmax(body.scrapeLevel, std::fmin(1.0f, flat / kScrapeFull));
    h = flat < 1e-5f ? Vec3::zero : h * (1.0f / flat);
    body.force = body.force - h * D;
    body.angularMomentum = body.angularMomentum * bh::crash.angmomDamping.value;
    const f32 square = Vec3::Dot(body.velocity, body.velocity);
    if (square > D * BikeBody::kMetresPerSecond) {
        m = std::fmin(m, 25.0f);
        body.torque = body.torque + Vec3(-body.velocity.z, 0.0f, body.velocity.x) * (bh::crash.tumble.value * m);
        const f32 speed = std::sqrt(square);
        const f32 lift =
            bh::crash.upforce.value <= speed * D ? bh::crash.upforceMax.value : speed * bh::crash.upforce.value;
        body.force.y += lift;
        body.force = body.force - h * bh::crash.extraDrag.value;
    }
}

// A fallen bike's angular momentum at most "bike/crash/angmom_max" long;
// true when it was longer.
bool CapCrashedSpin(BikeBody& body) {
    const f32 limit = BikeHandling::crash.angmomMax.value;
    const f32 length = Vec3::Length(body.angularMomentum);
    if (!(length > limit && length > 0.0f)) return false;
    body.angularMomentum = body.angularMomentum * (limit / length);
    return true;
}

bool TouchesMovingBody(const BikeBody& body) {
    for (const Contact* c = body.contactHead; c; c = c->next) {
        if (c->other && c->other->inverseMass != 0.0f && !c->other->IsAsleep()) return true;
    }
    return false;
}

}  // namespace bike_integrate

void BikeBody::PrepareContacts(f32 dt) {
    grip = 1.0f;
    surfaceDrag = 0.0f;
    Vec3 normalSum;
    for (i32 w = 0; w < 2; ++w) {
        Wheel& wheel = wheels[w];
        wheelFriction[w] = 1.0f;
        wheel.ContactPass(dt);
        if (!wheel.inContact) continue;
        ++contactCount;
        if (w == kFront) ++frontContactCount;
        normalSum = normalSum + wheel.contactNormal;
        wheelFriction[w] = bike_integrate::Friction(*this, wheel, w);
        grip *= wheel.surfaceGrip;
        surfaceDrag = std::fmax(surfaceDrag, wheel.surfaceDrag);
    }
    if (contactCount > 0) {
        const f32 length = Vec3::Length(normalSum);
        if (length < 1e-6f) {
            contactCount = 0;
        } else {
            contactNormal = normalSum * (1.0f / length);
        }
    }
    if (contactCount > 0) {
        const Vec3 bodyForward = rotation.Row(2);
        Vec3 along = bodyForward - contactNormal * Vec3::Dot(bodyForward, contactNormal);
        f32 length = Vec3::Length(along);
        if (length < 1e-6f) {
            // Standing on its nose or tail: the up axis gives the direction.
            const Vec3 bodyUp = rotation.Row(1);
            const f32 up = Vec3::Dot(bodyUp, contactNormal);
            along = -(bodyUp - contactNormal * up);
            length = Vec3::Length(along);
            if (!(up > 0.0f) || length < 1e-6f) contactCount = 0;
        }
        if (contactCount > 0) {
            contactForward = along * (1.0f / length);
            Vec3::Cross(contactLateral, contactNormal, contactForward);
            localVelocity = Vec3(Vec3::Dot(velocity, contactLateral), Vec3::Dot(velocity, contactNormal),
                                 Vec3::Dot(velocity, contactForward));
            localAngularVelocity = Vec3(Vec3::Dot(angularVelocity, contactLateral),
                                        Vec3::Dot(angularVelocity, contactNormal),
                                        Vec3::Dot(angularVelocity, contactForward));
        }
    }
    if (contactCount == 0) frontContactCount = 0;
    if (crashed) bike_integrate::CrashedContacts(*this);
    for (Contact* c = contactHead; c; c = c->next) {
        if (c->other && c->other->Kind() == kBodyKind) c->restitution = 0.0f;
    }
    RigidBody::CollisionResponse(dt);
}

void BikeBody::UpdateSleep(f32 /*dt*/) {
    if (!held) sleepState = kAwake;
}

void BikeBody::Hold(bool on) {
    held = on ? 1 : 0;
    if (on) {
        SetMomenta(Vec3::zero, Vec3::zero);
        force = torque = linearImpulse = angularImpulse = positionCorrection = Vec3::zero;
        sleepState = kAsleep;
    } else {
        Wake();
    }
}

void BikeBody::AddForceAtPoint(const Vec3& f, const Vec3& lever) {
    if (crashed) return;
    RigidBody::AddForceAtPoint(f, lever);
}

void BikeBody::StepContacts(f32 dt) {
    if (sleepState == kAsleep) return;
    for (Wheel& wheel : wheels) wheel.ApplySuspension(dt);
    RigidBody::StepContacts(dt);
}

void BikeBody::Integrate(f32 dt) {
    namespace bh = BikeHandling;
    if (sleepState == kAsleep) return;

    // The bike's own rest: standing still on both wheels with nothing
    // asked of it, or lying still after a crash.
    const f32 spin = Vec3::Length(angularVelocity);
    const bool alone = !bike_integrate::TouchesMovingBody(*this);
    bool rest;
    if (!crashed) {
        const i32 direction = gearbox.directionMode;
        rest = RaceClock::frame >= 0 && contactCount >= 2 && alone &&
               (throttle == 0.0f || direction == Gearbox::kUncoupled) &&
               !(direction == Gearbox::kReverse && brakeLever > 0.0f) && steer == 0.0f && speed < 0.4f &&
               spin < 0.2f && std::fabs(wheels[kFront].suspensionSpeed) < 1.25f &&
               std::fabs(wheels[kBack].suspensionSpeed) < 1.25f;
    } else {
        // Lying on its frame with a wheel or none on the ground counts too:
        // otherwise a bike down in the gravel creeps on without end.
        rest = (contactCount >= 2 || staticContactCount > 0) && alone && speed < 0.4f && spin < 0.02f;
    }
    if (rest) {
        SetMomenta(Vec3::zero, Vec3::zero);
        force = torque = linearImpulse = angularImpulse = positionCorrection = Vec3::zero;
        sleepState = kAsleep;
        // The engine and gearbox run on while the bike stands: a bike at
        // rest in every sub-step must still find its gear and take up its
        // clutch, or the throttle would never move it.
        gearbox.Update(engine.revs, 0.0f, dt);
        engine.Update(dt);
        return;
    }

    if (crashed) {
        bike_integrate::CapCrashedSpin(*this);
        const f32 rise = std::sqrt(-Physics::gravity.y * xAirGravScale);
        if (velocity.y > rise) linearMomentum.y = rise * mass;
    } else if (fallSide != 0) {
        // Falling over, the bike does not yaw.
        angularMomentum.y *= 0.9f;
        torque.y = 0.0f;
    }
    if (GameSettings::mode.Get() == GameSettings::kModeTraining &&
        (ChallengeFlags::Current() & ChallengeFlags::kDamping) != 0) {
        linearMomentum = linearMomentum * ChallengeFlags::kDampingFactor;
    }

    // The wheels' world vectors are made anew (from the integrated body) as
    // each wheel integrates below; nothing reads them before.
    RigidBody::Integrate(dt);
    // The scraping ground's tumble torque was added after the spin was
    // capped: unbounded it doubles a fallen bike's spin in one sub-step,
    // and the next ground contact turns that spin into a throw upwards.
    if (crashed && bike_integrate::CapCrashedSpin(*this)) ApplyImpulses();
    gearbox.Update(engine.revs, ForwardSpeed(), dt);
    engine.Update(dt);

    // The engine's temperature settles towards 5 within its limits.
    const EngineTempParams& heat = engineTempParams;
    f32 t = engineTemp - (engineTemp - 5.0f) * (1.0f - heat.decrease) * 10.0f;
    if (engine.revs > heat.minRevs && cutOutSteps == 0) {
        t += (0.9f + 0.1f * std::fmax(riderPosition, 0.0f)) * heat.heatRate * throttle;
    }
    engineTemp = t < heat.min ? heat.min : (t > heat.max ? heat.max : t);

    for (Wheel& wheel : wheels) wheel.Integrate(dt);

    const Wheel& front = wheels[kFront];
    const Wheel& back = wheels[kBack];
    if (contactCount > 0 && (back.spinning || front.locked)) {
        // Skids mark more at low speed.
        const f32 slow = std::fmin(1.0f, 20.0f / (1.0f + speed));
        skidLevel += std::fmax(grip * 0.5f, slow) * dt;
    } else {
        skidLevel = 0.0f;
    }

    const Vec3 up = rotation.Row(1);
    bool sliding = false;
    if (contactCount == 0) {
        if (RigidBody::contactCount > 0) {
            if (up.y >= kOverturnCosine) {
                airTiltLevel += up.y / kOverturnCosine;
            } else {
                TryCrash(kCrashUpsideDown);
            }
        }
    } else {
        const f32 c = Vec3::Dot(up, contactNormal);
        if (c >= kOverturnCosine) {
            groundTiltLevel += kOverturnCosine / c;
        } else {
            TryCrash(kCrashOverturned);
        }
        if (std::fabs(localVelocity.x) > crashMaxSlideVel * kMetresPerSecond) {
            sliding = true;
            slideTime += dt;
            if (slideTime > slideCrashTime) {
                slideTime = 0.0f;
                TryCrash(kCrashFall);
            } else if (slideCrashTime > 0.0f) {
                slideLevel += slideTime / slideCrashTime;
            }
        }
        if (localVelocity.z < -1.0f && gearbox.directionMode != Gearbox::kReverse) TryCrash(kCrashFall);
        if (std::fabs(localAngularVelocity.y) > crashMaxAngVel * 0.6f) {
            sliding = true;
            slideTime += 4.0f * dt;
            if (slideTime > slideCrashTime) TryCrash(kCrashFall);
        }
        const f32 roll = std::fabs(localAngularVelocity.z);
        if (roll > crashMaxAngVel) {
            TryCrash(kCrashRoll);
        } else if (crashMaxAngVel > 0.0f) {
            rollLevel += roll / crashMaxAngVel;
        }
    }
    if (!sliding) slideTime = 0.0f;

    const f32 ground = contactCount > 0 ? ForwardSpeed() : 0.0f;
    bumpDistance += std::fmin(ground, crashMaxBumpVel * kMetresPerSecond) * dt;
    previousRawThrottle = rawThrottle;

    jitter *= bh::crash.jitterFadeout.value;
    const f32 step = bh::crash.jitterDecrement.value;
    jitter = std::fabs(jitter) <= step ? 0.0f : (jitter > 0.0f ? jitter - step : jitter + step);
}
