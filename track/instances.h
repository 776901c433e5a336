// The circuit's placed objects: cones, barrels, boards and the like, each a
// mesh with a rigid body and two sphere sets (one against the track, one
// against bikes), placed on the ground at race load from the circuit's
// ".instances" file, knocked about by bikes and riders, put back at every
// restart, recorded in replay frames and drawn lit by where they stand.
#pragma once

#include <string>
#include <vector>

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "physics/collision_object.h"
#include "physics/instance_body.h"
#include "physics/pair_shape.h"
#include "physics/sphere_set_shape.h"
#include "track/instance_file.h"

struct TrackView;
struct ByteBuffer;
class Mesh;

struct Instance {
    Instance(const InstanceFile::Placement& placement, const Mesh* typeMesh, const std::vector<Sphere>& world,
             const std::vector<Sphere>& notWorld);
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;
    ~Instance();

    // Back to the placement, at rest.
    void Reset();
    // The light from where the body stands, unless it has not moved since
    // it was last lit; true when it was lit anew.
    bool Relight();
    // Moved from its placement by more than a centimetre.
    bool Moved() const;

    CollisionObject object;
    PairShape shape;
    SphereSetShape worldSpheres;
    SphereSetShape bodySpheres;
    InstanceBody body;
    const Mesh* mesh = nullptr;
    u32 renderFlags = 0;
    Vec3 position;
    Matrix33 axes = Matrix33::identity;
    f32 lightLevel = 0.0f;
    Vec3 lightColour;
    Vec3 lastLit;
    u8 lit = 0;
    u8 inWorld = 0;
};

namespace Instances {

constexpr i32 kMaxInstances = 200;
constexpr i32 kMaxTypes = 16;
// The record of one instance: state, position and orientation, velocities
// and two words when not at rest, the first sphere set's centre and axes.
constexpr u32 kStateBytes = 4 + 12 + 16 + 24 + 8 + 12 + 36;

void Load();
// Places the objects of a parsed file (the load's second half; tests give
// hand-made files). Types come from "instances/<name>.*".
void Place(const std::vector<InstanceFile::Type>& types);
// Frees every instance (their bodies leave the collision world).
void Clear();
void ResetAll();
// The per-step update: nothing to do.
void Nop();
void DrawAll(const TrackView& view);

i32 Count();
Instance* At(i32 index);
// Instances moved from their placement.
i32 MovedCount();

// Every instance in table order into buffer (at most capacity bytes);
// returns the bytes written, 0 when they do not fit.
u32 SaveState(u8* buffer, u32 capacity);
// Reads what SaveState wrote; returns the bytes read, 0 (and nothing
// changed past the instance that failed) for a short or bad record.
u32 LoadState(const u8* buffer, u32 size);
// The same records in a replay keyframe: the count of objects, the bytes
// of their records, then the records (instances_state.cpp). False when
// the record is bad or does not match the placed objects.
void SaveState(ByteBuffer* buffer);
bool LoadState(ByteBuffer* buffer);

}  // namespace Instances
