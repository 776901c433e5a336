// The seeded choices that give a circuit its own look: the land's climate
// and its trees, hills on the horizon or flat land, and the start line's
// plan (where the stands stand and their shape, the pit building, the
// control tower, the start gantry). The scenery and the stands are built
// from them, and the crowd the sound follows sits where the stands are.
#pragma once

#include <vector>

#include "core/maths/random.h"
#include "core/types.h"

namespace Circuit {

struct GeneratedCircuit;

// The draws every seeded scenery choice is made with; a stream of its own
// (the multiplier and offset that spread the seed) for each kind of choice.
struct SceneryDraw {
    Random random;
    explicit SceneryDraw(u32 seed, u64 spread = 0x9E3779B97F4A7C15ull, u64 offset = 0x5C3E) {
        random.state = u64(seed) * spread + offset;
    }
    double Unit() { return random.Next() / 2147483648.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    u32 Below(u32 n) { return u32(Unit() * n) % n; }
};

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
    u32 standKind = 0;          // a StandKind
    u32 standHalfLength = 10;   // in samples either side of the start line
    f32 standHeight = 7;
    u32 standColour = 0;        // the band of the stand's texture
    u8 buildingTint[3] = {255, 255, 255};
    f32 towerHeight = 20;
    u32 billboardFirst = 0;     // the first board's band of the billboard texture
    // The start line's plan: which sides hold stands, where the control
    // tower stands, the pit building's height, the gantry's kind, and how
    // many trees and boards the grid sees.
    u32 standSides = 0;         // a StandSides
    i32 standCentre = 0;        // samples from the start line to the away stand's middle
    u32 pitStandHalfLength = 6; // the stand on the pits' roof, samples either side of its middle
    i32 pitStandCentre = 0;
    u32 pitStandColour = 1;
    f32 pitHeight = 8;          // the pit building's height: garages and one to three floors of offices
    u32 towerSide = 0;          // 0 at the pit building, 1 across the track beyond the stand
    i32 towerAt = 0;            // samples from the start line
    u32 towerKind = 0;          // a TowerKind
    u32 gantryKind = 0;         // a GantryKind
    i32 gantryAt = 3;           // samples past the start line
    u32 gridTrees = 1;          // 0 a few, 1 a row, 2 a wood round the grid
    bool gridBoards = false;    // boards along the fence beside the grid
    u8 pitTint[3] = {255, 255, 255};     // the pit building's and the tower's paint
    u32 gantryPaint = 4;        // the gantry's steel: a band of the boards' texture (its colour), 4 black
};

// Where a circuit's stands stand: across the track from the pits, on the
// pit building's roof, or both.
enum StandSides : u32 { kStandAway, kStandOnPits, kStandBoth, kStandSidesCount };
// The stand's shape.
enum StandKind : u32 { kStandCovered, kStandRaked, kStandTerrace, kStandPair, kStandTiered, kStandKinds };
// The control tower: a shaft with a glass cab, a slim mast with a small
// cab, or a broad block of glass.
enum TowerKind : u32 { kTowerCab, kTowerSlim, kTowerBlock, kTowerKinds };
// The start gantry: a beam on two posts, a footbridge on towers, or a
// cantilever from one side.
enum GantryKind : u32 { kGantryBeam, kGantryBridge, kGantryCantilever, kGantryKinds };


// The style drawn from the circuit's seed and row (nothing else of it is
// read, so the generator may ask before the rest is made).
SceneryStyle StyleOf(const GeneratedCircuit& circuit);

// A stand's stretch of the lap: its side and its samples from the start
// line, from (inclusive) to to (exclusive); a stand on the pit roof stands
// only where the pit building does.
struct StandSpan {
    int side = 1;
    int from = 0, to = 0;
    bool onPits = false;
};

// The start line's stands as the plan puts them, for a circuit whose pit
// lane is on pitSide.
std::vector<StandSpan> StandSpansOf(const SceneryStyle& style, int pitSide);

}  // namespace Circuit
