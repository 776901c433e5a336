// The ".track" mesh of a generated circuit: the circuit's own surface (the
// triangles its collision mesh is made of) with a grandstand beside the
// start straight and a fence on every barrier, cut into the thirteen
// material groups the track's passes draw:
//   0 road and pit lane (asphalt with the detail noise as a second layer)
//   1 the grandstand's seats empty (drawn when no crowd is shown)
//   2 the grandstand's seats full (crowd set 1)
//   5 grass, gravel, kerbs, concrete, barriers and the stand's frame
//   6 the fence, alpha-tested
// and the others empty. Triangles are gathered into sectors of 25 spline
// samples (the sector of the nearest sample), each with its box, and drawn
// at three levels of detail: the ground and road at every level, barriers
// and the stand from level 1 up, the fence only at level 2 (the nearest).
// Every vertex carries three colours, one a weather (sunny in the vertex,
// cloudy and rainy in the colour blocks): the shade of the light map,
// darker near walls and under the stand, darker again in the rain.
#pragma once

#include <vector>

#include "core/types.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/track_render/shade_field.h"

namespace Circuit {
struct GeneratedCircuit;
}

namespace TrackRender {

constexpr u32 kTrackGroups = 13;
constexpr u32 kSamplesPerSector = 25;

// The track's parts: group, textures and the levels they are drawn at.
enum TrackPartKind : u32 {
    kRoadPart,
    kGrassPart,
    kGravelPart,
    kKerbPart,
    kConcretePart,
    kBarrierPart,
    kStandFramePart,
    kCrowdPart,
    kEmptySeatsPart,
    kFencePart,
    kTrackPartKinds
};

struct TrackPartInfo {
    u32 group;
    i16 texture;
    bool detail;  // a second layer of the detail noise
    u32 lowestLevel;
};
const TrackPartInfo& PartInfo(TrackPartKind kind);

struct TrackTriangle {
    Vec3 corners[3];
    TrackPartKind kind;
};

// The circuit's triangles to draw: its surface, the stand and the fence.
std::vector<TrackTriangle> TrackTriangles(const Circuit::GeneratedCircuit& circuit);

// The mesh of those triangles, shaded by the field.
MeshWriter::MeshDesc TrackMesh(const Circuit::GeneratedCircuit& circuit, const std::vector<TrackTriangle>& triangles,
                               const ShadeField& shade);

}  // namespace TrackRender
