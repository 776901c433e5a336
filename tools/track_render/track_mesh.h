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
// darker near walls and under the stand, darker again in the rain. A
// corner the same in every field as one before it in its vertex buffer is
// written once and named again by the index list.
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
    kPaintPart,     // painted lines on the road, a hair above it
    kFoliagePart,   // trees and bushes, alpha-tested
    kBuildingPart,  // pit building, control tower, start gantry, marshal posts
    kBillboardPart,
    kHillPart,      // the horizon's hills, grass in the haze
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
    // Texture coordinates of the corners when set (else projected from the
    // world by the part's tile), and a colour the shade is multiplied by
    // (vertex colours are doubled when drawn: 128 leaves a lit texture as
    // it is, 255 lets the shade saturate as the surface's own parts do).
    bool ownCoords = false;
    f32 coords[3][2] = {};
    u8 tint[3] = {255, 255, 255};
};

// Metres a part's texture covers.
f32 PartTile(TrackPartKind kind);

// A triangle's unit normal (straight up for a degenerate one).
Vec3 FaceNormal(const Vec3* corners);

// Two triangles from a0 a1 (one edge) to b0 b1 (the other), wound to face
// the side `facing` points to.
void AddQuad(std::vector<TrackTriangle>& out, const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1,
             TrackPartKind kind, const Vec3& facing);

// The circuit's triangles to draw: its surface (road and kerbs textured
// along the lap), the painted lines, the stand, the fence and the scenery.
std::vector<TrackTriangle> TrackTriangles(const Circuit::GeneratedCircuit& circuit);

// The mesh of those triangles, shaded by the field.
MeshWriter::MeshDesc TrackMesh(const Circuit::GeneratedCircuit& circuit, const std::vector<TrackTriangle>& triangles,
                               const ShadeField& shade);

}  // namespace TrackRender
