// Who works the bikes' controls in the race program: nobody (idle), a
// simple rider that follows the racing spline by the bike's own cursor, a
// scripted control track shared by every bike, or the bikes' own computer
// riders. Each of the first three writes the pad state the bike takes its
// controls from and holds the bike's computer rider off it.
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
// Computer entrants ride by their own controllers (the race step runs
// them); every other bike is left to the given source.
std::unique_ptr<ControlSource> MakeComputerRiders(std::unique_ptr<ControlSource> others);

}  // namespace RaceSim
