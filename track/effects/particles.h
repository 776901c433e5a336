// Grass, gravel, exhaust smoke, sparks, rain spray and dust thrown up by
// the bikes and by fallen riders, in single-view races. Every particle is a
// point sprite whose whole life is decided at its birth: the program writes
// its birth position, velocity, colour and frame once into a ring of slots
// in one shared vertex buffer, and the "particles" vertex shader moves,
// fades, tints and sizes it from its age with per-type curve constants.
#pragma once

#include "core/maths/vec3.h"
#include "core/tweak/tweak_kinds.h"
#include "core/maths/random.h"
#include "core/types.h"

struct Bike;
class Rider;
struct TrackView;

namespace Particles {

enum TypeIndex : i32 { kGrass = 0, kGravel, kSmoke, kSpark, kSpray, kDust, kTypeCount };
constexpr i32 kEmitters = 40;  // 0..19 the bikes, 20..39 the riders
constexpr u32 kVertexBytes = 32;

extern TweakBool on;
extern TweakInt density;
extern TweakFloat sparkLeanAngle, smokeNumMul, smokeThresh2s, smokeThresh4s;

// What an emitter function writes for one step.
struct EmitterSample {
    f32 rate = 0.0f;  // particles a step
    i32 count = 0;
    Vec3 position;
    Vec3 velocity;    // per step
    f32 lift = 1.0f;
    f32 shade = 1.0f;
};

// What the emitters read of a bike, gathered once a step (tests build it
// by hand).
struct BikeView {
    i32 index = 0;
    bool ghost = false;
    bool cameraBike = false;
    Vec3 position, forward = Vec3(0, 0, 1), up = Vec3(0, 1, 0);
    Vec3 displacement;
    i32 crashTimer = 0;
    bool wheelContact[2] = {};
    i32 wheelMaterial[2] = {};
    Vec3 wheelPoint[2];
    f32 spin = 0.0f;       // the rear wheel's
    f32 rearLock = 0.0f;
    u8 skidFlags = 0;      // bit 0 front, bit 1 rear
    f32 groundSlide = 0.0f;
    i32 groundMaterial = 0;
    Vec3 groundPoint;
    f32 revs = 0.0f, revCeiling = 1.0f, throttle = 0.0f;
    bool engineCut = false;
    f32 leanAngle = 0.0f;  // degrees
    bool leanLimit = false;
    f32 leanLimitFactor = 0.0f;
    f32 displaySpeed = 0.0f;
    i32 exhaustCount = 0;
    Vec3 exhaustPoint;     // already placed in the world
    bool backfire = false;
    bool twoStroke = true;
    f32 cameraDistance = 0.0f;
};

struct RiderView {
    Vec3 displacement;
    f32 groundAmount = 0.0f;
    i32 groundMaterial = 0;
    Vec3 groundPoint;
};

// The emitter rules (they write only the sample).
void GrassRule(const BikeView& bike, i32 material, EmitterSample* s);
void GrassRiderRule(const RiderView& rider, i32 material, EmitterSample* s);
void SmokeRule(const BikeView& bike, i32 raceFrame, i32 weather, EmitterSample* s);
void SparkRule(const BikeView& bike, i32 raceFrame, EmitterSample* s);
bool SparkGate(i32 bikeIndex, i32 raceFrame);
void SprayRule(const BikeView& bike, EmitterSample* s);
void SprayRiderRule(const RiderView& rider, EmitterSample* s);
void DustRule(const BikeView& bike, EmitterSample* s);
void DustRiderRule(const RiderView& rider, EmitterSample* s);

// The ring of one type's slots, as the update and draw move its cursors.
struct Ring {
    i32 first = 0, end = 0;
    i32 coolStart = 0, liveStart = 0, head = 0;
    i32* births = nullptr;  // slot s at births[s - first]; -1 free, >= 0 live, -8..-2 cooling
    i32 lastFrame = 0;

    i32 Next(i32 slot) const { return slot + 1 == end ? first : slot + 1; }
    i32 Live() const;
    i32 Free() const;
    // Retires live slots older than duration, releases cooled ones.
    void Retire(i32 raceFrame, i32 duration);
    void Release();
    // One draw's ageing of the cooling slots.
    void Cool();
    // Reserves up to count slots at the head (born at raceFrame); returns how many.
    i32 Reserve(i32 count, i32 raceFrame);
};

void Load();
// The effects' random stream, which the rain drops on the lens share.
Random& SharedRandom();
void Unload();
void Update();
void Draw(const TrackView& view);

bool Enabled();
// Slots of a type (0 when silent), and its live particles.
i32 Slots(i32 type);
i32 LiveCount(i32 type);
const Ring& RingOf(i32 type);
// Every slot free again (the benchmark between its rounds).
void ClearRings();
// Spawns the samples' particles of one type as Update does (tests and the
// benchmark): per emitter in order, until the ring is full.
i32 SpawnForTest(i32 type, EmitterSample* samples, i32 raceFrame);

}  // namespace Particles
