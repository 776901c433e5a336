// The sun's lens effects in a one-view race: each frame an occlusion test of
// a 32 x 16 pixel patch round the sun (4 x 4 cells, read a frame later)
// measures how much open sky is left there, and from that measure a glow
// (the glare), streaks (the flare) and untextured sparkles along the line
// through the screen centre are drawn over the finished view. The camera's
// post effects wash out by ForCamera.
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"

class Texture;
class TweakBool;
class TweakEnum;
class TweakFloat;
struct TrackView;

namespace SunFlare {

constexpr i32 kCells = 16;
constexpr i32 kFractions = 20;

struct SunView {
    u32 lastPixelCount = 64;
    f32 visibility[kFractions] = {};  // the first 16 are the cells, 0..1
    f32 average = 0.0f, maximum = 0.0f, minimum = 1.0f;
    i32 pendingEnd = -1;  // -1: no queries outstanding
    i32 firstSlot = -1;
    u8 visible = 0;
    Vec3 sunDirection;    // unit, from the eye towards the sun
    Vec3 flarePosition;   // the sun on the screen, -1..1
    Matrix44 projection = Matrix44::identity;
    Matrix44 view = Matrix44::identity;
    u8 snap = 1;
};
extern SunView views[4];
// The smoothed strength ForCamera keeps.
extern f32 strength;

extern TweakBool on;             // "sun/on"
extern TweakEnum flareBlend;     // "sun/flare/blend"
extern TweakEnum glowBlend;      // "sun/glow/blend"
extern TweakEnum sparkleBlend;   // "sun/sparkle/blend"
extern TweakFloat visOffRange;   // "sun/vis_off_range"

// The blend mode (0..15) of a blend-mode variable's choice.
u32 BlendOf(const TweakEnum& var);

// "track/sun/on" and "sun/on" with at most one camera; with strict, also no
// picture cheat that hides the sun (sketch, pop video, edged, emboss, grow
// and kill colour, mosaic, kaleidoscope).
bool Enabled(bool strict);
void Load();
void TestVisibility(const TrackView& view);
void Draw(const TrackView& view);
void FlagCamera(i32 index);
// The camera's wash-out: the fade values (value1, value2) pulled towards the
// near side and the channels scaled by how straight the camera looks into
// a visible sun. Nothing changes when the flare is not enabled.
void ForCamera(const TrackView& view, f32 amount, f32* value1, f32* value2, i32* r, i32* g, i32* b);
// How visible the sun's disc is towards an angle (radians, 0 right, up
// positive) from the cells of a record.
f32 AngularVisibility(f32 angle, const SunView& record);
// Reads the record's query results (one frame behind); 1 when any cell
// shows sky.
u8 CollectQueryResults(SunView& record);
// The unit vector from the eye towards the sun.
Vec3 SunDirection();
// The offset of Draw's step 4 from a record's cells along the screen axes,
// its sum and average; false when no cell shows sky (nothing may be drawn).
bool CellOffset(const SunView& record, f32* ox, f32* oy, f32* average);

}  // namespace SunFlare
