// Skinned meshes of a rig: every bone a rounded tube from its joint to its
// tip, rigidly weighted to that bone, at three levels of detail; the flat
// shadow meshes (positions and bones only) and the shadow volume (a closed
// box a bone, split at every edge into faces of their own with degenerate
// quads between them, so the vertex program can stretch the side facing
// away from the light).
//
// Texture coordinates: the texture is cut into kStrips vertical strips, one
// a material; u runs round the tube inside its material's strip, v along it.
#pragma once

#include "tools/meshes/mesh_writer.h"
#include "tools/riders/rig.h"

namespace BodyMesh {

constexpr u32 kStrips = 8;

enum class Detail : u8 { kHigh, kMid, kLow };

// Lit, textured and skinned; the texture layer names the caller's extra
// slot 0 (the game gives each character its own texture there).
MeshWriter::MeshDesc Skinned(const Rig::Skeleton& skeleton, Detail detail);
// Positions and bones only (the flat shadows).
MeshWriter::MeshDesc Planar(const Rig::Skeleton& skeleton);
// Positions, face normals and bones (the shadow volume).
MeshWriter::MeshDesc Volume(const Rig::Skeleton& skeleton);

// Extra solids a rig may carry on a bone beside its tubes (the grid
// character's umbrella): a cone from base to apex and a thin shaft.
struct Extra {
    u32 bone;
    Rig::V3 base, apex;
    f32 radius;
    u32 material;
};
MeshWriter::MeshDesc SkinnedWith(const Rig::Skeleton& skeleton, Detail detail, const std::vector<Extra>& extras);
MeshWriter::MeshDesc PlanarWith(const Rig::Skeleton& skeleton, const std::vector<Extra>& extras);

}  // namespace BodyMesh
