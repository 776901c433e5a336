// Tyre marks: each wheel that spins, locks, slides on loose ground or
// scrapes in a crash lays a trail, a strip of vertex pairs that stays on the
// ground for the rest of the race until its storage is needed again. A
// fixed pool of trails shares one vertex buffer in which each trail owns a
// fixed slice; a full slice continues in another trail from its last pair.
// Trails are drawn batched by the ground's material.
#pragma once

#include "core/maths/bbox.h"
#include "core/maths/vec3.h"
#include "core/tweak/tweak_kinds.h"
#include "core/types.h"

struct Bike;
struct TrackView;
class ShadowedVertexBuffer;

struct Skid {
    i32 countdown = -12768;  // 5 when started or seen; down one a view that culls it
    Bike* owner = nullptr;   // null: free
    i32 wheel = -1;          // 0 front, 1 rear
    i32 material = -1;       // the ground's material when the trail started
    f32 v = 0.0f;            // texture v, down along the trail
    Vec3 lastPoint;
    Vec3 lastSide;           // half the width, across the trail
    i32 floatCount = -1;     // steps the latest pair was moved, not appended
    BBox box;
    u8 visible = 0;
    i32 first = 0;           // the trail's slice in the vertex buffer
    i32 end = 0;             // one past the last vertex laid
};

namespace Skids {

constexpr i32 kMaterials = 13;
constexpr i32 kVertexBytes = 24;
constexpr i32 kNeverUsed = -12768;

extern TweakBool update;
extern TweakInt density;
extern TweakBool draw;
extern TweakBool dynamic;
extern TweakFloat width, widthMultiplier, minGap;
extern TweakInt maxFloatTime;
extern TweakFloat floorNormalShift, grassMultiplier, sandMultiplier, minVelWidthModify, minVelLeaveTrails,
    minVelLeaveCrashSkids, vDistanceMultiplier, minSpin, minLock, minJitter, nearClip, farClip;
extern TweakBool debug, debugRenderState, drawBounding;
extern TweakInt initialAge;

struct Sizes {
    i32 trails = 0;    // N
    i32 vertices = 0;  // V (odd)
    i32 slice = 0;     // S = V / N
};
// The pool's sizes at a density 0..100; all 0 at density 0.
Sizes SizesFor(i32 densityPercent);

// What the marking rule reads of one wheel.
struct WheelInput {
    bool rear = false;
    f32 spin = 0.0f;
    f32 lock = 0.0f;
    f32 jitter = 0.0f;      // the body's
    bool contact = false;
    i32 material = 0;
    f32 speedSquared = 0.0f;  // the body's linear velocity
    bool crashed = false;
};
// Whether the wheel marks the ground this step (the debug rule when
// "skids/debug" is on).
bool Marks(const WheelInput& wheel);

// Sizes the pool from "skids/density", makes the buffer, loads the pages
// ("misc/skid-track.tpage" for the track, "misc/skid-grass.tpage" for the
// loose ground).
void Load();
// The same with the pages read from the files given.
void LoadFrom(const char* trackPage, const char* grassPage);
// Every trail empty and free; the bikes' pointers are the caller's.
void ResetAll();
// Frees the pool (a race's end; tests).
void Unload();
void UpdateBike(Bike* bike);
void Update();
void Draw(const TrackView& view);

// Both of the bike's trails released and its pointers cleared (a bike reset
// or put back on the track).
void ReleaseBike(Bike* bike);
// Both trails of every bike released (a restored replay state, before
// ResetAll).
void ReleaseAll();

// The record to reuse: free, the lowest countdown below 0, ties by index;
// -1 when none.
i32 FindFree();
// Starts a trail for the bike's wheel, continuing previous when given.
void Start(Bike* bike, i32 wheel, i32 material, Skid* previous);
void Restart(Skid* skid, i32 material);
// Lays a pair in the skid's slice; false when it is full.
bool AddPair(Skid* skid, f32 v, const Vec3& point, const Vec3& side, bool floating);
// One step of an active trail with its wheel's contact point, normal, the
// contact speed and the body's side axis (Update feeds it from the bike).
void LayPoint(Skid* skid, const Vec3& contactPoint, const Vec3& normal, const Vec3& contactVelocity,
              const Vec3& sideAxis);
// A drawn view saw (true) or culled the trail.
void NoteView(Skid* skid, bool seen);

i32 Count();
Skid* At(i32 index);
Sizes CurrentSizes();
i32 ActiveCount();
// Vertices laid since the load (pairs times two).
u32 VerticesLaid();
const ShadowedVertexBuffer& Buffer();

}  // namespace Skids

namespace SkidHandle {
// Lets a trail go (its marks stay until the record is reused).
void Release(Skid* skid);
}  // namespace SkidHandle
