// A circuit's own scenery, from choices drawn from its seed, so that the
// start line alone tells the circuits apart: trees and bushes of the
// circuit's two kinds along the run-offs, hills on the horizon or flat
// land, the grandstand's shape and colour, a pit building and control
// tower behind the garages, a start gantry over the grid, advertising
// boards along the straights and a marshal's post outside every turn.
#pragma once

#include <vector>

#include "core/types.h"
#include "tools/track_render/track_mesh.h"

namespace Circuit {
struct GeneratedCircuit;
}

namespace TrackRender {

// The land round a circuit: its trees' and grass's colours and the kind of
// horizon, from its environment (a warm haze means dry country) and its seed.
enum Climate : u32 { kLush, kDry, kAutumn, kNorthern, kOlive, kClimates };

struct SceneryStyle {
    u32 treeKinds[2] = {0, 1};  // columns of the foliage texture: the main kind, the second
    f32 treeShare = 0.5f;       // chance of a tree at each place tried
    bool hills = false;         // hills on the horizon, else flat land
    f32 hillHeight = 0;
    u32 climate = 0;            // a Climate: the land's colours
    f32 foliage[3] = {1, 1, 1}; // the trees' and bushes' colour, times their texture's (0..2)
    f32 grass[3] = {1, 1, 1};   // the ground's grass, times its lit colour (0..1)
    f32 hillTint[3] = {1, 1, 1};// the horizon's hills, times the grass texture (0..2)
    u32 standKind = 0;          // 0 flat roof, 1 raked roof, 2 open terrace, 3 two stands
    u32 standHalfLength = 10;   // in samples either side of the start line
    f32 standHeight = 7;
    u32 standColour = 0;        // the band of the stand's texture
    u8 buildingTint[3] = {255, 255, 255};
    f32 towerHeight = 20;
    u32 billboardFirst = 0;     // the first board's band of the billboard texture
};

// The style drawn from the circuit's seed.
SceneryStyle StyleOf(const Circuit::GeneratedCircuit& circuit);

// Adds the scenery's triangles (the stand is the track mesh's own).
void AddScenery(const Circuit::GeneratedCircuit& circuit, std::vector<TrackTriangle>& out);

}  // namespace TrackRender
