/*
 * Owns a copy of a set of triangles and answers box queries by a linear walk over the faces'
 * boxes. SetTriangles releases the old copy before making the new one, so its input must not point
 * into this shape's own array.
 */
#include "physics/mesh_shape.h"


#include "core/memory/memory_context.h"

namespace mesh_shape {

i32 g_hits[MeshShape::kMaxHits];

}  // namespace mesh_shape

MeshShape::MeshShape() : Shape(kShapeMesh) {}

MeshShape::~MeshShape() { Release(); }

void MeshShape::Release() {
    Mem::Free(triangles);
    triangles = nullptr;
    triangleCount = 0;
    BBox::Empty(bounds);
}

bool MeshShape::SetTriangles(const CollisionTriangle* faces, i32 count) {
    Release();
    if (!faces || count <= 0) return true;
    triangles = CollisionTriangle::CopyOf(faces, count);
    // Release has already zeroed the count and emptied the box, so failure leaves a consistent
    // empty shape.
    if (!triangles) return false;
    triangleCount = count;
    for (i32 i = 0; i < count; ++i) BBox::Extend(bounds, triangles[i].bounds);
    return true;
}

i32 MeshShape::Query(const BBox& box, const i32*& hits) const {
    i32 found = 0;
    if (!BBox::Apart(box, bounds)) {
        for (i32 i = 0; i < triangleCount && found < kMaxHits; ++i) {
            if (!BBox::Apart(box, triangles[i].bounds)) mesh_shape::g_hits[found++] = i;
        }
    }
    hits = mesh_shape::g_hits;
    return found;
}
