// Small track meshes for the track-collision tests: level grids of
// triangles, stacked roads, and their ".collision" bytes.
#pragma once

#include <vector>

#include "physics/collision_triangle.h"
#include "physics/tri_mesh_shape.h"
#include "tools/track_collision/collision_writer.h"

namespace track_test {

// cells x cells squares of side size, two triangles each, level at height
// y, starting at the origin, face up, all with the flags.
inline std::vector<CollisionTriangle> Grid(i32 cells, f32 size = 1.0f, f32 y = 0.0f, u32 flags = 1) {
    std::vector<CollisionTriangle> out;
    for (i32 i = 0; i < cells; ++i) {
        for (i32 j = 0; j < cells; ++j) {
            const Vec3 a(f32(i) * size, y, f32(j) * size), b(f32(i + 1) * size, y, f32(j) * size),
                c(f32(i) * size, y, f32(j + 1) * size), d(f32(i + 1) * size, y, f32(j + 1) * size);
            CollisionTriangle t1, t2;
            t1.Build(a, c, b);
            t2.Build(b, c, d);
            t1.flags = t2.flags = flags;
            out.push_back(t1);
            out.push_back(t2);
        }
    }
    return out;
}

// The file's bytes of a tree built over the triangles (sorted in place).
inline std::vector<u8> FileOf(std::vector<CollisionTriangle>& triangles, i32 leafSize) {
    std::vector<u8> bytes;
    TrackGen::BuildCollision(triangles, leafSize, &bytes);
    return bytes;
}

// Where the node count stands in a file of n triangles (the node records
// follow it).
inline size_t NodeCountAt(size_t n) { return 4 + n * CollisionTriangle::kRecordSize; }

inline void PutU32(std::vector<u8>& bytes, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = u8(v >> (8 * i));
}

}  // namespace track_test
