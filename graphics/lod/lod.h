// Level of detail of bikes and riders: before a view's bikes and riders are
// drawn, each is measured against the view's camera (on screen, how far once
// the field of view is counted, where it stands in the order of distance)
// and given a mesh level (2 finest, 1, 0 coarsest, -1 not drawn) for itself
// and for its shadow, limited by distance thresholds and by quotas (only the
// n nearest may have a level). Thresholds shrink in split-screen play.
//
// The pass reads the race's bikes, riders and cameras through the small
// records below, which the race fills before it draws a view.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

class TweakFloat;
class TweakInt;

// A bike or a rider as the pass measures it.
struct LodSubject {
    const void* object = nullptr;
    Matrix43 transform = Matrix43::identity;  // rotation rows, then the position row
    Vec3 boxMin, boxMax;                      // in the object's own space
};

// One bike of the race with its rider.
struct LodBike {
    LodSubject bike;
    LodSubject rider;
    bool hidden = false;
    Vec3 wheelCentres[2];  // front, rear, in the world
};

// The view's camera.
struct LodCamera {
    i32 kind = 0;                    // 0..21
    const void* target = nullptr;    // the bike it follows
    Vec3 position;
    Vec3 direction = Vec3(0, 0, 1);  // unit
    f32 zoom = 1.0f;                 // divides distances
    f32 fieldOfView = 1.0f;          // radians, the whole angle
    Matrix44 viewProjection = Matrix44::identity;
};

struct LodEntry {
    const void* object = nullptr;
    f32 distance = 0.0f;
    f32 band = 0.0f;
    i32 onScreen = 0;
    i32 shadowOnScreen = 0;
    i8 meshLevel = -1;
    i8 distanceLevel = -1;
    i8 shadowLevel = -1;
    u8 slot = 224;
    u8 cameraInside = 0;
    // Bikes only: the windscreen's level and each wheel's.
    i8 windscreenLevel = -1;
    i8 wheelLevels[2] = {-1, -1};
    const LodBike* bike = nullptr;
};

struct LodList {
    static constexpr u32 kCapacity = 32;
    LodEntry* entries[kCapacity] = {};
    u32 count = 0;
};

namespace Cameras {
// The number of views drawn in the frame (1 to 4); the race's cameras own it
// (race/state/camera.h), declared here so that graphics code need not see the
// race's camera record.
extern i32 viewCount;
}  // namespace Cameras

namespace Lod {

constexpr u8 kNoSlot = 224;

// The race's bikes (the race sets them before drawing; none by default).
extern const LodBike* bikes;
extern u32 bikeCount;
// The track's unit light direction (the zero vector: none).
extern Vec3 lightDirection;

// The lists the last SelectAll filled.
extern LodList bikeList;
extern LodList riderList;

// Distance, quota and bias variables of one kind of object.
struct LevelVars {
    TweakFloat* dist[3];
    TweakInt* quota[3];
};
extern const LevelVars bikeLevels, riderLevels, bikeShadowLevels, riderShadowLevels;
extern TweakInt trackBias, bikeBias, riderBias, shadowBias;
extern TweakFloat wheelDist0, wheelDist1, wheelDist2, windscreenDist;

// Fills both lists for this view.
void SelectAll(const LodCamera& camera);
// Measures one object; null when neither it nor its shadow is on screen
// (or the per-frame pool is full).
LodEntry* MakeEntry(const LodCamera& camera, const LodSubject& subject);
// Ascending by distance, then the band values.
void SortAndBand(LodList& list);
void AssignLevels(LodList& list, const LevelVars& vars, i32 bias);
void AssignShadowLevels(LodList& list, const void* own, const LevelVars& vars, i32 bias, u8 slotBase);
void AssignWheelLevels(const LodCamera& camera);
f32 FadeFactor(const LodEntry& entry, f32 d, i32 n);
// The bias for the number of views drawn (Cameras::viewCount).
i32 ScaleDistance(i32 bias, i32 shadow);
// Empties the pool and both lists.
void ResetPool();

}  // namespace Lod
