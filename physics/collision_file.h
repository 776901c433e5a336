// The ".collision" file: the track's collision triangles and their finished
// box tree, so that loading builds nothing.
//
//   offset       field
//   0            u32 N, the number of triangles
//   4            N triangle records of 92 bytes: face plane, edge planes
//                0-2 (normal x, y, z, d each), bounds min, bounds max
//                (f32), u32 flags (material bits 0-3, bump bits 4-7)
//   4 + 92 N     u32 M, the number of tree nodes
//   8 + 92 N     M node records of 48 bytes: four u32 child indices
//                (0xFFFFFFFF for none), i32 first triangle, i32 triangle
//                count, bounds min, bounds max (f32); node 0 is the root
//
// All little-endian. Nothing in a file is trusted: the length must be
// exactly 8 + 92 N + 48 M, every value finite, every material and bump a
// row of its table, and the tree must pass QuadTree::Relocate's checks
// (children below M and above their parent, one parent each, runs within
// N). A file that fails is a read error.
#pragma once

#include <cstddef>

#include "core/maths/quad_tree.h"
#include "core/types.h"
#include "physics/collision_triangle.h"

class TriMeshShape;

namespace CollisionFile {

void EncodeTriangle(const CollisionTriangle& triangle, u8* record);
void EncodeNode(const QuadTreeRecord& node, u8* record);

// Makes the shape over the file's bytes (arrays from Mem::Alloc, owned by
// the shape). On a fault the shape is left empty, false is returned and
// why (when given) names the fault.
bool Decode(const u8* bytes, size_t size, TriMeshShape* shape, const char** why = nullptr);

}  // namespace CollisionFile

namespace TrackCollision {

// The leaf size of the trees that the game builds itself.
constexpr i32 kLeafSize = 10;

// Reads the ".collision" file at path (through the file system) into shape.
// With a null or empty path: one wide triangle of track at height 0 under a
// tree built in memory. A file that cannot be read or is damaged logs why
// and is a read error (the read-error hook runs unless the path says
// "noassert"); false, and the shape is empty.
bool Load(const char* path, TriMeshShape* shape);

}  // namespace TrackCollision
