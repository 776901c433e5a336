/*
 * Sets up one camera view on the renderer, works out its fog and runs the track's passes for it.
 * DrawTrack itself calls neither Look nor ApplyTrackFog, and both write to shared renderer state,
 * so a caller with several views sets each one up before drawing it.
 */
#include "track/drawing/track_view.h"

#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/camera.h"
#include "graphics/render_flags.h"
#include "track/drawing/sky.h"
#include "track/track.h"

namespace TrackViews {

TrackView Look(i32 index, const Vec3& eye, const Vec3& target, f32 fov, f32 xFactor, f32 nearZ, f32 farZ,
               const Vec3& up) {
    TrackView view;
    view.index = index;
    view.position = eye;
    Vec3 forward = target - eye;
    const f32 length = Vec3::Length(forward);
    // When eye and target coincide there is no direction to normalise, so +z stands in and the
    // division by zero is avoided.
    view.forward = length > 0.0f ? forward * (1.0f / length) : Vec3(0, 0, 1);
    view.projection = Render::PerspectiveMatrix(fov, xFactor, nearZ, farZ, false);
    view.view = Render::LookAtMatrix(eye, target, up);
    Matrix44::Multiply(view.viewProjection, view.view, view.projection);
    Render::SetProjectionMatrix(view.projection);
    Render::LookAt(eye, target, up);
    return view;
}

void ApplyTrackFog(const TrackView& /*view*/, f32 nearZ, f32 farZ) {
    // The fog the track's environment owns.
    static OwnedTweak fogStart("track/fog/start"), fogEnd("track/fog/end");
    static OwnedTweak fogR("track/fog/r"), fogG("track/fog/g"), fogB("track/fog/b");
    auto channel = [](OwnedTweak& var) {
        const TweakInt* i = var.IntVar();
        return u8(i ? i->Get() : 0);
    };
    // The tweaks are fractions of the clip range: near 1, far 1001 and 0.2 give 201.
    const f32 start = (farZ - nearZ) * fogStart.Float(0.0f) + nearZ;
    const f32 end = (farZ - nearZ) * fogEnd.Float(1.0f) + nearZ;
    // Keeps the end beyond the start: 201 for both becomes 201 and 202.
    Render::SetFog(start, end > start ? end : start + 1.0f);
    Render::SetFogColour(channel(fogR), channel(fogG), channel(fogB), true);
}

void DrawTrack(Track& track, const TrackView& view) {
    track.DrawLod(view);
    const u32 saved = Render::GetRenderFlags();
    track.DrawOpaque(view);
    track.DrawRoad(view);
    track.DrawOpaque2(view);
    // The sky precedes the alpha group, so blended surfaces have it behind them.
    Sky::DrawBehind(track, view);
    track.DrawAlpha(view);
    track.DrawDebug(view);
    Render::SetRenderFlags(saved);
}

}  // namespace TrackViews
