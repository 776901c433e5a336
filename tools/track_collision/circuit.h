// Our test circuit, "testring", made from code: a closed loop of a main
// straight, a wide banked sweeper, a back straight over a crest and a
// hairpin, with road, kerbs, grass, a pit lane beside the main straight,
// gravel traps and tyre walls on the outside of both corners.
//
// The centre line lies in the x-z plane; "inside" is the side towards the
// corners' centres. Every cross-section is road, kerb and grass on both
// sides; the sweeper is banked (its outside raised), and beyond the kerbs
// the ground is level.
#pragma once

#include <vector>

#include "core/maths/vec3.h"
#include "core/types.h"

namespace TrackGen {

struct CentreSample {
    f32 s = 0.0f;      // distance along the centre line from the start line
    Vec3 position;     // on the road's centre
    Vec3 inside;       // unit, level, towards the corners' centres
    f32 bankDegrees = 0.0f;
};

// One triangle's corners (counter-clockwise seen from the side its face
// normal points to: up for ground, towards the track for walls) and flags
// (material bits 0-3, bump bits 4-7).
struct Triangle {
    Vec3 corners[3];
    u32 flags = 0;
};

struct CircuitOptions {
    f32 sampleSpacing = 2.0f;  // along the centre line
    f32 cellWidth = 3.0f;      // across each band of surface
};

// The options of the benchmarks' dense variant (100,000 to 200,000
// triangles).
CircuitOptions DenseOptions();

struct Circuit {
    f32 length = 0.0f;
    std::vector<CentreSample> centreLine;  // the last sample is the start again
    std::vector<Triangle> triangles;
};

Circuit MakeTestring(const CircuitOptions& options = CircuitOptions());

// Half the road's width, and where the kerbs end on either side.
constexpr f32 kRoadHalfWidth = 6.0f;
constexpr f32 kKerbEdge = 7.5f;
constexpr f32 kTyreWallHeight = 1.2f;

}  // namespace TrackGen
