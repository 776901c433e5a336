// A circuit's own scenery, from choices drawn from its seed, so that the
// start line alone tells the circuits apart: trees and bushes of the
// circuit's two kinds along the run-offs, hills on the horizon or flat
// land, advertising boards along the straights and a marshal's post
// outside every turn; and the start line's own plan: the stands' sides,
// shape and colour, the pit building's height, the control tower's kind
// and place, the start gantry's kind, trees and boards beside the grid.
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"
#include "tools/circuit/scenery_style.h"
#include "tools/track_render/track_mesh.h"

namespace TrackRender {

using Circuit::SceneryStyle;
using Circuit::StyleOf;

// Adds the stands' triangles: seats (full and empty), frames and roofs.
void AddStands(const Circuit::GeneratedCircuit& circuit, std::vector<TrackTriangle>& out);

// Adds the scenery's triangles.
void AddScenery(const Circuit::GeneratedCircuit& circuit, std::vector<TrackTriangle>& out);

// A piece of the hills on the horizon: a wall from its foot, beside the
// lap, up to its crest further out, between two points of the ridge.
struct HillPiece {
    Vec3 foot[2], crest[2];
    int sample = 0;  // the lap's sample beside its first end
    u32 index = 0;   // its first end's place along the ridge
};

// The pieces of the hills as drawn, in order round the lap from the start
// line (each ends where the next begins unless a piece is left out there);
// none on flat land.
std::vector<HillPiece> HillPieces(const Circuit::GeneratedCircuit& circuit);

}  // namespace TrackRender
