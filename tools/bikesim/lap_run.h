// One lap of the generated circuit with the centre-line rider: a status line
// every half second, the path, and the lap's figures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/bike_scene/bike_scene.h"

namespace BikeSim {

struct PathPoint {
    Vec3 position;
    f32 mph = 0.0f;
    bool crashed = false;
};

struct LapResult {
    bool finished = false;
    f32 lapTime = 0.0f;       // seconds from the start to the line again
    f32 topSpeed = 0.0f;      // mph
    f32 greatestLean = 0.0f;  // degrees either way
    i32 crashes = 0;
    std::vector<PathPoint> path;  // every sixth step
    std::vector<std::string> lines;
};

class Rider;

// What a ride notes after each step: crashes, the top speed, the greatest
// lean, the path every sixth step and a status line every half second.
struct RideLog {
    LapResult result;
    bool wasCrashed = false;
    i32 stillSteps = 0;  // steps down and (nearly) still

    void Note(const Rider& rider);
    // Down and still for a second: the ride is over.
    bool DownAndStill() const { return stillSteps >= 60; }
};

// A world of the circuit alone (the world has no removal, so each ride's
// bike starts in a world of its own) with the model on the pole slot; null,
// with a line in the result saying so, when the bike could not be made.
std::unique_ptr<Rider> StartOnPole(BikeScene::Circuit& circuit, const std::string& model, LapResult& result);

// Rides the model round the circuit (loaded on the world's static list)
// from the pole slot; gives up after maxSeconds.
LapResult RideLap(BikeScene::Circuit& circuit, const std::string& model, f32 maxSeconds = 240.0f);

}  // namespace BikeSim
