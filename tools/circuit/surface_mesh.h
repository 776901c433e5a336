// The solid surfaces of a generated circuit as triangles: every band of
// every cross-section joined to the next sample's, the walls standing on
// their boundaries, and the surrounding ground, a lattice of 20 m cells a
// little under the skirts that fills what the sections leave (joined into
// blocks of 80 m where nothing cuts them; where road, verge or run-off
// would, cut into parts from 5 m down to 0.625 m that keep clear of it, or
// reach in under its edge where no skirt covers the gap), so that no view
// off the track looks into a void and no bike falls through.
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "tools/circuit/cross_section.h"
#include "tools/circuit/ground_grid.h"
#include "tools/circuit/layout.h"
#include "tools/track_collision/circuit.h"

namespace Circuit {

// The height of the surrounding ground: the centre line's heights blended
// by distance, so that it follows the track and is smooth between parts of
// the lap.
class GroundHeight {
public:
    explicit GroundHeight(const std::vector<PlanPoint>& samples);
    double At(double x, double z) const;

private:
    std::vector<PlanPoint> points_;
};

// The point of boundary b on side s of sample i: level with the centre,
// but the skirt's end on the surrounding ground.
Vec3 SectionPoint(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames,
                  const CrossSections& cs, const GroundHeight& ground, int i, int s, int b);

// The sections' triangles come first; sectionTriangles (may be null)
// receives how many there are, the surrounding ground's follow.
std::vector<TrackGen::Triangle> BuildSurface(const std::vector<PlanPoint>& samples, const CrossSections& cs,
                                             size_t* sectionTriangles = nullptr);

}  // namespace Circuit
