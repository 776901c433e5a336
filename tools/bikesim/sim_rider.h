// One bike ridden headless, a game step at a time, as a race runs it: the
// controls set as bytes, Bike::ApplyControls, the physics world's step,
// then Bike::UpdateVisualMotion; the race clock counts the steps.
#pragma once

#include <memory>
#include <string>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/bike_scene/bike_scene.h"

namespace BikeSim {

constexpr f32 kStep = 1.0f / 60.0f;
constexpr f32 kMph = 0.44694445f;  // metres per second in one mile an hour

// What a rider does with the controls this step (each 0..1; steer -1..1,
// positive leans the bike towards its side axis).
struct Controls {
    f32 throttle = 0.0f;
    f32 brake = 0.0f;  // the brake lever: both brakes together
    f32 frontBrake = 0.0f;
    f32 backBrake = 0.0f;
    f32 steer = 0.0f;
    f32 riderPosition = 0.0f;
    bool shiftUp = false;
    bool shiftDown = false;
};

class Rider {
public:
    // A bike of the model for a local player, its gearbox automatic unless
    // manual, at the placement (on the ground under it). Null when the bike
    // could not be made.
    static std::unique_ptr<Rider> Make(const std::string& model, const Vec3& position, const Vec3& forward,
                                       bool manualGears = false);

    // One game step with the controls.
    void Step(const Controls& controls);

    Bike& bike() { return racer_->bike; }
    BikeBody& body() { return *racer_->bike.body; }
    const BikeBody& body() const { return *racer_->bike.body; }
    Entrant& entrant() { return racer_->entrant; }
    i32 steps() const { return steps_; }
    f32 time() const { return f32(steps_) * kStep; }
    // The physics speed in miles an hour (not the speedometer's).
    f32 Mph() const;
    // The line printed every half second: time, position, mph, gear, revs,
    // lean, wheels on the ground, surface, crashed.
    std::string StatusLine() const;

private:
    std::unique_ptr<BikeScene::Racer> racer_;
    i32 steps_ = 0;
};

}  // namespace BikeSim
