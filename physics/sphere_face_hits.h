// The walk shared by the sphere sets' tests against the track's mesh (and a
// tree shape of faces, which answers the same queries): every sphere
// against every face of the leaves that the set's box, grown by the faces'
// skin, overlaps. A sphere resting on a level face has its box's
// floor exactly on the face's box, which a query without the skin does not
// reach, and the contact that holds it up would come and go.
//
// A face is tested only when the box of the spheres' current places may
// touch it: a sphere touches a face only with its centre over the face and
// within its radius and the skin in front of it, and such a sphere's box is
// over the face too, within the skin. So the faces passed over are exactly
// those whose tests would all fail, and the hits come in the same order.
#pragma once

#include "physics/collision_triangle.h"
#include "physics/sphere_set_shape.h"
#include "physics/tri_mesh_shape.h"

// hit(triangle, sphere index, the hit) for each sphere that touches a face;
// it returns false to stop the walk. Returns the hits handed over. Set is a
// SphereSetShape or anything with its bounds, count, current and previous;
// Mesh a TriMeshShape or a TreeShape (its leaves by Query, its triangles).
template <typename Set, typename Mesh, typename Hit>
i32 ForEachSphereFaceHit(const Set& set, const Mesh& mesh, Hit hit) {
    const Vec3 skin(CollisionTriangle::kSkin, CollisionTriangle::kSkin, CollisionTriangle::kSkin);
    const BBox box{set.bounds.min - skin, set.bounds.max + skin};
    const BoxTreeNode* const* leaves;
    const i32 leafCount = mesh.Query(box, leaves);
    BBox now;
    BBox::Empty(now);
    for (i32 s = 0; s < set.count; ++s) BBox::ExtendBySphere(now, set.current[s].centre, set.current[s].radius);
    i32 made = 0;
    for (i32 l = 0; l < leafCount; ++l) {
        const BoxTreeNode* leaf = leaves[l];
        for (i32 t = 0; t < leaf->count; ++t) {
            const CollisionTriangle& triangle = mesh.triangles[leaf->first + t];
            if (!TriMeshShape::MayTouch(triangle, now, CollisionTriangle::kSkin, false)) continue;
            for (i32 s = 0; s < set.count; ++s) {
                const Sphere& now = set.current[s];
                CollisionTriangle::SphereHit found;
                if (!CollisionTriangle::SphereTest(triangle, set.previous[s].centre, now.centre, now.radius, &found,
                                                   false)) {
                    continue;
                }
                if (!hit(triangle, s, found)) return made;
                ++made;
            }
        }
    }
    return made;
}
