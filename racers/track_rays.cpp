/*
 * Picks the track's collision mesh and casts a segment against it.
 */
#include "racers/track_rays.h"

#include "physics/collision_object.h"
#include "physics/collision_world.h"
#include "physics/tri_mesh_shape.h"
#include "track/track.h"

namespace TrackRays {

namespace {

TriMeshShape* Mesh() {
    if (Track::current && Track::current->collision) return Track::current->collision;
    CollisionObject* object = CollisionWorld::StaticAt(0);
    if (!object || !object->shape || object->shape->kind != kShapeTrackMesh) return nullptr;
    // The kind test above is what makes this downcast valid.
    return static_cast<TriMeshShape*>(object->shape);
}

}  // namespace

const CollisionTriangle* Cast(const Vec3& from, const Vec3& to, f32* fraction) {
    TriMeshShape* mesh = Mesh();
    // Gives the mesh somewhere to write when the caller wants only the triangle.
    f32 unused = 0.0f;
    return mesh ? mesh->Raycast(from, to, fraction ? fraction : &unused) : nullptr;
}

}  // namespace TrackRays
