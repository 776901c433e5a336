// A collision triangle's box and planes in SSE2 lanes, for the cheap tests
// that come before the full triangle tests: the same comparisons, and lane
// for lane the same products and sums, as the scalar code, so that they
// answer exactly as it does.
#pragma once

#include <emmintrin.h>

#include <cstddef>

#include "core/maths/bbox.h"
#include "core/maths/vec3.h"
#include "physics/collision_triangle.h"

namespace TriangleLanes {

// The face plane then the three edge planes, each a normal and its d, one
// after the other.
static_assert(sizeof(Plane) == 4 * sizeof(f32) && offsetof(Plane, d) == 3 * sizeof(f32));
static_assert(offsetof(CollisionTriangle, face) == 0 && offsetof(CollisionTriangle, edges) == sizeof(Plane));

// Four triangles' boxes by component, lane k for the k-th triangle.
struct alignas(16) BoxBlock {
    f32 minX[4], minY[4], minZ[4], maxX[4], maxY[4], maxZ[4];
};

// A box's six figures, each in every lane.
struct BoxSpread {
    __m128 minX, minY, minZ, maxX, maxY, maxZ;
};

inline BoxSpread SpreadOf(const BBox& box) {
    return BoxSpread{_mm_set1_ps(box.min.x), _mm_set1_ps(box.min.y), _mm_set1_ps(box.min.z),
                     _mm_set1_ps(box.max.x), _mm_set1_ps(box.max.y), _mm_set1_ps(box.max.z)};
}

// Bit k set when lane k's box and box overlap, faces touching counting:
// lane min <= box max and box min <= lane max on every axis.
inline u32 OverlapBits(const BoxBlock& block, const BoxSpread& box) {
    const __m128 x = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(block.minX), box.maxX),
                                _mm_cmple_ps(box.minX, _mm_load_ps(block.maxX)));
    const __m128 y = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(block.minY), box.maxY),
                                _mm_cmple_ps(box.minY, _mm_load_ps(block.maxY)));
    const __m128 z = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(block.minZ), box.maxZ),
                                _mm_cmple_ps(box.minZ, _mm_load_ps(block.maxZ)));
    return u32(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(x, y), z)));
}

// Bit k set when the box reaches lane k's box by TriMeshShape::Reaches:
// box min < lane max and box max >= lane min on every axis.
inline u32 ReachBits(const BoxBlock& block, const BoxSpread& box) {
    const __m128 x = _mm_and_ps(_mm_cmplt_ps(box.minX, _mm_load_ps(block.maxX)),
                                _mm_cmple_ps(_mm_load_ps(block.minX), box.maxX));
    const __m128 y = _mm_and_ps(_mm_cmplt_ps(box.minY, _mm_load_ps(block.maxY)),
                                _mm_cmple_ps(_mm_load_ps(block.minY), box.maxY));
    const __m128 z = _mm_and_ps(_mm_cmplt_ps(box.minZ, _mm_load_ps(block.maxZ)),
                                _mm_cmple_ps(_mm_load_ps(block.minZ), box.maxZ));
    return u32(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(x, y), z)));
}

// The four planes' normals and d by component: lane 0 the face, lanes 1-3
// the edges.
struct Planes {
    __m128 nx, ny, nz, d;
};

inline Planes PlanesOf(const CollisionTriangle& triangle) {
    __m128 nx = _mm_loadu_ps(&triangle.face.normal.x);
    __m128 ny = _mm_loadu_ps(&triangle.edges[0].normal.x);
    __m128 nz = _mm_loadu_ps(&triangle.edges[1].normal.x);
    __m128 d = _mm_loadu_ps(&triangle.edges[2].normal.x);
    _MM_TRANSPOSE4_PS(nx, ny, nz, d);
    return Planes{nx, ny, nz, d};
}

// A point in every lane.
struct Point {
    __m128 x, y, z;
};

inline Point PointOf(const Vec3& p) { return Point{_mm_set1_ps(p.x), _mm_set1_ps(p.y), _mm_set1_ps(p.z)}; }

// Whether the point lies no farther than reach in front of the face and
// outside every edge: no plane's distance (normal . p + d, summed x, y, z,
// d in that order) above reach.
inline bool Within(const Planes& planes, const Point& p, __m128 reach) {
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(planes.nx, p.x), _mm_mul_ps(planes.ny, p.y)),
                                  _mm_mul_ps(planes.nz, p.z));
    return _mm_movemask_ps(_mm_cmpgt_ps(_mm_add_ps(dot, planes.d), reach)) == 0;
}

}  // namespace TriangleLanes
