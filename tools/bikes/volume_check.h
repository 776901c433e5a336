// Whether a triangle list bounds a closed volume, as a stencil shadow
// needs: every edge (between equal positions) is shared by exactly two
// triangles, which run along it in opposite directions.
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
    bool Closed() const { return triangles > 0 && openEdges == 0 && flippedEdges == 0; }
    std::string Describe() const;
};

// positions: the vertices; indices: three a triangle.
Result Check(const std::vector<Position>& positions, const std::vector<u32>& indices);

}  // namespace VolumeCheck
