/*
 * Draws the sky mesh around the camera, turned by an angle kept for each camera slot. Update
 * advances the angles in track.skyScroll, and Draw or DrawBehind later reads the one for its view;
 * both go through DrawDome. That function takes its fog from FogFor, and where it has changed the
 * fog or the viewport it puts them back for the passes that follow. The world matrix is left at
 * identity.
 */
#include "track/drawing/sky.h"

#include <cmath>

#include "core/maths/matrix.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/mesh.h"
#include "graphics/render_flags.h"
#include "graphics/shader_values.h"
#include "track/track.h"
#include "track/drawing/track_view.h"
#include "track/track_environment.h"
#include "track/drawing/track_switches.h"

namespace Sky {

// The flags tell the caller what to do with the rest: at 0x1102 the distances and colour are not
// to be used. With skyFog 0 and flash 51 the range 114..371 becomes 63..320.
Fog FogFor(f32 skyR, f32 skyG, f32 skyB, f32 skyFog, f32 flash) {
    Fog fog;
    fog.r = 0.666f * skyR;
    fog.g = 0.666f * skyG;
    fog.b = 0.666f * skyB;
    if (skyFog > 0.0f) {
        fog.start -= 150.0f * skyFog;
        fog.end -= 150.0f * skyFog;
    }
    // A flash below 1 neither shifts nor whitens the fog, and on its own does not turn it on.
    if (flash >= 1.0f) {
        fog.start -= flash;
        fog.end -= flash;
        // Moves each channel towards 255 by flash / 255: at flash 51 a channel of 100 becomes 131.
        // A flash within 0..255 keeps the result in the range the u8 casts in DrawDome need.
        for (f32* c : {&fog.r, &fog.g, &fog.b}) *c += (255.0f - *c) * flash / 255.0f;
    } else if (skyFog <= 0.0f) {
        fog.flags = 0x1102;
    }
    return fog;
}

void Update(Track& track, const Vec3* forwards, i32 cameraCount) {
    using namespace TrackEnvironment;
    for (i32 i = 0; i < cameraCount && i < 4; ++i) {
        f32 step = skySpeed.Get();
        if (skyStraight.Get()) {
            Vec3 f = forwards[i];
            const f32 length = Vec3::Length(f);
            // Too short a vector is not divided by its length, which would blow up the step.
            f = length >= 1e-5f ? f * (1.0f / length) : Vec3();
            const f32 a = skyRotate.Get();
            // (0, 0, 1) turned about y by the sky's rotation.
            const Vec3 d(std::sin(a), 0.0f, std::cos(a));
            // Looking along the heading gives the full speed, across it nothing, and against it
            // the full speed backwards, so the angle can also shrink.
            step = Vec3::Dot(d, f) * skySpeed.Get();
        }
        track.skyScroll[i] += step;
    }
}

namespace {

// The sky's draw: first over the whole view (no depth test), or behind what
// is drawn (at the far plane, tested, not written).
void DrawDome(const Track& track, const TrackView& camera, bool behind) {
    using namespace TrackEnvironment;
    if (!track.skyMesh || TrackSwitches::Wireframe() || !TrackSwitches::showSky.Get()) return;
    // The view's own fog comes back for the track after the sky.
    const bool fogWas = Render::IsFogOn();
    const f32 startWas = Render::shaderValues.fogStart, endWas = Render::shaderValues.fogEnd;
    const Fog fog = FogFor(f32(skyR.Get()), f32(skyG.Get()), f32(skyB.Get()), camera.skyFog, camera.flash);
    if (fog.flags != 0x1102) {
        Render::SetFog(fog.start, fog.end);
        Render::SetFogColour(u8(fog.r), u8(fog.g), u8(fog.b), false);
    }
    // Maps to the same four slots that Update advances; an index outside them shares slot 0.
    const i32 index = camera.index >= 0 && camera.index < 4 ? camera.index : 0;
    Matrix43 turn;
    turn.SetRotationY(skyRotate.Get() + track.skyScroll[index]);
    // Row 3 is the translation: the dome moves with the camera, so driving never brings it nearer.
    turn.SetRow(3, camera.position + Vec3(0.0f, skyHeight.Get(), 0.0f));
    Matrix44 world;
    Matrix43::MultiplyMatrix44(world, turn, Matrix44::identity);
    Render::SetWorldMatrix(world, 1.0f);
    u32 flags = fog.flags;
    D3DVIEWPORT9 viewport{};
    IDirect3DDevice9* device = Device::device;
    // If the current viewport cannot be read it could not be restored either, so the dome is then
    // drawn the plain way.
    behind = behind && device && SUCCEEDED(device->GetViewport(&viewport));
    if (behind) {
        // Every pixel of the dome lies at the far plane: only those nothing
        // has covered yet (still at the cleared depth) pass.
        D3DVIEWPORT9 far = viewport;
        far.MinZ = far.MaxZ = 1.0f;
        device->SetViewport(&far);
        // The old depth mode bits are cleared first, as OR alone would mix the two modes.
        flags = (flags & ~RenderFlags::kDepthModeBits) | RenderFlags::DepthMode(2);
    }
    for (i32 g = 0; g < track.skyMesh->groupCount; ++g) track.skyMesh->Draw(g, flags, 0);
    // Left in place, the far-plane viewport would flatten the depth of everything drawn next.
    if (behind) device->SetViewport(&viewport);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    if (fog.flags != 0x1102) {
        Render::RestoreFogColour();
        if (fogWas) {
            Render::SetFog(startWas, endWas);
        } else {
            Render::FogOff();
        }
    }
}

}  // namespace

void Draw(const Track& track, const TrackView& camera) { DrawDome(track, camera, false); }

void DrawBehind(const Track& track, const TrackView& camera) { DrawDome(track, camera, true); }

}  // namespace Sky
