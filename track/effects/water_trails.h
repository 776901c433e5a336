// Water trails on the wet track in a rainy one-view race: the rear wheel of
// a bike riding through the water lays a strip of two vertices every few
// steps; each trail widens and fades with its age, only the first
// "watertrail/maxtrails" in priority order stay visible, and a trail that
// fills its 14 segments goes on in a new trail without a gap.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class TweakBool;
class TweakFloat;
class TweakInt;
struct Bike;
struct TrackView;

namespace WaterTrails {

constexpr i32 kTrails = 32;
constexpr i32 kVerticesPerTrail = 28;

struct Vertex {
    Vec3 position;
    Vec3 offset;    // across the track, scaled by the edge's lean factor
    f32 layTime = 0;
    f32 edge = 0;   // 0 or 1
    f32 speed = 0;  // 0..1
};

struct Trail {
    u8 active = 0;
    u8 laying = 0;
    Bike* owner = nullptr;
    i32 firstVertex = 0;
    i32 primitiveCount = 0;
    i32 nextVertex = 0;
    f32 startTime = 0;
    f32 life = 0;
    i32 hold = 0;
    f32 visibility = 0;
    i32 layCountdown = 0;
    Vec3 lastPosition;
};

// One wake: a bike and whether its rear wheel is in the water.
struct Wake {
    Bike* bike = nullptr;
    u8 inWater = 0;
};

struct State {
    u8 active = 0;
    Trail trails[kTrails];
    Vertex vertices[kTrails * kVerticesPerTrail];
    i32 bikeTrail[20];  // each bike's current trail, -1 none
    Wake wakes[20];
    i32 wakeCount = 0;
    f32 clock = 0;
};
extern State state;

extern TweakBool on;          // "watertrail/on"
extern TweakInt layCountdown;  // "watertrail/laycountdown"
extern TweakFloat widthMod, initWidth, rampDown, rampUp, fade;
extern TweakInt maxTrails;    // "watertrail/maxtrails"
extern TweakBool opaque;      // "watertrail/opaque"

// Active in the rain with one view and "watertrail/on".
bool Active();
void Load();
// One race step: the wakes taken from the race's bikes, then Step.
void Update();
// One step with the wakes as they are: trails started, stopped, continued
// and laid, and aged.
void Step();
// Chooses the visible trails (the nearest bikes' in the last frame drawn
// first) and draws them.
void Draw(const TrackView& view);
// The wakes of the next step (tests), and the choice of Draw without
// drawing.
void SetWakes(const Wake* wakes, i32 count);
void UpdateVisibility();
i32 Start(Bike* bike);
void Stop(Bike* bike);
i32 FindFree();

}  // namespace WaterTrails
