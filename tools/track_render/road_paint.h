// The road as a rider sees it: the asphalt's and the kerbs' textures laid
// along the lap (so the kerbs' stripes follow the turns), and the painted
// lines: a white line along each edge of the road, the start line's
// chequer, a box for every grid slot and the pit lane's edge lines.
#pragma once

#include <vector>

#include "tools/track_render/track_mesh.h"

namespace Circuit {
struct GeneratedCircuit;
}

namespace TrackRender {

// Gives the road's and the kerbs' triangles of out coordinates along the
// lap (metres round the lap over the part's tile, rounded so that the lap
// holds a whole number of tiles) and across it.
void AlongTheLap(const Circuit::GeneratedCircuit& circuit, std::vector<TrackTriangle>& out);

// Adds the painted lines.
void AddPaint(const Circuit::GeneratedCircuit& circuit, std::vector<TrackTriangle>& out);

}  // namespace TrackRender
