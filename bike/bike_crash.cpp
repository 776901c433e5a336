// How a bike body takes collision impulses, and its crashes.
#include <cmath>
#include <cstring>

#include "bike/bike_body.h"
#include "bike/bike_handling.h"
#include "bike/bike_machine.h"
#include "physics/contact.h"
#include "race/state/entrant.h"

namespace bike_crash {

bool NeverCrashes(const Entrant& e) { return e.kind == kEntrantNeverCrashes || e.kind == kEntrantComputerNoCrash; }

}  // namespace bike_crash

void (*BikeMachine::riderKnocked)(BikeMachine* bike, BikeMachine* rival, const Vec3& direction) = nullptr;

void BikeBody::TryCrash(i32 kind) {
    if (crashed || bike_crash::NeverCrashes(OwnerEntrant())) return;
    Crash(kind);
}

// The first crash's kind stands, since later calls return early. Entrants that never crash are
// screened in TryCrash alone, so a direct call crashes them too.
void BikeBody::Crash(i32 kind) {
    if (crashed) return;
    crashed = 1;
    crashKind = kind;
    gearbox.SetDirection(Gearbox::kUncoupled);
    for (Wheel& w : wheels) {
        w.spinning = 0;
        w.locked = 0;
    }
}

// Only the flag is cleared: crashKind stays, and the gearbox remains uncoupled until its direction
// is set again.
void BikeBody::ClearCrashedFlag(bool force) {
    if (!bike_crash::NeverCrashes(OwnerEntrant()) || force) crashed = 0;
}

// The four impulse scales are the entrant's realism scales that the set-up
// works out (realismScale[0..3], see bike_body.h): more realism, harder
// knocks.
void BikeBody::AddImpulseAtPoint(const Vec3& impulse, const Vec3& lever, Contact* contact) {
    namespace bh = BikeHandling;
    const f32 q = Vec3::Dot(impulse, impulse);
    RigidBody* other = nullptr;
    // The body on the other side of the contact, whichever slot this one fills; null is treated as
    // ground or wall below.
    if (contact) other = contact->other != this ? contact->other : contact->owner;
    Vec3 r = lever * bh::crash.collPosScale.value;

    const i32 otherKind = other ? other->Kind() : 0;
    f32 factor;
    if (!other) {
        factor = crashed ? q * bh::crash.collMagScale.value : q * realismScale[0];
    } else if (otherKind == kBodyKind) {
        factor = q * realismScale[1];
        r = r * realismScale[3];
        const auto* rival = static_cast<const BikeBody*>(other);
        // Between two computer riders the zero lever leaves no arm to turn the bike, and half of q
        // replaces the realism scale.
        if (!humanRider && !rival->humanRider) {
            r = r * 0.0f;
            factor = q * 0.5f;
        }
        // The rider may turn to the bike that knocked it.
        if (owner && rival->owner && q > 0.0f && BikeMachine::riderKnocked) {
            BikeMachine::riderKnocked(owner, rival->owner, impulse * (1.0f / std::sqrt(q)));
        }
    } else if (otherKind >= 3 && otherKind <= 7) {
        factor = q * realismScale[2];
    } else {
        factor = q;
    }

    // Both sides are squares, so a factor of 22.47 adds about 0.5. Past the limit, an impulse with
    // a y part of 0.5 or more, up or down, adds twice that part and does not crash the bike; only
    // a flatter one tries to.
    if (factor <= kHardHit) {
        hitLevel += factor / kHardHit;
    } else if (std::fabs(impulse.y) >= 0.5f) {
        hitLevel += std::fabs(impulse.y) / 0.5f;
    } else {
        TryCrash(kCrashCollision);
    }

    if (q > biggestImpulse * biggestImpulse) {
        biggestImpulse = std::sqrt(q);
        biggestImpulseKind = otherKind;
        biggestImpulseSurface = contact ? contact->material : 0;
        biggestImpulsePoint = position + lever;
    }

    // Knocks shake the bike one way until the shake dies down.
    f32 sign;
    if (jitter > 0.0f) {
        sign = 1.0f;
    } else if (jitter < 0.0f) {
        sign = -1.0f;
    } else {
        // With no shake to continue, the lowest bit of q picks the side, so equal impulses give
        // equal results without a random number.
        u32 bits;
        std::memcpy(&bits, &q, sizeof bits);
        sign = (bits & 1u) ? 1.0f : -1.0f;
    }
    const f32 own = f32(1 + (owner ? (owner->index & 3) : 0));
    const f32 limit = bh::crash.jitterCollMax.value;
    jitter += (own * sign * 0.25f / 6.704167f) * bh::crash.jitterCollAmount.value * q;
    jitter = jitter < -limit ? -limit : (jitter > limit ? limit : jitter);

    // The impulse goes on at full strength: the scales above change only the hit level, the crash
    // test and the lever.
    RigidBody::AddImpulseAtPoint(impulse, r, contact);
}
