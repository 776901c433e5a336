// Whether a triangle list bounds a closed volume, as a stencil shadow
// needs: every edge (between equal positions) is shared by exactly two
// triangles, which run along it in opposite directions; and whether it stays
// closed when the shadow shader pushes some of its vertices away (every
// edge of vertices between two places is run both ways).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/types.h"

namespace VolumeCheck {

using Position = std::array<f32, 3>;

struct Result {
    u32 triangles = 0;
    u32 openEdges = 0;     // edges of one triangle only, or of more than two
    u32 flippedEdges = 0;  // edges whose two triangles run the same way
    // Edges of vertices (not of positions) between two places that no
    // second triangle runs the other way: a volume whose faces keep corners
    // of their own needs a fin of no area on each such edge, or it tears
    // where the shadow shader pushes one face and not the other.
    u32 finlessEdges = 0;
    bool Closed() const { return triangles > 0 && openEdges == 0 && flippedEdges == 0; }
    bool Stretchable() const { return Closed() && finlessEdges == 0; }
    std::string Describe() const;
};

// positions: the vertices; indices: three a triangle.
Result Check(const std::vector<Position>& positions, const std::vector<u32>& indices);

// The triangles (of area) that no other triangle covers the other way
// round: a flat sheet that faces both ways has none.
u32 OneSidedTriangles(const std::vector<Position>& positions, const std::vector<u32>& indices);

}  // namespace VolumeCheck
