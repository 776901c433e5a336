// The scripted checks of a bike's figures on a level test pad of road (4 km
// of it): 0 to 60 mph, the top speed in each gear, the braking distance
// from 100 mph, the radius of a steady turn at a fixed steer, and a crash
// (a bike leant over too far at speed falls, slides and comes to rest).
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace BikeSim {

// The steady turn: this steer held at this speed.
constexpr f32 kTurnSteer = 0.3f;
constexpr f32 kTurnMph = 50.0f;

struct CheckFigures {
    f32 zeroToSixty = 0.0f;          // seconds; 0 when never reached
    std::vector<f32> gearTopSpeeds;  // mph, first gear first
    f32 brakingFrom100 = 0.0f;       // metres
    f32 brakingTime = 0.0f;          // seconds from the brakes to standing still
    f32 turnRadius = 0.0f;           // metres
    bool crashed = false;
    i32 crashKind = 0;
    f32 crashSlide = 0.0f;  // metres from the crash to rest
    f32 crashRest = 0.0f;   // seconds from the crash to rest; 0 when never
    std::vector<std::string> lines;

    // Every figure within what a superbike does.
    bool AllHold() const;
};

CheckFigures RunChecks(const std::string& model);

}  // namespace BikeSim
