// The bike body's state record for replays and network play: the powered
// body's 124 bytes, each wheel's 40, then 40 words of the dynamics.
#include <cmath>

#include "bike/bike_body.h"
#include "physics/state_record.h"

namespace bike_state {

// Byte offsets into the record: the wheels start at 124, the dynamics at 124 + 2 * 40 = 204, and
// 40 words of 4 bytes end it at 364.
constexpr u32 kWheelsAt = PoweredBody::kStateSize;
constexpr u32 kOwnAt = kWheelsAt + 2 * Wheel::kStateSize;
// The record has no tags to tell its fields apart, so a new word needs this count, Own, SaveState
// and LoadState changed together.
static_assert(kOwnAt + 40 * 4 == BikeBody::kBodyStateSize, "the bike's record is 364 bytes");

// The dynamics' words in record order.
struct Own {
    // Holds the decoded words until the checks have passed, so that LoadState can refuse a record
    // without having touched the body. 18 single floats, six vectors of three and four integers
    // make up the 40 words.
    f32 leanAngle, targetLean;
    Vec3 lateral, normal, forward, localVelocity, localSpin;
    u32 crashed;
    i32 crashKind;
    f32 slideTime, skidLevel, bumpDistance;
    f32 frontBrake, rawFrontBrake, backBrake, rawBackBrake, riderPosition, rawRiderPosition;
    Vec3 wind;
    f32 doubleTap, previousRawThrottle, throttleMemory;
    u32 powerSliding;
    f32 engineTemp;
    i32 cutOutSteps;
    f32 wheelieTorque, jitter, wobble;
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace bike_state

// Writes the three parts at their fixed offsets. The order of the calls below is the format
// itself, and LoadState reads in the same order.
void BikeBody::SaveState(u8* record) const {
    PoweredBody::SaveState(record);
    // Saving makes each wheel's flags agree with their amounts, as loading
    // the record would.
    for (i32 w = 0; w < 2; ++w) {
        // Wheel 0 goes to byte 124 and wheel 1 to byte 164.
        const_cast<Wheel&>(wheels[w]).SaveState(record + bike_state::kWheelsAt + u32(w) * Wheel::kStateSize);
    }
    PhysicsState::Writer o{record + bike_state::kOwnAt};
    o.F32(leanAngle);
    o.F32(targetLean);
    o.V3(contactLateral);
    o.V3(contactNormal);
    o.V3(contactForward);
    o.V3(localVelocity);
    o.V3(localAngularVelocity);
    o.U32(crashed);
    o.I32(crashKind);
    o.F32(slideTime);
    o.F32(skidLevel);
    o.F32(bumpDistance);
    o.F32(frontBrake);
    o.F32(rawFrontBrake);
    o.F32(backBrake);
    o.F32(rawBackBrake);
    o.F32(riderPosition);
    o.F32(rawRiderPosition);
    o.V3(slipstreamWind);
    o.F32(doubleTap);
    o.F32(previousRawThrottle);
    o.F32(throttleMemory);
    o.U32(powerSliding);
    o.F32(engineTemp);
    o.I32(cutOutSteps);
    o.F32(wheelieTorque);
    o.F32(jitter);
    o.F32(wobble);
}

// Works in two phases: it decodes and checks, and then writes the members. The dynamics come last
// in the record but are read first, into a local copy, because checking them changes nothing in
// the body.
bool BikeBody::LoadState(const u8* record, u32 flags) {
    using bike_state::Finite;
    PhysicsState::Reader in{record + bike_state::kOwnAt};
    bike_state::Own s;
    s.leanAngle = in.F32();
    s.targetLean = in.F32();
    s.lateral = in.V3();
    s.normal = in.V3();
    s.forward = in.V3();
    s.localVelocity = in.V3();
    s.localSpin = in.V3();
    s.crashed = in.U32();
    s.crashKind = in.I32();
    s.slideTime = in.F32();
    s.skidLevel = in.F32();
    s.bumpDistance = in.F32();
    s.frontBrake = in.F32();
    s.rawFrontBrake = in.F32();
    s.backBrake = in.F32();
    s.rawBackBrake = in.F32();
    s.riderPosition = in.F32();
    s.rawRiderPosition = in.F32();
    s.wind = in.V3();
    s.doubleTap = in.F32();
    s.previousRawThrottle = in.F32();
    s.throttleMemory = in.F32();
    s.powerSliding = in.U32();
    s.engineTemp = in.F32();
    s.cutOutSteps = in.I32();
    s.wheelieTorque = in.F32();
    s.jitter = in.F32();
    s.wobble = in.F32();

    // Gathered so that one loop can test them. A float added to Own must be listed here too, or it
    // would load unchecked.
    const f32 floats[] = {s.leanAngle,     s.targetLean,       s.slideTime,     s.skidLevel,  s.bumpDistance,
                          s.frontBrake,    s.rawFrontBrake,    s.backBrake,     s.rawBackBrake, s.riderPosition,
                          s.rawRiderPosition, s.doubleTap,     s.previousRawThrottle, s.throttleMemory,
                          s.engineTemp,    s.wheelieTorque,    s.jitter,        s.wobble};
    // The integers are held to ranges: the two flags to 0 or 1, crashKind up to kCrashOverturned
    // and cutOutSteps up to 20. The flags are unsigned, so a stored -1 reads as a huge number and
    // fails as well.
    bool ok = Finite(s.lateral) && Finite(s.normal) && Finite(s.forward) && Finite(s.localVelocity) &&
              Finite(s.localSpin) && Finite(s.wind) && s.crashed <= 1 && s.crashKind >= 0 &&
              s.crashKind <= kCrashOverturned && s.powerSliding <= 1 && s.cutOutSteps >= 0 && s.cutOutSteps <= 20;
    for (f32 v : floats) ok = ok && std::isfinite(v);
    if (!ok) return false;

    // The wheels check their records on copies first, so that a refused
    // record changes nothing.
    for (i32 w = 0; w < 2; ++w) {
        PhysicsState::Reader check{record + bike_state::kWheelsAt + u32(w) * Wheel::kStateSize};
        // Reads the wheel's ten words as floats whatever their type. An integer passes unless its
        // bits spell a NaN or an infinity, which small values such as 0 and 1 do not.
        for (u32 i = 0; i < Wheel::kStateSize / 4; ++i) {
            if (!std::isfinite(check.F32())) return false;
        }
    }
    // The last call here whose refusal is passed on. It runs before the wheels and the dynamics
    // are written, so a false leaves those as they were.
    if (!PoweredBody::LoadState(record, flags)) return false;
    for (i32 w = 0; w < 2; ++w) wheels[w].LoadState(record + bike_state::kWheelsAt + u32(w) * Wheel::kStateSize, flags);

    // From here on there are plain copies with no way to fail, so the dynamics change as a whole.
    leanAngle = s.leanAngle;
    targetLean = s.targetLean;
    contactLateral = s.lateral;
    contactNormal = s.normal;
    contactForward = s.forward;
    localVelocity = s.localVelocity;
    localAngularVelocity = s.localSpin;
    crashed = s.crashed;
    crashKind = s.crashKind;
    slideTime = s.slideTime;
    skidLevel = s.skidLevel;
    bumpDistance = s.bumpDistance;
    frontBrake = s.frontBrake;
    rawFrontBrake = s.rawFrontBrake;
    backBrake = s.backBrake;
    rawBackBrake = s.rawBackBrake;
    riderPosition = s.riderPosition;
    rawRiderPosition = s.rawRiderPosition;
    slipstreamWind = s.wind;
    doubleTap = s.doubleTap;
    previousRawThrottle = s.previousRawThrottle;
    throttleMemory = s.throttleMemory;
    powerSliding = s.powerSliding;
    engineTemp = s.engineTemp;
    cutOutSteps = s.cutOutSteps;
    wheelieTorque = s.wheelieTorque;
    jitter = s.jitter;
    wobble = s.wobble;
    return true;
}
