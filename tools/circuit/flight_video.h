// A circuit's reward video: a flight over the circuit drawn from its own
// data. The clip opens on the whole circuit seen from straight above (north
// up, framed on its centre line), then the camera swoops down behind the
// start line and flies the first part of the lap, looking ahead over the
// track. The ground is the circuit's top view (its surfaces coloured by
// material) laid on a plane and seen through a pinhole camera, with a sky
// and haze towards the horizon.
#pragma once

#include <vector>

#include "core/types.h"
#include "tools/circuit/top_view.h"
#include "track/spline_sample.h"

namespace Circuit {

struct GeneratedCircuit;

constexpr u32 kFlightWidth = 256;
constexpr u32 kFlightHeight = 192;
constexpr u32 kFlightOverviewFrames = 25;  // the still view from above
constexpr u32 kFlightSwoopFrames = 25;     // from above down behind the start line
constexpr u32 kFlightFrames = 125;         // five seconds at 25 a second

// The view from straight above: the centre line's box, its middle, and the
// world size of one pixel, so that the whole line fits with a margin.
struct OverviewFraming {
    double centreX = 0, centreZ = 0;
    double metresPerPixel = 1;
    // The pixel of a world point (x to the right, -z up).
    double PixelX(double x) const { return (x - centreX) / metresPerPixel + kFlightWidth * 0.5; }
    double PixelY(double z) const { return (z - centreZ) / metresPerPixel + kFlightHeight * 0.5; }
};
OverviewFraming FramingOf(const std::vector<SplineSample>& centreLine);

// Every frame of the clip, kFlightWidth x kFlightHeight, rows from the top.
std::vector<Picture> FlightFrames(const GeneratedCircuit& circuit);

}  // namespace Circuit
