// The scripted checks of a bike's figures on a level test pad of road (4 km
// of it): 0 to 60 mph and 0 to 100 km/h, the top speed in each gear, the
// braking distances from 100 mph and from 200 km/h, the radius of a steady
// turn at a fixed steer, the lean of a hard corner at the computer riders'
// corner speed (full steer held, and the bike must not fall), and a crash
// (a bike leant over too far at speed falls, slides and comes to rest).
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace BikeSim {

// The steady turn: this steer held at this speed.
constexpr f32 kTurnSteer = 0.3f;
constexpr f32 kTurnMph = 50.0f;
// The hard corner: full steer held at this speed for this long.
constexpr f32 kCornerMph = 60.0f;
constexpr f32 kCornerSeconds = 10.0f;
constexpr f32 kKmh = 0.62137119f;  // miles an hour in one kilometre an hour

struct CheckFigures {
    f32 zeroToSixty = 0.0f;          // seconds; 0 when never reached
    std::vector<f32> gearTopSpeeds;  // mph, first gear first
    f32 brakingFrom100 = 0.0f;       // metres
    f32 brakingTime = 0.0f;          // seconds from the brakes to standing still
    f32 turnRadius = 0.0f;           // metres
    f32 zeroTo100Kmh = 0.0f;         // seconds; 0 when never reached
    f32 brakingFrom200Kmh = 0.0f;    // metres
    f32 brakingTime200Kmh = 0.0f;    // seconds from the brakes to standing still
    f32 cornerLean = 0.0f;           // the greatest lean in the hard corner, degrees
    bool cornerFell = false;         // the bike fell in the hard corner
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
