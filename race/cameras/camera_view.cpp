// A camera turned into the renderer's view when the race draws its
// viewport: the viewport laid out by the camera count, the render view
// with the kind's colour scale and the blur, the projection and view with
// the speed shake, the scene light and the fog.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/shell/game_flags.h"
#include "core/shell/render_view.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/lod/lod.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_fog.h"
#include "race/cameras/camera_random.h"
#include "race/cameras/camera_vars.h"
#include "race/cameras/camera_view.h"
#include "track/cheats.h"
#include "track/effects/detail_blur.h"
#include "track/effects/lightning.h"
#include "track/effects/pop_video.h"
#include "track/effects/sun_flare.h"
#include "track/track.h"
#include "track/track_environment.h"
#include "track/drawing/track_view.h"

namespace camera_view {

// Turns each active camera into renderer state before its part of the screen is drawn.
// SetupForDrawing runs the steps in a fixed order: the viewport and render view, then the
// projection and view matrices, then the sun's glare, the scene light and the fog. The glare needs
// the matrices just set, because DrawnView reads them back from the renderer, and the fog needs
// the glare, which is passed on through sunWash. Running a step early would use another view's
// matrices or wash.
OwnedTweak minNearClip("track/clip/minnearclip"), maxNearClip("track/clip/maxnearclip");
OwnedTweak screenWidth("vmode/current/width"), screenHeight("vmode/current/height");
OwnedTweak widescreen("vmode/current/widescreen");
OwnedTweak diffuse[3] = {OwnedTweak("track/light/diffuse_r"), OwnedTweak("track/light/diffuse_g"),
                         OwnedTweak("track/light/diffuse_b")};
OwnedTweak ambient[3] = {OwnedTweak("track/light/ambient_r"), OwnedTweak("track/light/ambient_g"),
                         OwnedTweak("track/light/ambient_b")};

// LookAt takes a point, so the view direction is extended by this length from the eye; the length
// itself does not alter the direction seen.
constexpr f32 kLookDistance = 10.0f;

// The sun's wash-out of each view this frame (SunFlare::ForCamera, asked once
// a frame as the view is set up): its strength and its cube.
struct SunWash {
    f32 strength = 0.0f;
    // Drives the fog distances, while strength drives only the fog colour.
    f32 cube = 0.0f;
};
SunWash sunWash[Cameras::kMaxActive];
// With red at 0 the strength is 1.0 * 0.5 = 0.5, so the fog colour goes at most halfway to white;
// red at 255 gives no wash.
constexpr f32 kWashShare = 0.5f;

// The colour scale of a kind's picture.
void ColourScale(i32 kind, f32* r, f32* g, f32* b) {
    *r = *g = *b = 1.0f;
    // A case sets only the channels it changes and the rest stay at 1: a cockpit view ends as
    // 0.95, 1, 1.1, slightly blue.
    switch (kind) {
    case Camera::kCockpit1:
    case Camera::kCockpit2: *r = 0.95f, *b = 1.1f; break;
    case Camera::kHelicopter: *r = 0.9f, *g = 0.9f; break;
    case 11:
    case 14: *b = 0.9f; break;
    case 13:
    case 16: *b = 0.8f; break;
    case Camera::kFrontWheel:
    case Camera::kRearWheel: *r = 0.7f, *g = 0.8f, *b = 1.2f; break;
    default: break;
    }
}

}  // namespace camera_view

namespace Cameras {

ViewRect Layout(i32 count, i32 index, bool sideBySide, bool halved) {
    ViewRect r{0.0f, 0.0f, 1.0f, 1.0f};
    if (count == 2) {
        r = sideBySide ? ViewRect{f32(index) * 0.5f, 0.0f, 0.5f, 1.0f} : ViewRect{0.0f, f32(index) * 0.5f, 1.0f, 0.5f};
    } else if (count >= 3) {
        // The low bit of the index gives the column and the half gives the row: index 2 lands at x
        // 0, y 0.5, and index 3 at 0.5, 0.5.
        r = ViewRect{f32(index & 1) * 0.5f, f32(index / 2) * 0.5f, 0.5f, 0.5f};
    }
    // Only the size shrinks, so the smaller picture stays in the top left corner of its viewport.
    if (halved) {
        r.w *= 0.5f;
        r.h *= 0.5f;
    }
    return r;
}

void SetSceneLight() {
    using namespace camera_view;
    Vec3 towards = Track::current ? Track::current->LightDirection() : Vec3(0, 1, 0);
    // A zero light direction would give the sun no direction, so it falls back to straight
    // overhead.
    if (Vec3::Dot(towards, towards) < 1e-10f) towards = Vec3(0, 1, 0);
    const f32 a[3] = {ambient[0].Float(0.0f), ambient[1].Float(0.0f), ambient[2].Float(0.0f)};
    // The sun gets only what the diffuse tweak has above the ambient, so the two add up to the
    // diffuse value: 0.9 with an ambient of 0.3 gives a sun of 0.6. The direction is negated
    // because towards points at the light.
    Render::SetSunLight(-towards, diffuse[0].Float(0.0f) - a[0], diffuse[1].Float(0.0f) - a[1],
                        diffuse[2].Float(0.0f) - a[2], a[0], a[1], a[2]);
}

void SetupForDrawing(i32 i) {
    // The range is tested before the slot is read; an index out of range or an empty slot leaves
    // the renderer as it was.
    if (i < 0 || i >= activeCount || !active[i]) return;
    Camera& camera = *active[i];
    camera.SetupView();
    camera.Apply();
    {
        f32 value1 = 0.0f, value2 = 0.0f;
        i32 r = 255, g = 255, b = 255;
        camera_view::SunWash& wash = camera_view::sunWash[i];
        // Cleared for each drawing, so that with the flare disabled no wash from an earlier frame
        // reaches the fog.
        wash = {};
        if (SunFlare::Enabled(true)) {
            SunFlare::ForCamera(camera.DrawnView(), 0.5f, &value1, &value2, &r, &g, &b);
            // The fog whitens by half the strength: facing the sun the far
            // scene fades into the glare while the near one keeps its
            // colours.
            wash.strength = (1.0f - f32(r) / 255.0f) * camera_view::kWashShare;
            wash.cube = SunFlare::strength;
        }
    }
    SetSceneLight();
    camera.ApplyFog();
}

}  // namespace Cameras

void Camera::SetupView() {
    using namespace camera_view;
    const bool sketch = Cheats::render[Cheats::kSketch].Get();
    const Cameras::ViewRect r = Cameras::Layout(Cameras::activeCount, index, Cameras::SideBySide(), sketch);
    viewX = r.x, viewY = r.y, viewW = r.w, viewH = r.h;
    Device::SetViewport(viewX, viewY, viewW, viewH);
    // At least 1, since width is a divisor below.
    const f32 width = f32(std::max(screenWidth.Int(640), 1)), height = f32(std::max(screenHeight.Int(480), 1));
    // Height over width, not the usual way round: 640 by 480 gives 0.75 full screen and 1.5 for
    // each of two side by side views. Widescreen turns 0.75 into 0.5625, which is 9/16.
    aspect = (viewH / viewW) * height / width * (widescreen.On() ? 0.75f : 1.0f);

    RenderView* view = RenderView::Add();
    // Without a render view the viewport and aspect are already set, so only the colour scale and
    // blur are lost.
    if (!view) return;
    view->x = viewX, view->y = viewY, view->w = viewW, view->h = viewH;
    ColourScale(kind, &view->r, &view->g, &view->b);
    i32 blur = MotionBlur();
    if (Cheats::render[Cheats::kWireframe].Get()) blur = std::max(blur, 64);
    // The strongest blur wins rather than the sum, and the clamp comes before the cast so that a
    // negative value cannot wrap to a huge one.
    view->words[0] = u32(std::clamp(std::max(blur, cutBlur), 0, 255));
}

f32 Camera::NearClip() const {
    using namespace camera_view;
    const f32 low = minNearClip.Float(0.1f), high = maxNearClip.Float(10.0f);
    // std::clamp needs its lower bound no greater than its upper, so a maximum tweaked below the
    // minimum is raised to it.
    return std::clamp(TrackEnvironment::nearClip.Get() * zoom, low, std::max(low, high));
}

f32 Camera::FarClip() {
    const f32 distance = f32(Lod::ScaleDistance(CameraVars::drawDistance.Get(), 33));
    // A scaled distance of 100 gives the circuit's full far plane and 0 still gives a third of it,
    // as 50 / 150.
    return (distance + 50.0f) * TrackEnvironment::farClip.Get() / 150.0f;
}

void Camera::Apply() {
    using namespace camera_view;
    // The shake goes into a copy, so forward stays steady and the jitter cannot build up from
    // frame to frame.
    Vec3 dir = forward;
    const f32 shake = SpeedShake();
    if (shake != 0.0f) {
        // Sixteen random bits become -0.5 to 0.5 and are scaled by the shake, so a shake of 0.02
        // moves each axis by at most 0.01.
        auto jitter = [shake] { return (f32(CameraRandom::Next(CameraRandom::shake) & 0xFFFFu) / 65535.0f - 0.5f) * shake; };
        dir.x += jitter();
        dir.y += jitter();
        dir.z += jitter();
        Vec3 n;
        if (Vec3::Normalize(n, dir) != Vec3::zero) dir = n;
    }
    Render::MakePerspective(fov, aspect, NearClip(), FarClip(), Cheats::render[Cheats::kMirrorTrack].Get());
    // The pop video cheat tilts the view about its axis to the beat.
    Vec3 tilted = up;
    if (const f32 roll = Pop::CameraShake(index); roll != 0.0f) {
        Vec3 side;
        // side is square to both the line of sight and up, so mixing up and side by cosine and
        // sine rolls the picture without moving its centre.
        Vec3::Cross(side, dir, up);
        tilted = up * std::cos(roll) + side * std::sin(roll);
    }
    Render::LookAt(position, position + dir * kLookDistance, tilted);
    Haze(RenderView::Get(index));
}

void Camera::ApplyFog() {
    CameraFog::Inputs in = CameraFog::FromTrack(NearClip(), zoom, glare);
    in.flash = Lightning::FlashLevel(target);
    // Looking into the sun washes the view out: the fog comes nearer and
    // turns towards white.
    if (index >= 0 && index < Cameras::kMaxActive) {
        // Looked up by the camera's own index, while SetupForDrawing fills the array by active
        // slot; the two must agree for the wash to reach its own view.
        const camera_view::SunWash& wash = camera_view::sunWash[index];
        // The absolute value makes a negative start move nearer as well, and the added 1 moves a
        // start of 0: with a cube of 0.5 it goes to -0.5.
        in.start = in.start - (std::fabs(in.start) + 2.0f * 0.5f) * wash.cube;
        in.end = in.end - std::fabs(in.end) * wash.cube;
        // Shrinks each channel's gap to white: at strength 0.5 a channel of 55 has a gap of 200,
        // which becomes 100, giving 155.
        for (i32 c = 0; c < 3; ++c) in.fog[c] = 255 - i32((1.0f - wash.strength) * f32(255 - in.fog[c]));
    }
    const CameraFog::Result fog = CameraFog::Compute(in);
    // Keeps the end beyond the start, so the fog range cannot be zero or negative.
    Render::SetFog(fog.start, fog.end > fog.start ? fog.end : fog.start + 1.0f);
    Render::SetFogColour(fog.colour[0], fog.colour[1], fog.colour[2], true);
}

// Valid only after Apply has run for this camera and before another camera's Apply, because the
// matrices are the renderer's current ones. They include shake and roll, while the copied forward
// and up do not.
TrackView Camera::DrawnView() const {
    const Render::Transforms& t = Render::GetTransforms();
    TrackView view;
    view.index = index;
    view.position = position;
    view.forward = forward;
    view.view = t.view;
    view.projection = t.projection;
    view.viewProjection = t.viewProjection;
    view.kind = kind;
    view.up = up;
    view.fov = fov;
    view.zoom = zoom;
    view.aspect = aspect;
    view.viewX = viewX, view.viewY = viewY, view.viewW = viewW, view.viewH = viewH;
    view.velocity = velocity;
    view.target = target;
    view.flash = f32(Lightning::FlashLevel(target));
    DetailBlur::MotionInputs motion;
    motion.velocity = velocity;
    motion.forwardVelocity = forwardVelocity;
    motion.zoom = zoom;
    motion.kind = kind;
    motion.position = position;
    motion.forward = forward;
    motion.lookAt = lookAt;
    motion.lookPoint = lookAtPrevious;
    // Set only for the crash view while a replay plays back.
    motion.stillCrash = kind == kCrash && (Game::flags & Game::kFlagReplayPlayback);
    view.blurMotion = DetailBlur::CameraMotion(motion);
    return view;
}
