// The bikes heard in a race: five bike sound objects, one bound for ever
// to each listener. Each step the crowd's update hands them to the bikes
// nearest to the views (AssignNearest) and runs each object that has a
// bike: its presence and volume, where the bike is heard from its view,
// the engine loops, wind and rumble for the view's own bike, skids,
// scrapes, impacts and backfires.
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

struct Bike;
struct Camera;
struct Listener;
struct Voice;

// Two voice slots of a surface loop (rumble, skid, scrape): a change of
// surface fades the old slot out as the new one fades in.
struct SurfaceLoop {
    Voice* voices[2] = {};
    i32 current = 0;
    i32 surface = -1;  // the sample playing in the current slot; -1 none
};

struct BikeSound {
    u32 listenerIndex = 0;
    Bike* bike = nullptr;
    Camera* view = nullptr;
    f32 presence = 0.0f;

    // The engine.
    Voice* accel = nullptr;
    Voice* decel = nullptr;
    f32 gearFactor = 1.0f;
    i32 lastGear = 0;
    u8 onThrottle = 0;
    f32 accelLevel = 0.0f;
    i32 dipCounter = 0;
    i32 dipGear = 0;
    f32 lastPitch = 0.0f;  // the accelerating loop's pitch last set
    f32 lastGain = 0.0f;   // ... and its gain

    // Backfires.
    f32 backfireSignal = 0.0f;
    i32 backfireRun = 0;
    i32 coolDown = 0;
    f32 duck = 0.0f;
    Vec3 lastVelocity;
    u8 haveLastVelocity = 0;

    // The "brring" engine of the cheat.
    Voice* brring = nullptr;
    i32 brringState = -1;  // 1 revving, 0 falling, -1 none
    i32 brringPause = 0;

    Voice* wind = nullptr;
    SurfaceLoop rumble, skid, scrape;
    u8 scraping = 0;
    u8 scrapedBefore = 0;
    u32 impactIds[4][3] = {};  // by surface class 1..4 and size
    u32 objectIds[4] = {};     // cone, barrel, board, marker
    u32 scrapeIds[2] = {};

    Listener* GetListener() const;
    // Binds the object to bike and view (null, null: detached); detaching
    // stops every voice of its listener and resets the object.
    void Attach(Bike* bike, Camera* view);
    // The detached state (counters, voices forgotten, the default impact
    // samples), its listener untouched.
    void Clear();
    // One step; leaving when its pair is no longer among the nearest.
    void Update(bool leaving);
    // Where the bike is heard: the listener's position, velocity and its
    // first spare parameter.
    void Place();

    // The pieces of the update (bike_sound_engine.cpp,
    // bike_sound_surfaces.cpp).
    void UpdateEngine();
    void UpdateBrring();
    void UpdateBackfire();
    void UpdateWind();
    void UpdateRumble();
    void UpdateSkid();
    void UpdateScrape();
    void UpdateCollisions();
};

namespace BikeSounds {

constexpr i32 kObjects = 5;
extern BikeSound objects[kObjects];

// Binds each object to its listener, detached.
void Create();
// Every object detached (the crowd's reset).
void DetachAll();
// One audible step: the nearest five (bike, view) pairs keep or take the
// objects, and every object with a bike runs.
void AssignNearest();
// Not audible: each object with a bike refreshes its listener (volume and
// gains) and runs, so that it fades with the effects.
void RefreshAll();

// The race step's start phase and step, as the objects read them; tests
// may drive them through the race clock.
bool EngineHeard();

}  // namespace BikeSounds
