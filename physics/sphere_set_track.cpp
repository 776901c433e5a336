// Sphere set against the track's collision mesh (or a tree shape of faces):
// the leaves that the set's swept box (grown by the skin) overlaps, then
// every sphere against every face in them. A sphere touches a face while
// within the face's skin, and not once it was already behind the face at
// the previous sub-step (it fell through, or lies under another road).
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/rigid_body.h"
#include "physics/sphere_face_hits.h"
#include "physics/sphere_set_shape.h"
#include "physics/surface_material.h"
#include "physics/tree_shape.h"
#include "physics/tri_mesh_shape.h"

namespace sphere_set_track {

// A contact of the set's body with the face, with the face's material, its
// grip times the body's and its hardness times the body's restitution;
// false when the pool ran out.
bool FaceContact(RigidBody* body, const Sphere& now, const CollisionTriangle& triangle,
                 const CollisionTriangle::SphereHit& hit) {
    Contact* contact = ContactPool::Take(body, nullptr);
    if (!contact) return false;
    const SurfaceMaterial::MaterialRow& surface = SurfaceMaterial::MaterialOf(triangle.Material());
    contact->lever = now.centre - hit.plane.normal * now.radius - body->position;
    contact->normal = hit.plane.normal;
    contact->planeD = hit.plane.d;
    contact->depth = hit.depth;
    contact->secondDepth = hit.previousDepth;
    contact->material = triangle.Material();
    contact->friction = surface.friction * SurfaceMaterial::frictionScale * body->friction;
    contact->restitution = surface.hardness * body->restitution;
    Contact::AddMirror(contact);
    return true;
}

template <typename Mesh>
i32 SpheresAgainst(SphereSetShape* set, const Mesh& mesh) {
    RigidBody* body = set->body;
    if (!body) return 0;
    return ForEachSphereFaceHit(*set, mesh, [&](const CollisionTriangle& triangle, i32 s,
                                                const CollisionTriangle::SphereHit& hit) {
        return FaceContact(body, set->current[s], triangle, hit);
    });
}

}  // namespace sphere_set_track

i32 SphereSetVsTrack(SphereSetShape* set, TriMeshShape* mesh) { return sphere_set_track::SpheresAgainst(set, *mesh); }

i32 SphereSetVsTree(SphereSetShape* set, TreeShape* tree) { return sphere_set_track::SpheresAgainst(set, *tree); }
