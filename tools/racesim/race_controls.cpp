/*
 * Turns riding decisions into the pad state a bike is ridden by. The scripted source and the
 * spline follower build a BikeSim::Controls and hand it to Write, which scales it into pad bytes;
 * the idle source just clears the pad. These three first put off the bike's own computer rider
 * through Hold, so that it does not fill the same pad. The wrapper source instead leaves computer
 * entrants to that rider and passes the other bikes to the source it owns.
 */
#include "tools/racesim/race_controls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bike/bike_body.h"
#include "race/entrant.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "track/spline.h"

namespace RaceSim {

namespace {

// Clamped before the cast so that an out-of-range value saturates instead of wrapping: 0.5 gives
// 128, 1.7 gives 255.
u8 Byte(f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
i8 SignedByte(f32 v) { return i8(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

// The bike's computer rider leaves its controls alone while its start
// frame lies ahead.
void Hold(Bike* bike) {
    if (bike->ai) bike->ai->startFrame = 0x7FFFFFFF;
}

// The body reads the steer byte negated: positive steer leans the bike
// towards its side axis.
void Write(Bike* bike, const BikeSim::Controls& c) {
    Hold(bike);
    PadState& pad = bike->controls;
    PadState::Clear(&pad);
    pad.accelerate = Byte(c.throttle);
    pad.brake = Byte(c.brake);
    pad.trigger[0] = Byte(c.frontBrake);
    pad.trigger[1] = Byte(c.backBrake);
    pad.steer = SignedByte(-c.steer);
    pad.secondAxis = SignedByte(c.riderPosition);
}

class Idle : public ControlSource {
public:
    void Fill(Bike* bike, f32) override {
        Hold(bike);
        PadState::Clear(&bike->controls);
    }
};

class Script : public ControlSource {
public:
    explicit Script(const BikeSim::ControlTrack& track) : track_(track) {}
    void Fill(Bike* bike, f32 t) override { Write(bike, track_.At(t)); }

private:
    // Held by value, so the caller's track may go once the source is made.
    BikeSim::ControlTrack track_;
};

// Pursuit of a point on the spline ahead of the bike's cursor; the speed
// the spline's corner speeds allow, scaled by a pace of 0.4..0.5 by the
// bike's index.
class SplineRider : public ControlSource {
public:
    void Fill(Bike* bike, f32) override {
        BikeSim::Controls c;
        const BikeBody* body = bike->body;
        const SplinePos& cursor = bike->splinePos;
        // Without a cursor on the spline the default controls are written; the count check also
        // keeps the modulo below from dividing by zero.
        if (!body || cursor.segment < 0 || Spline::count < 3) return Write(bike, c);
        const f32 v = body->speed;
        // Looks further ahead with speed: 12 samples at 20, never fewer than 4.
        const i32 ahead = std::max(4, i32(v * 0.6f));
        const Vec3 target = Spline::samples[(cursor.segment + ahead) % Spline::count].linePoint;
        const Vec3 side = body->rotation.Row(0), forward = body->rotation.Row(2);
        Vec3 to = target - body->position;
        to.y = 0.0f;
        const f32 distance = std::max(1.0f, Vec3::Length(to));
        const f32 alpha = std::atan2(Vec3::Dot(to, side), Vec3::Dot(to, forward));
        // Curvature of the arc that leaves along the bike's heading and passes through the target.
        const f32 curvature = 2.0f * std::sin(alpha) / distance;
        // The lean that balances the turn, with gravity taken as 10: speed 20 and curvature 0.025
        // give atan(1), 45 degrees.
        const f32 lean = std::atan(v * v * curvature / 10.0f) * BikeBody::kDegrees;
        const f32 allowed = std::max(5.0f, body->leanAngleCurve.Evaluate(v * BikeBody::kCurveSpeed));
        c.steer = std::clamp(lean / allowed, -1.0f, 1.0f);
        const f32 pace = 0.4f + 0.005f * f32(bike->index);
        const f32 wanted = Spline::CornerSpeedAhead(cursor, v) * pace;
        const f32 error = wanted - v;
        if (error > 0.0f) {
            // Full throttle from an error of 1.4 up, but at most 0.6 while leaning past 40
            // degrees.
            c.throttle = std::clamp(error * 0.5f + 0.3f, 0.0f, std::fabs(body->leanAngle) > 40.0f ? 0.6f : 1.0f);
        } else if (error < -1.0f) {
            c.brake = std::clamp(-error * 0.25f, 0.0f, 1.0f);
        } else {
            c.throttle = 0.25f;
        }
        Write(bike, c);
    }
};

class ComputerRiders : public ControlSource {
public:
    explicit ComputerRiders(std::unique_ptr<ControlSource> others) : others_(std::move(others)) {}
    void Fill(Bike* bike, f32 t) override {
        // A bike without an entrant also goes to the wrapped source, which must not be null.
        if (!bike->entrant || bike->entrant->kind != kEntrantComputer) others_->Fill(bike, t);
    }

private:
    std::unique_ptr<ControlSource> others_;
};

}  // namespace

std::unique_ptr<ControlSource> MakeComputerRiders(std::unique_ptr<ControlSource> others) {
    return std::make_unique<ComputerRiders>(std::move(others));
}
std::unique_ptr<ControlSource> MakeIdle() { return std::make_unique<Idle>(); }
std::unique_ptr<ControlSource> MakeSplineRider() { return std::make_unique<SplineRider>(); }
std::unique_ptr<ControlSource> MakeScript(const BikeSim::ControlTrack& track) {
    return std::make_unique<Script>(track);
}

}  // namespace RaceSim
