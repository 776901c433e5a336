// Room track/drawing: the weather set (weather_set.h, weather_load.cpp), the
// sky (sky.h), the sectors' level of detail (track_lod.h), the track's passes
// (track_passes.cpp, with their switches in track_switches.h) and a view of
// the track drawn in the race's order (below).
// This header is the room's front door.
//
// A view's camera as the track's drawing reads it: which camera of the
// frame it is (its sky scroll), where it stands and looks, its matrices,
// and what the race's effects lend it (the sky's fog, the lightning flash,
// the shake that offsets depth). The race fills one a view before it draws.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

struct Bike;

struct TrackView {
    i32 index = 0;  // 0..3
    Vec3 position;
    Vec3 forward = Vec3(0, 0, 1);
    Matrix44 view = Matrix44::identity;
    Matrix44 projection = Matrix44::identity;
    Matrix44 viewProjection = Matrix44::identity;
    f32 skyFog = 0.0f;      // 0 none; pulls the sky's fog in by 150 a unit
    f32 flash = 0.0f;       // the lightning flash, 0..255
    f32 shake = 0.0f;       // depth offset while the track is drawn
    // What the weather's effects read of the camera: its kind, its up axis,
    // vertical field of view (radians), zoom and aspect factors, viewport
    // (screen fractions from the top left), its motion in the last step and
    // the bike it follows (null: none).
    i32 kind = 0;
    Vec3 up = Vec3(0, 1, 0);
    f32 fov = 1.15f;
    f32 zoom = 1.0f;
    f32 aspect = 0.75f;
    f32 viewX = 0.0f, viewY = 0.0f, viewW = 1.0f, viewH = 1.0f;
    Vec3 velocity;
    const Bike* target = nullptr;
    // The motion the road's speed blur follows (zero: the road stays sharp).
    Vec3 blurMotion;
};

struct Track;

namespace TrackViews {

// A view from eye towards target (a vertical field of view in radians, the
// projection's x factor, the clip planes), set on the renderer as the race's
// camera sets it: a perspective projection and a look-at view (up: y unless
// given). The x factor is height over width (0.75 for a 4:3 picture), as the
// camera's perspective matrix takes it.
TrackView Look(i32 index, const Vec3& eye, const Vec3& target, f32 fov, f32 xFactor, f32 nearZ, f32 farZ,
               const Vec3& up = Vec3(0, 1, 0));
// The view's fog from the circuit's "track/fog/" values, as the race's
// camera works it out without glare or flash.
void ApplyTrackFog(const TrackView& view, f32 nearZ, f32 farZ);
// The track's share of a view without bikes or effects, in the race's
// order: the sectors' level of detail, the opaque groups, the road, the
// second opaque set, the sky behind them, the alpha group.
void DrawTrack(Track& track, const TrackView& view);

}  // namespace TrackViews
