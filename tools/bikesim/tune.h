// The small search behind a model's parameter file: the file as our
// generator makes it, with its engine's greatest torque and its gearing's
// multiplier each taken 3% lower, as made and 3% higher (nine bikes),
// every one put through the scripted checks; the one whose top speed and
// 0 to 100 km/h lie nearest 80 m/s and 3 s among those whose checks all
// hold is the pick. The candidates' files are written below a folder of
// their own, which the file system then reads; it is left started there.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace BikeSim {

struct TuneCandidate {
    f32 torqueMax = 0.0f, ratioMultiplier = 0.0f;
    f32 topSpeed = 0.0f;      // metres a second
    f32 zeroTo100Kmh = 0.0f;  // seconds
    f32 brakingFrom200Kmh = 0.0f;
    f32 cornerLean = 0.0f;
    bool holds = false;
    f32 score = 0.0f;  // lower is nearer the aim
};

struct TuneResult {
    std::vector<TuneCandidate> candidates;
    i32 best = -1;  // index of the pick, -1 when none holds
    std::vector<std::string> lines;
};

// folder: where the candidates' files go (created; ends without "/").
TuneResult Tune(const std::string& model, const std::string& folder);

}  // namespace BikeSim
