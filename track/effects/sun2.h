// The second sun: a large untextured glow standing on the horizon at the
// sun's compass bearing in a one-view race, faded in and out by a one-quad
// occlusion test of the sky there (read a frame later). Its look comes per
// circuit and weather from the ".sunparams" file (sun2_params.h).
#pragma once

#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/types.h"
#include "track/effects/sun2_params.h"

class TweakBool;
class TweakEnum;
class TweakFloat;
class TweakInt;
struct TrackView;

namespace Sun2 {

struct View {
    i32 pendingEnd = -1;  // -1: no query outstanding
    i32 firstSlot = -1;
    u32 lastPixelCount = 1;
    f32 fade = 1.0f;  // 0..1
};
extern View views[4];
extern Matrix44 matrices[4];

extern TweakBool on;  // "sun2/on"
extern TweakInt segments;
extern TweakFloat width, width2, height, height2, start, end;
extern TweakInt centre[4], rimEnd[4], rimEnd2[4];
extern TweakInt zmode;
extern TweakFloat rotate;
extern TweakEnum blend;
extern TweakFloat lift, fovAdjust, fovMod, fovCentre;
extern TweakFloat vistestZ, vistestW, vistestH;
extern TweakBool showVistest;
extern TweakFloat fadeSpeed;
extern TweakInt fadeStart;

void Reset();
// "sun2/on" and "sun/on", one camera at most, the display's gouraud alpha;
// with strict no picture cheat (wireframe counts here).
bool Enabled(bool strict);
void TestVisibility(const TrackView& view);
void RenderPass(const TrackView& view);
// The glow's point, a direction from the eye: the sun's bearing lifted by
// the field of view.
Vec3 ComputePoint(const TrackView& view);
Vec3 ComputePoint(f32 fov);
// Pulls a projected point into the view towards (0, 0, 1).
void ClampToView(Vec3* p);
void DrawGlow(const TrackView& view, const Vec3& point);
// Whether a rim fraction takes the arc's width, height and colour.
bool InArc(f32 fraction);

}  // namespace Sun2
