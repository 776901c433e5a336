/*
 * Keeps the race's placed objects in one fixed table, from load to drawing and replay. Load parses
 * the object file and hands its types to Place, which applies each type's settings before it
 * constructs the instances, because the constructor reads them. An Instance joins the collision
 * world when made and leaves it when destroyed. The body carries the current pose, which drawing
 * and the saved state use, while position and axes keep the placement for Reset. SaveState and
 * LoadState walk the table in the same order, so records fit only the same set of objects.
 */
#include "track/instances.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/material_colours.h"
#include "graphics/mesh.h"
#include "graphics/shader_keys.h"
#include "physics/collision_world.h"
#include "physics/instance_hooks.h"
#include "physics/rigid_body_desc.h"
#include "track/circuit_table.h"
#include "track/effects/shine.h"
#include "track/instance_vars.h"
#include "track/track.h"

namespace instances_file {

// An instance that moved less than this since it was last lit keeps its light.
constexpr f32 kRelightDistanceSquared = 0.001f;

// Entries below g_instanceCount can be null, so loops that use them test each one. Instances point
// into g_instanceMeshes, so a mesh must outlast those that use it.
std::unique_ptr<Instance> g_instanceTable[Instances::kMaxInstances];
i32 g_instanceCount = 0;
Mesh g_instanceMeshes[Instances::kMaxTypes];
i32 g_instanceMeshCount = 0;

std::vector<Sphere> ToSpheres(const std::vector<InstanceFile::SphereRecord>& records) {
    std::vector<Sphere> out;
    out.reserve(records.size());
    for (const auto& r : records) out.push_back({r.centre, r.radius});
    return out;
}

// The sphere file of a type; empty (with a log line) when it cannot be read.
std::vector<Sphere> LoadSpheres(const std::string& type, const char* extension) {
    char path[1100];
    std::snprintf(path, sizeof path, "instances/%s.%s", type.c_str(), extension);
    std::vector<u8> bytes;
    std::vector<InstanceFile::SphereRecord> records;
    std::string why;
    if (!InstanceFile::ReadAll(path, &bytes)) {
        Log::Printf("Instances: %s cannot be read\n", path);
    } else if (!InstanceFile::ParseSpheres(bytes.data(), bytes.size(), &records, &why)) {
        Log::Printf("Instances: %s refused: %s\n", path, why.c_str());
    }
    // After either failure records is still empty, because ParseSpheres fills it only on success;
    // the type is then placed without these spheres.
    return ToSpheres(records);
}

void ApplyParams(const std::string& type) {
    // The box and the render flags start again from their defaults; the
    // mass and the kind carry over unless the file sets them.
    InstanceVars::cuboidX.Set(1.0f);
    InstanceVars::cuboidY.Set(1.0f);
    InstanceVars::cuboidZ.Set(1.0f);
    InstanceVars::renderState.Set(0);
    char path[1100];
    std::snprintf(path, sizeof path, "instances/%s.params", type.c_str());
    if (!Tweak::LoadFile(path, false)) Log::Printf("Instances: %s cannot be read\n", path);
}

// The Put and Get helpers move the caller's pointer on and check no bounds: SaveState and
// LoadState test the room for a whole record first.
void PutU32(u8*& at, u32 v) {
    at[0] = u8(v);
    at[1] = u8(v >> 8);
    at[2] = u8(v >> 16);
    at[3] = u8(v >> 24);
    at += 4;
}
void PutF32(u8*& at, f32 f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    PutU32(at, v);
}
u32 GetU32(const u8*& at) {
    const u32 v = u32(at[0]) | u32(at[1]) << 8 | u32(at[2]) << 16 | u32(at[3]) << 24;
    at += 4;
    return v;
}
f32 GetF32(const u8*& at) {
    const u32 v = GetU32(at);
    f32 f;
    std::memcpy(&f, &v, 4);
    return f;
}
void PutVec(u8*& at, const Vec3& v) {
    PutF32(at, v.x);
    PutF32(at, v.y);
    PutF32(at, v.z);
}
Vec3 GetVec(const u8*& at) {
    // Declarators in one declaration are evaluated in order, which the arguments of a single call
    // would not promise.
    const f32 x = GetF32(at), y = GetF32(at), z = GetF32(at);
    return Vec3(x, y, z);
}

}  // namespace instances_file

Instance::Instance(const InstanceFile::Placement& placement, const Mesh* typeMesh, const std::vector<Sphere>& world,
                   const std::vector<Sphere>& notWorld)
    : body(i32(InstanceRuntime::type.Get())), mesh(typeMesh) {
    RigidBodyDesc desc;
    // With a setting of 0 the description gets the body's minimum mass, and the inertia is worked
    // out from that; the raw setting still decides below whether the body is static.
    const f32 mass = InstanceVars::mass.Get();
    desc.mass = mass > 0.0f ? mass : RigidBody::kMinimumMass;
    SetBoxInertia(desc.inertia, desc.mass, InstanceVars::cuboidX.Get(), InstanceVars::cuboidY.Get(),
                  InstanceVars::cuboidZ.Get());
    desc.linearDamping = Vec3(0.1f, 0.1f, 0.1f);
    desc.angularDamping = Vec3(0.1f, 0.1f, 0.1f);
    body.SetDesc(desc);
    worldSpheres.SetSpheres(world.data(), i32(world.size()));
    bodySpheres.SetSpheres(notWorld.data(), i32(notWorld.size()));
    // The sphere sets and the object keep pointers to members of this Instance, so it must stay at
    // its address for life.
    worldSpheres.body = &body;
    bodySpheres.body = &body;
    shape.SetParts(&worldSpheres, &bodySpheres);

    // On the ground: the lowest sphere's bottom touches it, 2 cm above.
    f32 lowest = 0.0f;
    // A sphere with its centre at y 0.3 and radius 0.5 gives lowest = -0.2, so the object is
    // raised by 0.22. Starting from 0 means that spheres wholly above the origin do not pull the
    // object down.
    for (const Sphere& s : world) lowest = std::fmin(lowest, s.centre.y - s.radius);
    Vec3 p = placement.position;
    if (Track::current) p = Track::current->GroundPoint(p.x, p.y, p.z, 1);
    p.y += -lowest + 0.02f;
    position = p;

    Vec3 side;
    Vec3::Cross(side, placement.v, placement.u);
    axes.SetRow(0, side);
    axes.SetRow(1, placement.v);
    axes.SetRow(2, placement.u);

    object.shape = &shape;
    object.body = &body;
    object.enabled = 1;
    object.active = 1;
    const bool isStatic = mass == 0.0f;
    if (isStatic) {
        body.MakeStatic();
        body.SetVelocities(Vec3::zero, Vec3::zero);
    }
    renderFlags = u32(InstanceVars::renderState.Get());
    // Needs position and axes from above, and puts body and shape in place before the collision
    // world is given the object.
    Reset();
    inWorld = CollisionWorld::AddBody(&object, isStatic, false) ? 1 : 0;
    lightLevel = 0.0f;
    lightColour = Vec3::zero;
    lastLit = Vec3::zero;
    lit = 0;
}

Instance::~Instance() {
    if (inWorld) CollisionWorld::RemoveBody(&object);
}

void Instance::Reset() {
    body.Reset(position, axes);
    // The shape takes the body's own rotation (made from its quaternion),
    // as a replay record restored from that quaternion gives it again.
    shape.Place(position, body.rotation);
    body.sleepState = RigidBody::kAsleep;
}

bool Instance::Relight() {
    Vec3 d;
    Vec3::Sub(d, body.position, lastLit);
    // The lit flag covers the first call, when lastLit is still zero and an object near the origin
    // would pass as unmoved. The distance is taken from where it was last lit, not from the last
    // frame, so slow drift adds up until it passes about 3 cm, the square root of 0.001.
    if (lit && Vec3::Dot(d, d) <= instances_file::kRelightDistanceSquared) return false;
    const Vec3 l = Shine::LightAt(body.position) * (1.0f / 128.0f);
    // Most of the tint is taken out while the mean stays the same: light (1, 0.4, 0.1) has a mean
    // of 0.5 and becomes (0.575, 0.485, 0.44).
    const f32 a = (l.x + l.y + l.z) / 3.0f;
    lightColour = Vec3(0.15f * l.x + 0.85f * a, 0.15f * l.y + 0.85f * a, 0.15f * l.z + 0.85f * a);
    lightLevel = a;
    lastLit = body.position;
    lit = 1;
    return true;
}

bool Instance::Moved() const {
    Vec3 d;
    // Only the body's position counts: an object turned on the spot has not moved.
    Vec3::Sub(d, body.position, position);
    return Vec3::Dot(d, d) > 1e-4f;
}

namespace Instances {

using namespace instances_file;

void Clear() {
    // The meshes and their count are left alone, so a Place after this goes on with the next mesh
    // slot.
    for (auto& entry : g_instanceTable) entry.reset();
    g_instanceCount = 0;
}

// The objects' bodies live in the race's collision world and their meshes
// in its memory level: both are let go before that level is released.
void Forget(void*) {
    Clear();
    for (Mesh& mesh : g_instanceMeshes) mesh = Mesh();
    g_instanceMeshCount = 0;
}

void Load() {
    // The old instances go first because they point at the mesh slots that Place fills again.
    Clear();
    ClearHooks();
    g_instanceMeshCount = 0;
    // Registered ahead of the early returns, so that the release calls Forget however this load
    // ends.
    Mem::MainContext().AddReleaseCallback(Forget, nullptr);
    if (std::strcmp(InstanceVars::fileName.Get(), InstanceVars::kNoInstances) == 0) return;
    // An empty name is the circuit's own file.
    if (!InstanceVars::fileName.Get()[0] && Track::current && Track::current->row) {
        const char* id = Track::current->row->identifier;
        char path[256];
        std::snprintf(path, sizeof path, "tracks/%s/%s.instances", id, id);
        InstanceVars::fileName.Set(path);
    }
    std::vector<u8> bytes;
    if (!InstanceFile::ReadAll(InstanceVars::fileName.Get(), &bytes)) {
        Log::Printf("Instances: %s cannot be read\n", InstanceVars::fileName.Get());
        return;
    }
    std::vector<InstanceFile::Type> types;
    std::string why;
    if (!InstanceFile::Parse(bytes.data(), bytes.size(), &types, &why)) {
        Log::Printf("Instances: %s refused: %s\n", InstanceVars::fileName.Get(), why.c_str());
        return;
    }
    Place(types);
    Log::Printf("Instances: %d placed from %s\n", g_instanceCount, InstanceVars::fileName.Get());
}

void Place(const std::vector<InstanceFile::Type>& types) {
    bool overflowLogged = false;
    for (const InstanceFile::Type& type : types) {
        // The limit counts meshes built, not types read: a type whose mesh fails leaves its slot
        // to the next type.
        if (g_instanceMeshCount >= kMaxTypes) {
            Log::Printf("Instances: more than %d types, %s and the rest are left out\n", kMaxTypes, type.name.c_str());
            break;
        }
        Mesh* mesh = &g_instanceMeshes[g_instanceMeshCount];
        static u32 keys[3] = {ShaderKey(9, 0, 0, 0), ShaderKey(9, 0, 0, 0), ShaderKey(9, 0, 0, 0)};
        char path[1100];
        std::snprintf(path, sizeof path, "instances/%s.mesh", type.name.c_str());
        // Without a device (tests, tools) the objects collide undrawn.
        if (Device::device && mesh->Build(path, keys, 3, 0, 0)) {
            ++g_instanceMeshCount;
        } else {
            if (Device::device) Log::Printf("Instances: %s cannot be drawn\n", path);
            mesh = nullptr;
        }
        const std::vector<Sphere> notWorld = LoadSpheres(type.name, "notworld");
        ApplyParams(type.name);
        const std::vector<Sphere> world = LoadSpheres(type.name, "world");
        for (const InstanceFile::Placement& p : type.placements) {
            if (g_instanceCount >= kMaxInstances) {
                if (!overflowLogged) {
                    Log::Printf("Instances: more than %d placed, the rest are left out\n", kMaxInstances);
                    overflowLogged = true;
                }
                // Leaves only this type's loop; later types are still loaded and stop here at
                // their first placement. With 150 placements and then 80, the second type gets 50.
                break;
            }
            // A failed allocation leaves an empty entry that every loop skips.
            g_instanceTable[g_instanceCount++].reset(new (std::nothrow) Instance(p, mesh, world, notWorld));
        }
    }
}

void ResetAll() {
    for (i32 i = 0; i < g_instanceCount; ++i) {
        if (g_instanceTable[i]) g_instanceTable[i]->Reset();
    }
}

void Nop() {}

void DrawAll(const TrackView&) {
    if (!InstanceVars::render.Get()) return;
    bool drawn = false;
    for (i32 i = 0; i < g_instanceCount; ++i) {
        Instance* instance = g_instanceTable[i].get();
        if (!instance || !instance->mesh) continue;
        instance->Relight();
        Render::SetMaterialColour(instance->lightLevel, instance->lightColour.x, instance->lightColour.y,
                                  instance->lightColour.z);
        Matrix44 world;
        Matrix44::FromMatrix3x4(world, instance->body.rotation, instance->body.position);
        Render::SetWorldMatrix(world, 1.0f);
        instance->mesh->Draw(0, instance->renderFlags | 0x400000u, 0);
        drawn = true;
    }
    // What follows is lit as it would have been without the objects.
    if (drawn) Render::SetMaterialColour(1.0f, 1.0f, 1.0f, 1.0f);
}

i32 Count() { return g_instanceCount; }

Instance* At(i32 index) { return index >= 0 && index < g_instanceCount ? g_instanceTable[index].get() : nullptr; }

i32 MovedCount() {
    i32 moved = 0;
    for (i32 i = 0; i < g_instanceCount; ++i) {
        if (g_instanceTable[i] && g_instanceTable[i]->Moved()) ++moved;
    }
    return moved;
}

// An empty table gives 0 too, the same as records that do not fit, so the caller must also look at
// the number of objects.
u32 SaveState(u8* buffer, u32 capacity) {
    u8* at = buffer;
    for (i32 i = 0; i < g_instanceCount; ++i) {
        const Instance* instance = g_instanceTable[i].get();
        if (!instance) continue;
        // Asks for the full 112 bytes even when a sleeping object's record takes 80, so capacity
        // should allow kStateBytes for each instance.
        if (u32(at - buffer) + kStateBytes > capacity) return 0;
        const RigidBody& b = instance->body;
        const u32 state = u32(b.sleepState);
        PutU32(at, state);
        PutVec(at, b.position);
        PutF32(at, b.orientation.x);
        PutF32(at, b.orientation.y);
        PutF32(at, b.orientation.z);
        PutF32(at, b.orientation.w);
        if (state != RigidBody::kAsleep) {
            PutVec(at, b.velocity);
            PutVec(at, b.angularVelocity);
            PutF32(at, b.sleepTimer);
            PutF32(at, b.airborneTime);
        }
        PutVec(at, instance->worldSpheres.currentPosition);
        for (int r = 0; r < 3; ++r) PutVec(at, instance->worldSpheres.currentOrientation.Row(r));
    }
    return u32(at - buffer);
}

u32 LoadState(const u8* buffer, u32 size) {
    const u8* at = buffer;
    for (i32 i = 0; i < g_instanceCount; ++i) {
        Instance* instance = g_instanceTable[i].get();
        if (!instance) continue;
        const u32 left = size - u32(at - buffer);
        if (left < 4) return 0;
        // The state is read ahead without moving on, because it decides how long the whole record
        // must be.
        const u8* peek = at;
        const u32 state = GetU32(peek);
        if (state > RigidBody::kAsleep) return 0;
        // An object at rest has no velocities (24 bytes) and no timers (8), so its record is 112 -
        // 32 = 80 bytes.
        const u32 need = kStateBytes - (state == RigidBody::kAsleep ? 32u : 0u);
        if (left < need) return 0;
        at += 4;
        const Vec3 position = GetVec(at);
        Quat q;
        q.x = GetF32(at);
        q.y = GetF32(at);
        q.z = GetF32(at);
        q.w = GetF32(at);
        Vec3 velocity, spin;
        f32 timer = 0.0f, airborne = 0.0f;
        if (state != RigidBody::kAsleep) {
            velocity = GetVec(at);
            spin = GetVec(at);
            timer = GetF32(at);
            airborne = GetF32(at);
        }
        GetVec(at);  // the sphere set follows the body's pose
        for (int r = 0; r < 3; ++r) GetVec(at);
        const f32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // One NaN or infinity makes the whole sum not finite, so a single test covers all the
        // values. The length test is negated so that a NaN length, for which the comparison is
        // false, is refused as well; so is a length of 1.02.
        if (!std::isfinite(position.x + position.y + position.z + velocity.x + velocity.y + velocity.z + spin.x +
                           spin.y + spin.z + timer + airborne) ||
            !(std::fabs(length - 1.0f) < 0.01f)) {
            return 0;
        }
        RigidBody& b = instance->body;
        // The sleep state and timers are written after the calls that place and move the body, so
        // the recorded values stand whatever those calls do to them.
        b.SetPlacement(position, q);
        if (!b.IsStatic()) b.SetVelocities(velocity, spin);
        b.sleepState = i32(state);
        b.sleepTimer = timer;
        b.airborneTime = airborne;
        // Both sphere sets are placed from the restored body, as in Reset; the recorded centre and
        // axes were only read past.
        instance->shape.Place(b.position, b.rotation);
    }
    return u32(at - buffer);
}

}  // namespace Instances
