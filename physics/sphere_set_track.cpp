// Sphere set against the track's collision mesh: the leaves that the set's
// swept box (grown by the skin) overlaps, then every sphere against every
// face in them. A
// sphere touches a face while within the face's skin, and not once it was
// already behind the face at the previous sub-step (it fell through, or
// lies under another road).
#include "physics/contact.h"
#include "physics/contact_pool.h"
#include "physics/pair_tests.h"
#include "physics/rigid_body.h"
#include "physics/sphere_set_shape.h"
#include "physics/surface_material.h"
#include "physics/tri_mesh_shape.h"

i32 SphereSetVsTrack(SphereSetShape* set, TriMeshShape* mesh) {
    RigidBody* body = set->body;
    if (!body) return 0;
    // The box grows by the faces' skin: a sphere resting on a level face
    // has its box's floor exactly on the face's box, which a query does not
    // reach, and the contact that holds it up would come and go.
    const Vec3 skin(CollisionTriangle::kSkin, CollisionTriangle::kSkin, CollisionTriangle::kSkin);
    const BBox box{set->bounds.min - skin, set->bounds.max + skin};
    const BoxTreeNode* const* leaves;
    const i32 leafCount = mesh->Query(box, leaves);
    i32 made = 0;
    for (i32 l = 0; l < leafCount; ++l) {
        const BoxTreeNode* leaf = leaves[l];
        for (i32 t = 0; t < leaf->count; ++t) {
            const CollisionTriangle& triangle = mesh->triangles[leaf->first + t];
            for (i32 s = 0; s < set->count; ++s) {
                const Sphere& now = set->current[s];
                CollisionTriangle::SphereHit hit;
                if (!CollisionTriangle::SphereTest(triangle, set->previous[s].centre, now.centre, now.radius, &hit,
                                                   false)) {
                    continue;
                }
                Contact* contact = ContactPool::Take(body, nullptr);
                if (!contact) return made;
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
                ++made;
            }
        }
    }
    return made;
}
