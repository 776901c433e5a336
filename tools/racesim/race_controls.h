// Who works the bikes' controls in the race program: nobody (idle), a
// simple rider that follows the racing spline by the bike's own cursor, or
// a scripted control track shared by every bike. Each writes the pad state
// the bike takes its controls from.
#pragma once

#include <memory>

#include "core/types.h"
#include "tools/bikesim/control_track.h"

struct Bike;

namespace RaceSim {

class ControlSource {
public:
    virtual ~ControlSource() = default;
    // The bike's pad state for this step, t seconds into the race.
    virtual void Fill(Bike* bike, f32 t) = 0;
};

std::unique_ptr<ControlSource> MakeIdle();
// Each bike takes the spline's corner speeds at its own share (a little
// more for each index), so that the field spreads out.
std::unique_ptr<ControlSource> MakeSplineRider();
std::unique_ptr<ControlSource> MakeScript(const BikeSim::ControlTrack& track);

}  // namespace RaceSim
