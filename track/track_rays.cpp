// Rays against the circuit's collision mesh: the ground under a point, the
// lap line, the cameras' walls, shadows and reflections.
#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/tri_mesh_shape.h"
#include "track/track.h"

TriMeshShape* Track::CollisionMesh() {
    if (current && current->collision) return current->collision;
    CollisionObject* object = CollisionWorld::StaticAt(0);
    if (!object || !object->shape || object->shape->kind != kShapeTrackMesh) return nullptr;
    return static_cast<TriMeshShape*>(object->shape);
}

const CollisionTriangle* Track::RaycastCollision(const TriMeshShape* mesh, const Vec3& from, const Vec3& to,
                                                 f32* fraction, const QuadTreeNode* node) {
    f32 unused = 0.0f;
    return mesh ? mesh->Raycast(from, to, fraction ? fraction : &unused, node) : nullptr;
}

const CollisionTriangle* Track::RaycastCollision(const Vec3& from, const Vec3& to, f32* fraction) {
    return RaycastCollision(CollisionMesh(), from, to, fraction);
}
