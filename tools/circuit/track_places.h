// What a generated circuit places along its lap besides its surfaces: the
// named points (the start line and the pit lane's line), the twenty grid
// slots and the qualifying start, the zones (reset boxes behind the
// barriers of sharp corners and under the whole circuit, the pit lane's
// slow-down zone, the training track's skid pan), the track sections (one
// round each turn), the camera sets, the sun and the placed objects (cones
// at the pit entry, barrels at the pit exit, braking boards before the two
// tightest corners).
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "tools/circuit/cross_section.h"
#include "tools/circuit/layout.h"
#include "tools/circuit/spline_builder.h"
#include "tools/circuit/track_records.h"

namespace Circuit {

constexpr int kGridSlots = 20;
constexpr int kMaxSections = 21;  // the lap timer keeps this many section times

struct TrackPlaces {
    std::vector<NamedPoint> points;  // "start", "pit_start", "pit_end"
    std::vector<StartPoint> grid;
    std::vector<StartPoint> qualifying;
    std::vector<OrientedBox> resets;
    std::vector<SlowZone> slow;
    std::vector<TrackSection> sections;
    std::vector<TrackCamera> trackCams, tolvarCams;
    std::vector<HeliCamera> heliCams, skidCams;
    std::vector<FixedView> fixedViews;
    std::vector<InstanceSet> instances;
    Vec3 sun;
    // The training track's skid pan.
    std::vector<OrientedBox> skidPanBoxes;
    NamedPoint skidPanEntrance, skidPanCentre;
};

// A point of the layout: lap distance s, lateral metres along the side
// axis, lift metres above the centre line.
Vec3 LayoutPoint(const Layout& layout, double s, double lateral, double lift = 0);

// The 16-bit lap position of spline sample i of count.
u16 LapPositionOfSample(int i, int count);

TrackPlaces PlaceTrack(const Layout& layout, const std::vector<PlanPoint>& samples, const CrossSections& cs,
                       const std::vector<TurnSpan>& turns, u32 seed);

// One section round each turn, split half way between turns; the one over
// the start line last. More turns than kMaxSections share sections.
std::vector<TrackSection> SectionsAround(const std::vector<TurnSpan>& turns, int count);

}  // namespace Circuit
