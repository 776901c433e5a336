// A generated circuit seen from above, for a look: its surfaces coloured by
// material (the ground's grid darker), walls as lines, the centre line in
// white, the racing line in red, the pit lane's line in blue and the grid
// slots in yellow.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Circuit {

struct GeneratedCircuit;

struct Picture {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;  // rows from the top (the -z side up)
};

// The ground the top view shows: the sections' outer ends, x and z.
struct TopViewFrame {
    double minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    double Extent() const { return maxX - minX > maxZ - minZ ? maxX - minX : maxZ - minZ; }
};
TopViewFrame FrameOf(const GeneratedCircuit& circuit);

// size pixels along the longer side of the circuit's sections; without
// marks, the ground alone (no centre, racing or pit lane lines, no grid).
// Pixels no surface covers are magenta (255, 0, 255).
Picture TopView(const GeneratedCircuit& circuit, u32 size = 1024, bool marks = true);

// Writes the top view as a PNG file.
bool WriteTopView(const GeneratedCircuit& circuit, const std::string& path, std::string* why);

}  // namespace Circuit
