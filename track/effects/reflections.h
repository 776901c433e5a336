// The wet road's reflections in a rainy race with one or two views: once a
// view, before the track's road, the reflection target is filled with the
// picture (or the sky) mirrored about the horizon and the bikes and riders,
// each mirrored about the ground under its own bike (none where no ground
// lies below); the road pass lays that picture upside down over the road,
// by a strength the view's roll, pitch and height and the spline's channels
// give (channel A0 looking along the track, A1 against it, C the cover).
#pragma once

#include "core/maths/vec3.h"
#include "core/types.h"

class Texture;
struct Bike;
class TriMeshShape;
class TweakBool;
class TweakFloat;
struct LodCamera;
struct TrackView;

namespace Reflections {

extern TweakBool draw;  // "display/reflection/draw"
extern TweakFloat voffset, rvoffset, angScale, pitchBase, pitchScale, heightBase, heightScale;

// Enabled in the rain with fewer than three views, when pixel shaders with
// four texture layers or a stencil buffer can lay it.
void Load();
bool Enabled();
// Renders one view's reflection (the bike and rider draw lists of lod).
void Draw(const TrackView& view, const LodCamera* lod);
// Fills the bound reflection target with the screen copy's picture, turned
// by twice the view's roll and moved to the horizon line (offset in half
// view heights), tinted by the sky and a lightning flash.
void FillFromScreen(const TrackView& view, f32 roll, f32 horizon);
// The reflection's picture for the road pass, the view's strength in its
// alpha; null when there is none. The strength itself, when asked for.
Texture* Target(f32* strength = nullptr);

// The point whose ground a bike and its rider are mirrored in: a quarter
// unit down and three quarters ahead of the bike.
Vec3 MirrorProbe(const Bike& bike);
// The plane (normal . p + d = 0) of the ground under a probe point, cast
// from a unit above it to four units below through mesh (null: the
// track's collision mesh); false where no ground lies there (the object
// then has no reflection).
bool MirrorPlane(const Vec3& probe, Vec3* normal, f32* d, const TriMeshShape* mesh = nullptr);

// The strength of a view's reflection, 0..1.
struct StrengthInputs {
    f32 roll = 0.0f;          // radians
    f32 horizon = 0.0f;       // the horizon offset, in half view heights
    f32 height = 0.0f;        // the camera over the track's centre at the bike
    f32 along = 1.0f;         // the view's horizontal forward . the track's forward
    f32 a0 = 255.0f, a1 = 255.0f, c = 0.0f;  // the spline's byte channels
    bool started = true;      // from start phase 5 on
};
f32 Strength(const StrengthInputs& in);
// The roll, the horizon offset and the camera's horizontal forward of a
// view (the roll negated under the mirror cheat).
void ViewAngles(const TrackView& view, f32* roll, f32* horizon, f32* along);

}  // namespace Reflections
