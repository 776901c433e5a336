/*
 * Rider turns scripted controls into the bytes a bike reads and advances the simulation by one
 * fixed step per call. Make builds the racer and resets the global race clock, so riders are meant
 * to be used one after another; Step then moves the bike, the world and the clock together. Time
 * is derived from the step count, not from a real clock.
 */
#include "tools/bikesim/sim_rider.h"

#include <cmath>
#include <cstdio>

#include "bike/bike_body.h"
#include "physics/collision_world.h"
#include "physics/surface_material.h"
#include "race/state/race_clock.h"

namespace BikeSim {

namespace sim_rider {

u8 Byte(f32 v) {
    const f32 c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return u8(std::lround(c * 255.0f));
}

// Scaling by 127 keeps both ends equal, -127 to 127, so left and right steer match.
i8 SignedByte(f32 v) {
    const f32 c = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    return i8(std::lround(c * 127.0f));
}

}  // namespace sim_rider

std::unique_ptr<Rider> Rider::Make(const std::string& model, const Vec3& position, const Vec3& forward,
                                   bool manualGears) {
    RaceClock::frame = 0;
    RaceClock::phase = 5;
    auto rider = std::make_unique<Rider>();
    rider->racer_ = BikeScene::MakeRacer(0, model, kEntrantLocalPlayer, position, forward);
    if (!rider->racer_) return nullptr;
    Bike::SetPlayerControlled(&rider->racer_->bike, manualGears);
    // Gear requests of a bike with an automatic gearbox are the gearbox's.
    rider->racer_->bike.playerFlag = manualGears ? 1 : 0;
    Bike::UpdateVisualMotion(&rider->racer_->bike);
    return rider;
}

void Rider::Step(const Controls& c) {
    Bike& b = racer_->bike;
    // The old values are saved before the new ones overwrite them; swapped, the bike would see no
    // change between steps.
    b.previousSteer = b.steer;
    b.previousRiderPosition = b.riderPosition;
    b.previousThrottle = b.throttle;
    b.previousBrakeLever = b.brakeLever;
    b.previousFrontBrake = b.frontBrake;
    b.previousBackBrake = b.backBrake;
    b.throttle = sim_rider::Byte(c.throttle);
    b.brakeLever = sim_rider::Byte(c.brake);
    b.frontBrake = sim_rider::Byte(c.frontBrake);
    b.backBrake = sim_rider::Byte(c.backBrake);
    // The body reads the steer byte negated.
    b.steer = sim_rider::SignedByte(-c.steer);
    b.riderPosition = sim_rider::SignedByte(c.riderPosition);
    b.requestFlags = u8((c.shiftUp ? Bike::kShiftUp : 0) | (c.shiftDown ? Bike::kShiftDown : 0));
    // Forces are cleared before ApplyControls, so that what it puts on the body is still there for
    // the world's step.
    b.body->ResetForces();
    Bike::ApplyControls(&b);
    CollisionWorld::Step(kStep);
    Bike::UpdateVisualMotion(&b);
    ++RaceClock::frame;
    ++steps_;
}

f32 Rider::Mph() const { return body().speed / kMph; }

std::string Rider::StatusLine() const {
    const BikeBody& b = body();
    const Wheel& back = b.wheels[BikeBody::kBack];
    const Wheel& front = b.wheels[BikeBody::kFront];
    // The back wheel's surface is preferred, the front's used when the back is off the ground.
    const u32 surface = back.inContact ? back.surface : front.surface;
    char line[256];
    std::snprintf(line, sizeof line,
                  "t %7.2f  pos (%8.2f, %6.2f, %8.2f)  %6.1f mph  gear %d  %5.0f rpm  lean %+6.1f  wheels %d  %-10s%s",
                  f64(time()), f64(b.position.x), f64(b.position.y), f64(b.position.z), f64(Mph()),
                  b.gearbox.currentGear, f64(b.engine.revs), f64(b.leanAngle), b.contactCount,
                  b.contactCount ? SurfaceMaterial::MaterialName(surface) : "air", b.crashed ? "  crashed" : "");
    return line;
}

}  // namespace BikeSim
