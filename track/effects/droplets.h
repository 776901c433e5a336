// Raindrops on the lens (or the visor in the cockpit views) in a rainy
// one-view race: up to 256 drops in screen space, born at a rate that grows
// with the camera's forward speed, sliding down the screen's "down" and
// pushed out and up by the wind of travel, fading out. Each camera kind has
// its set of tuning variables ("display/droplets/SET/KEY"); kinds without
// one get no drops. A cut of the camera (a new kind or a jump) clears its
// drops and may splatter new ones.
#pragma once

#include "core/maths/vec3.h"
#include "graphics/camera.h"
#include "core/types.h"

class TweakBool;
class TweakFloat;
struct TrackView;

namespace Droplets {

constexpr i32 kMax = 256;

struct Droplet {
    f32 x = 0, y = 0;    // screen fractions, 0..1 across and down
    f32 vx = 0, vy = 0;  // a step
    f32 size = 0;
    f32 alpha = 0;
    u8 fading = 0;  // small: has started to fade; big: has reached its alpha
    u8 big = 0;
    i32 camera = -1;  // -1: a free slot
};

enum Key : i32 {
    kGravity, kWindage, kUpness, kInertia, kFreq, kSpeedFreq, kSize, kSizeRand, kSizeBig, kBigFreq, kBigAlpha,
    kAlpha, kAlphaRand, kStretch, kTiltOff, kFadeout, kFadeSpeed, kFadeFast, kSplatter, kSpray, kSprayFocus,
    kSpraySize, kKeyCount
};
enum Set : i32 { kNormal, kCockpit, kTrackcam, kBikecam, kWheelcam, kFrontend, kSetCount };
// The variable set of a camera kind; -1 for kinds without drops.
i32 SetOfKind(i32 kind);
f32 Value(i32 set, Key key);

extern TweakBool draw;     // "display/droplets/draw"
extern TweakBool stencil;  // "display/droplets/stencil"

struct State {
    u8 enabled = 0;
    Droplet drops[kMax];
    i32 lastKind[4] = {-1, -1, -1, -1};
    Vec3 lastPosition[4];
};
extern State state;

// What the update reads of one camera.
struct CameraInput {
    i32 kind = 0;
    bool targetInactive = false;
    f32 cover = 0.0f;  // the followed bike's spline channel C, 0..255
    Vec3 position;
    Vec3 forward = Vec3(0, 0, 1);
    Vec3 up = Vec3(0, 1, 0);
    Vec3 velocity;
    f32 aspect = 0.75f;
    f32 sprayExposure = 0.0f;
};

// frontend: drops without a camera (the frontend's own screen).
void Load(bool frontend);
void Update(bool frontend);
// The step over given cameras (tests and the race's update).
void Step(const CameraInput* cameras, i32 count, bool frontend);
// Whether refraction can be drawn: with a screen copy, the droplet target
// and pixel shaders each drop shows the picture round it upside down
// through its refraction map, stretched along its path. Without, the drops
// are the plain droplet texture.
bool RefractionAvailable();
// Copies the view's part of the screen copy upright into the droplet target.
void Draw(const TrackView& view);
// The drops of the view, expanded by the "droplets" vertex shader: flat
// over the view, or in a cockpit view with the stencil on the visor plane
// where the cockpit marked the stencil with 1.
void DrawStencilled(const TrackView& view);
bool StencilEnabled();
// The visor plane of a bike at p with forward f and up u: its x axis half
// a unit across, its y axis a quarter unit down, so that drop coordinates
// 0..1 across and down span the plane in front of the rider's eyes.
Render::AxisFrame VisorFrame(const Vec3& p, const Vec3& f, const Vec3& u);
// The alpha factor of a trackside camera's drops at scale k.
f32 TracksideAlpha(f32 k);
// A drop's direction on the screen and its stretch.
void Direction(const Droplet& d, i32 set, bool refraction, f32* dx, f32* dy, f32* stretch);
// Live drops of a camera.
i32 CountFor(i32 camera);

}  // namespace Droplets
