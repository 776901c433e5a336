#include "racers/forced_fall.h"

#include <cstring>

#include "bike/bike_body.h"
#include "core/tweak/tweak_kinds.h"
#include "racers/bike.h"
#include "racers/rider_tweaks.h"

namespace ForcedFall {

namespace {

constexpr const char* kNames[4] = {"lowside", "highside", "endo", "wheelie"};

// The angular momentum that gives the body the world spin w.
Vec3 MomentumFor(const RigidBody& body, const Vec3& w) {
    const Matrix33& r = body.rotation;
    const Vec3 local(Vec3::Dot(r.Row(0), w), Vec3::Dot(r.Row(1), w), Vec3::Dot(r.Row(2), w));
    const Matrix33& i = body.bodyInertia;
    const Vec3 turned(Vec3::Dot(i.Row(0), local), Vec3::Dot(i.Row(1), local), Vec3::Dot(i.Row(2), local));
    return r.Row(0) * turned.x + r.Row(1) * turned.y + r.Row(2) * turned.z;
}

// v with its vertical part taken out, at v's length; fallback when v is
// (nearly) vertical.
Vec3 Level(const Vec3& v, const Vec3& fallback) {
    const Vec3 flat(v.x, 0.0f, v.z);
    const f32 length = Vec3::Length(flat);
    return length > 1e-3f ? flat * (Vec3::Length(v) / length) : fallback;
}

}  // namespace

bool Parse(const char* name, Kind* out) {
    for (i32 k = 0; k < 4; ++k) {
        if (name && std::strcmp(name, kNames[k]) == 0) {
            *out = Kind(k);
            return true;
        }
    }
    return false;
}

const char* Name(Kind kind) { return kind >= 0 && kind < 4 ? kNames[kind] : "?"; }

void Knock(Bike* bike, Kind kind) {
    BikeBody* body = bike ? bike->body : nullptr;
    if (!body) return;
    const Vec3 forward = body->rotation.Row(2), up = body->rotation.Row(1);
    Vec3 side;
    Vec3::Cross(side, up, forward);
    // The knock's sideways and forward motion runs level: a bike leant into
    // a corner is thrown across the track, not up into the air by its lean.
    const Vec3 flatSide = Level(side, side), flatForward = Level(forward, forward);
    const f32 speed = Vec3::Length(body->velocity) > 5.0f ? Vec3::Length(body->velocity) : 5.0f;
    // Rates about the side, up and forward axes.
    Vec3 spin;
    Vec3 velocity;
    const f32 roll = RiderTweaks::highsideThresh.Get();
    switch (kind) {
        case kLowside:
            velocity = flatSide * speed + flatForward * (speed * 0.3f);
            spin = Vec3(0.0f, 0.0f, roll * 0.2f);
            break;
        case kHighside:
            velocity = flatSide * speed + flatForward * (speed * 0.3f) + up * 2.0f;
            spin = Vec3(0.0f, 0.0f, roll * 2.0f);
            break;
        case kEndo:
            velocity = forward * speed + up * 1.5f;
            spin = Vec3(6.0f, 0.0f, 0.0f);
            break;
        case kWheelie:
            velocity = forward * speed + up * 1.5f;
            spin = Vec3(-6.0f, 0.0f, 0.0f);
            break;
    }
    const Vec3 w = side * spin.x + up * spin.y + forward * spin.z;
    body->SetMomenta(velocity * body->mass, MomentumFor(*body, w));
    body->localAngularVelocity = spin;
    body->Crash(BikeBody::kCrashFall);
}

}  // namespace ForcedFall
