// A scripted control track: text lines of a start time in seconds and the
// controls held from then on, in time order, ended by a line "SECONDS end":
//   # seconds throttle brake steer [front-brake back-brake rider-position]
//   0    1   0  0
//   6.5  0   1  0
//   9    end
// Each value lies in 0..1 (steer and rider position in -1..1); "#" starts a
// comment. A file that breaks any of this is refused with the line's number.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/bike_scene/bike_scene.h"
#include "tools/bikesim/lap_run.h"
#include "tools/bikesim/sim_rider.h"

namespace BikeSim {

struct ControlKey {
    f32 time = 0.0f;
    Controls controls;
};

struct ControlTrack {
    std::vector<ControlKey> keys;
    f32 end = 0.0f;

    // The controls held at time t.
    Controls At(f32 t) const;
};

constexpr size_t kMaxControlKeys = 100000;
constexpr f32 kMaxScriptSeconds = 3600.0f;

// Parses the text; false with why (naming the line) on anything wrong.
bool ParseControlTrack(const std::string& text, ControlTrack* track, std::string* why);
bool ReadControlTrack(const std::string& path, ControlTrack* track, std::string* why);

// Rides the track from the circuit's pole slot: the status lines, the
// path and the figures as a lap gives them (the lap itself not counted).
LapResult RideScript(BikeScene::Circuit& circuit, const std::string& model, const ControlTrack& track);

}  // namespace BikeSim
