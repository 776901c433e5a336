// RaceMode::Render: each viewport drawn in the race's order from its
// camera, then the fade, the viewport frames, the overlays and screens.
#include <algorithm>

#include "career/challenge.h"
#include "core/maths/matrix.h"
#include "core/shell/render_view.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/screen_copy.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/effects/screen_fade.h"
#include "graphics/lod/lod.h"
#include "graphics/material_state.h"
#include "graphics/texture_stages.h"
#include "graphics/render_flags.h"
#include "graphics/render_frame.h"
#include "graphics/shader_select.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/view_frames.h"
#include "race/state/game_settings.h"
#include "race/race_debug_draw.h"
#include "race/race_drawing.h"
#include "race/race_hud.h"
#include "race/race_mode.h"
#include "race/race_shell.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bike_parts.h"
#include "racers/bikes.h"
#include "racers/cockpit.h"
#include "racers/grid_girl.h"
#include "racers/rider.h"
#include "racers/rider_draw.h"
#include "track/cheats.h"
#include "track/drawing/sky.h"
#include "track/drawing/track_view.h"
#include "track/effects/race_effects.h"
#include "track/effects/shadows.h"
#include "track/instances.h"
#include "track/track.h"
#include "ui/colour.h"
#include "ui/shapes.h"

namespace RaceMode {

namespace race_render {

LodBike g_lodBikes[Bikes::kMax];
// Each view as it was drawn, for the sun's passes over the finished views.
TrackView g_drawnViews[Cameras::kMaxActive];

// A rider's box about its seat, wide enough for a rider lying or flying.
const Vec3 kRiderBoxMin(-0.9f, -1.0f, -1.0f), kRiderBoxMax(0.9f, 1.0f, 1.0f);

bool IsCockpit(i32 kind) { return kind == Camera::kCockpit1 || kind == Camera::kCockpit2; }

// The race's bikes as the level of detail measures them.
void FillLodBikes() {
    u32 n = 0;
    for (i32 i = 0; i < Bikes::count && n < BikeModel::kMaxBikes; ++i) {
        const Bike* b = Bikes::table[i];
        const BikeModel::Model* m = b ? BikeModel::Find(b) : nullptr;
        if (!b || !m || !m->loaded) continue;
        LodBike& l = g_lodBikes[n++];
        l = LodBike{};
        l.bike.object = b;
        l.bike.transform = BikeParts::WorldMatrix(b->drawPosition, b->drawForward, b->drawUp);
        l.bike.boxMin = Vec3(m->bounds[0], m->bounds[1], m->bounds[2]);
        l.bike.boxMax = Vec3(m->bounds[3], m->bounds[4], m->bounds[5]);
        l.rider = LodSubject{};
        if (const Rider* r = b->rider) {
            l.rider.object = r;
            const Vec3 rows[4] = {r->AxisX(), r->axisY, r->axisZ, r->position};
            for (int row = 0; row < 4; ++row) l.rider.transform.SetRow(row, rows[row]);
            l.rider.boxMin = kRiderBoxMin;
            l.rider.boxMax = kRiderBoxMax;
        }
        l.hidden = b->hidden != 0;
        for (i32 w = 0; w < 2; ++w) l.wheelCentres[w] = BikeModel::WheelContactPoint(b, w, 0.0f);
    }
    Lod::bikes = g_lodBikes;
    Lod::bikeCount = n;
}

// One viewport: its camera, the track's passes, the shadows, bikes and
// effects in the race's order.
void DrawView(i32 index) {
    Track* track = Track::current;
    Camera* camera = index < Cameras::activeCount ? Cameras::active[index] : nullptr;
    if (!track || !camera) return;
    // The viewport, its render view, projection and view, light and fog.
    Cameras::SetupForDrawing(index);
    const TrackView view = camera->DrawnView();
    if (index >= 0 && index < Cameras::kMaxActive) g_drawnViews[index] = view;
    // The passes below set transforms and fog of their own: the camera's
    // come back between them as they were set (no second shake).
    auto apply = [&] {
        Render::SetProjectionMatrix(view.projection);
        Render::SetViewMatrix(view.view);
        Cameras::SetSceneLight();
        camera->ApplyFog();
    };
    LodCamera lod;
    lod.kind = camera->kind;
    lod.target = camera->target;
    lod.position = camera->position;
    lod.direction = camera->forward;
    lod.zoom = camera->zoom;
    lod.fieldOfView = camera->fov;
    lod.viewProjection = view.viewProjection;
    Lod::SelectAll(lod);
    const u32 saved = Render::GetRenderFlags();
    // The cockpit hides the world's lower middle: its depth first, so that
    // nothing behind it is shaded.
    if (IsCockpit(camera->kind)) Cockpit::DrawDepth(lod);
    track->DrawLod(view);
    track->DrawOpaque(view);
    Reflections::Draw(view, &lod);
    apply();
    track->DrawRoad(view);
    WaterTrails::Draw(view);
    track->DrawOpaque2(view);
    // The sky behind the track's opaque passes, before anything blends over it.
    Sky::DrawBehind(*track, view);
    apply();
    RaceDebugDraw::DrawView(view, *camera);
    Skids::Draw(view);
    Render::SetRenderFlags(saved);
    Render::FlushDynamicVertices(2);
    apply();
    Shadow::DrawAll(lod, false);
    apply();
    BikeDraw::DrawAll(lod, index, false);
    Riders::DrawAll(lod, false);
    GridGirl::Draw(lod);
    Instances::DrawAll(view);
    apply();
    BikeDraw::DrawAll(lod, index, true);
    Riders::DrawAll(lod, true);
    Shadow::DrawAll(lod, true);
    apply();
    track->DrawAlpha(view);
    Render::SetRenderFlags(saved);
    Challenges::Draw(view);
    // The picture so far, for the drops on the lens and the next frame's
    // wet-road reflection.
    if (Droplets::state.enabled || Reflections::Enabled()) ScreenCopy::Capture();
    if (IsCockpit(camera->kind)) Droplets::Draw(view);
    BikeDraw::DrawAllReverse(lod);
    if (IsCockpit(camera->kind)) Droplets::DrawStencilled(view);
    RaceHud::Call(RaceHud::hooks.drawMarkers, view);
    Particles::Draw(view);
    SunFlare::TestVisibility(view);
    Sun2::TestVisibility(view);
    Render::FlushDynamicVertices(2);
}

// Over every finished view: the sun's flare, then the second sun.
void DrawSunPasses(i32 views) {
    for (i32 pass = 0; pass < 2; ++pass) {
        for (i32 i = 0; i < views; ++i) {
            const Camera* c = Cameras::active[i];
            if (!c) continue;
            Device::SetViewport(c->viewX, c->viewY, c->viewW, c->viewH);
            if (pass == 0) {
                SunFlare::Draw(g_drawnViews[i]);
            } else {
                Sun2::RenderPass(g_drawnViews[i]);
            }
        }
    }
    Render::FlushDynamicVertices(2);
}

// What the 3D passes leave set that 2D drawing must not inherit: the
// material hook, fog, shaders and the stages' caches.
void LeaveThePasses() {
    Render::SetMaterialHook(nullptr);
    Render::ResetPendingMaterial();
    Render::FogOff();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
}

// A black quad over the screen, the more opaque the darker the fade.
void DrawFadeOverlay(f32 brightness) {
    Colour black;
    Colour::Set(black, 0, 0, 0, u8(std::clamp(1.0f - brightness, 0.0f, 1.0f) * 255.0f));
    UiRect::WashScreen(black);
}

}  // namespace race_render

void Render() {
    namespace rr = race_render;
    const bool mirror = Cheats::render[Cheats::kMirrorTrack].Get();
    if (mirror) RenderFlags::orMask |= 0x1u;
    // The marks of what this frame draws: the drawing's own, never the
    // race's (a keyframe holds none of them).
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (BikeModel::Model* m = Bikes::table[i] ? BikeModel::Find(Bikes::table[i]) : nullptr) {
            for (i32& p : m->listPosition) p = -1;
            m->lastNearestPosition = m->nearestPosition;
            m->nearestPosition = -1;
        }
        if (Rider* r = Bikes::table[i] ? Bikes::table[i]->rider : nullptr) r->ClearDrawMarks();
    }
    const i32 views = std::clamp(Cameras::activeCount, 0, Cameras::kMaxActive);
    const bool drawing = RaceDrawing::Loaded();
    if (drawing) rr::FillLodBikes();
    for (i32 i = 0; i < views; ++i) {
        if (drawing) {
            rr::DrawView(i);
        } else {
            Cameras::SetupForDrawing(i);
        }
    }
    if (drawing) rr::DrawSunPasses(views);
    if (mirror) RenderFlags::orMask &= ~0x1u;
    const f32 brightness = ScreenFade::Brightness();
    RenderView::ScaleColours(brightness, brightness, brightness);
    NoteFrameDrawn(ScreenFade::IsBlack());
    if (drawing) rr::LeaveThePasses();
    Render::RenderSceneNow();
    for (i32 i = 0; i < views; ++i) {
        const Camera* c = Cameras::active[i];
        if (!c) continue;
        Device::SetViewport(c->viewX, c->viewY, c->viewW, c->viewH);
        // Drops on the lens of an outside view lie over the composed scene
        // (they take the view's colour scale themselves); the cockpit's lie
        // on the visor, inside the view's passes.
        if (drawing && !rr::IsCockpit(c->kind)) {
            Droplets::Draw(rr::g_drawnViews[i]);
            Droplets::DrawStencilled(rr::g_drawnViews[i]);
        }
        RaceHud::Call(RaceHud::hooks.drawViewWipe, *c, brightness);
    }
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    if (brightness < 1.0f) rr::DrawFadeOverlay(brightness);
    ViewFrames::Draw();
    RaceHud::Call(RaceHud::hooks.drawScreen, brightness);
    if (GameSettings::mode.Get() == GameSettings::kModeDemo && RaceShell::hooks.drawPressStart) {
        RaceShell::hooks.drawPressStart(0);
    }
}

}  // namespace RaceMode
