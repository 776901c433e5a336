// A rider that follows a circuit's centre line: steering from the heading
// towards a point ahead on the line and the distance off it, throttle to a
// speed profile worked out from the line's curvature, and braking before
// the corners (the hairpin most).
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/bikesim/sim_rider.h"
#include "tools/track_collision/circuit.h"

namespace BikeSim {

struct ProfileOptions {
    f32 lateralGrip = 8.0f;  // metres per second squared the bike corners with
    f32 braking = 9.0f;       // metres per second squared it slows with
    f32 topSpeed = 85.0f;     // metres per second
};

class CentreLineRider {
public:
    explicit CentreLineRider(const std::vector<TrackGen::CentreSample>& line,
                             const ProfileOptions& options = ProfileOptions());

    // The controls for the bike where it is; remembers how far along the
    // line it has come.
    Controls Decide(const BikeBody& body);

    // Distance along the line of the sample nearest the bike, counted on
    // over laps.
    f32 Travelled() const { return travelled_; }
    f32 LapLength() const { return length_; }
    f32 TargetSpeedAt(f32 s) const;

private:
    i32 Nearest(const Vec3& p) const;
    Vec3 PointAt(f32 s) const;

    std::vector<TrackGen::CentreSample> line_;
    std::vector<f32> speeds_;  // the profile, one per sample
    f32 length_ = 0.0f;
    i32 index_ = 0;
    f32 travelled_ = 0.0f;
};

}  // namespace BikeSim
