// A bike riding on a level road for the dynamics tests: the generated
// parameters, a bike for an entrant of the kind, placed at rest at the
// south end of a 240 m square of road (or of another surface, by its
// collision flags), the race clock running; and a step
// that sets the control bytes, applies them and steps the world as a race
// does.
#pragma once

#include <cmath>
#include <memory>

#include "bike/bike_body.h"
#include "bike/bike_params.h"
#include "physics/collision_world.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "tests/bike/bike_test_helpers.h"
#include "tests/support/tweak_values_guard.h"

namespace riding {

struct Controls {
    u8 throttle = 0, brake = 0, front = 0, back = 0;
    i8 steer = 0, riderPosition = 0;
};

class Road {
public:
    explicit Road(i32 kind = kEntrantLocalPlayer, const std::string& settings = "", u32 surface = 1)
        : ground_(bike_test::LevelSquare(120, 0.0f, surface)), bike_(kind) {
        RaceClock::frame = 0;
        RaceClock::phase = 5;
        bike_test::LoadGenerated();
        if (!settings.empty()) bike_test::Apply(settings);
        made_ = bike_.Make();
        if (!made_) return;
        Bike::SetPlayerControlled(&bike_.bike, false);
        bike_.PlaceAt(Vec3(0, 0, -100));
        // Settle on the springs.
        for (int i = 0; i < 30; ++i) Step(Controls());
    }
    ~Road() {
        RaceClock::frame = 0;
        RaceClock::phase = 1;
    }
    Road(const Road&) = delete;
    Road& operator=(const Road&) = delete;

    bool Made() const { return made_; }
    BikeBody& Body() { return *bike_.bike.body; }
    Bike& TheBike() { return bike_.bike; }
    Entrant& TheEntrant() { return bike_.entrant; }

    void Step(const Controls& c) {
        Bike& b = bike_.bike;
        b.previousBrakeLever = b.brakeLever;
        b.previousThrottle = b.throttle;
        b.throttle = c.throttle;
        b.brakeLever = c.brake;
        b.frontBrake = c.front;
        b.backBrake = c.back;
        b.steer = c.steer;
        b.riderPosition = c.riderPosition;
        Bike::ApplyControls(&b);
        CollisionWorld::Step(1.0f / 60.0f);
        Bike::UpdateVisualMotion(&b);
        ++RaceClock::frame;
    }
    void Ride(const Controls& c, int steps) {
        for (int i = 0; i < steps; ++i) Step(c);
    }
    // Full throttle, straight on, until the speed (metres per second).
    void SpeedUpTo(f32 speed) {
        Controls c;
        c.throttle = 255;
        for (int i = 0; i < 60 * 20 && Body().speed < speed; ++i) Step(c);
    }

private:
    TestSupport::BikeParamsGuard snapshot_;
    bike_test::Ground ground_;
    bike_test::TestBike bike_;
    bool made_ = false;
};

// Turns the body upright on its heading, then leant over by degrees
// (positive leans it towards its side axis), keeping its momenta.
inline void SetLean(BikeBody& b, f32 degrees) {
    Vec3 forward = b.rotation.Row(2);
    forward.y = 0.0f;
    Vec3::Normalize(forward, forward);
    const Vec3 up(0, 1, 0);
    Vec3 side;
    Vec3::Cross(side, up, forward);
    const f32 a = degrees / BikeBody::kDegrees;
    Matrix33 m;
    m.SetRow(0, side * std::cos(a) - up * std::sin(a));
    m.SetRow(1, up * std::cos(a) + side * std::sin(a));
    m.SetRow(2, forward);
    Quat q;
    q.FromMatrix33(m);
    b.SetPose(b.position, q);
}

inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Nothing in the body that is not a number.
inline bool BodyIsFinite(const BikeBody& b) {
    bool ok = Finite(b.position) && Finite(b.linearMomentum) && Finite(b.angularMomentum) && Finite(b.force) &&
              Finite(b.torque) && std::isfinite(b.orientation.x) && std::isfinite(b.orientation.w) &&
              std::isfinite(b.leanAngle) && std::isfinite(b.targetLean) && std::isfinite(b.engine.revs) &&
              std::isfinite(b.gearbox.clutch) && std::isfinite(b.wobble) && std::isfinite(b.jitter);
    for (const Wheel& w : b.wheels) {
        ok = ok && std::isfinite(w.spin) && std::isfinite(w.suspensionPosition) && std::isfinite(w.spinAmount) &&
             std::isfinite(w.lockAmount) && std::isfinite(w.spinAngle);
    }
    return ok;
}

}  // namespace riding
