#include "tools/racesim/race_pictures.h"

#include <cmath>
#include <vector>

#include "core/maths/matrix.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/shader_values.h"
#include "track/circuit_table.h"
#include "track/track.h"
#include "track/track_environment.h"
#include "track/drawing/track_switches.h"
#include "track/drawing/track_view.h"
#include "race/game_settings.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/lod/lod.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/shader_select.h"
#include "graphics/shader_tables.h"
#include "graphics/device_vars.h"
#include "graphics/video_mode.h"
#include "platform/gfx/gl/gl_backend.h"
#include "graphics/texture_stages.h"
#include "platform/gfx/png_writer.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bike_parts.h"
#include "racers/bikes.h"
#include "racers/cockpit.h"
#include "track/effects/shadows.h"
#include "physics/collision_triangle.h"
#include "tools/gl_pictures/gl_pictures.h"

namespace RaceSim {

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
const char* const kData = "data(noassert)|";

bool g_started = false;
LodBike g_lodBikes[BikeModel::kMaxBikes];

// In the rain the road shows the wet reflection's stand-in: no reflection
// picture is drawn here, so the road lays the sky's strip over itself.
TrackSwitches::ReflectionTarget NoPictureYet() { return {nullptr, true}; }

// The circuit's weather set (sky, road, track mesh) once the device is
// there to hold it: the race loaded the circuit without one.
bool LoadTrackDrawing(std::string* why) {
    Track* track = Track::current;
    if (!track || !track->row || !track->row->identifier) {
        *why = "no circuit to draw";
        return false;
    }
    TrackSwitches::reflectionSource =
        GameSettings::weather.Get() == GameSettings::kWeatherRainy ? NoPictureYet : nullptr;
    if (!track->LoadWeather(track->row->identifier) || !track->trackMesh) {
        *why = std::string("the weather set of ") + track->row->identifier + " does not read (see velkor.log)";
        return false;
    }
    return true;
}

bool Prepare(std::string* why) {
    if (g_started) return true;
    if (!GlPictures::StartWindowed(kWidth, kHeight, why)) return false;
    if (!LoadTrackDrawing(why)) return false;
    if (!BikeDraw::LoadShared(kData)) {
        *why = "the shared bike textures do not read";
        return false;
    }
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (b && b->entrant && !BikeModel::Load(b, kData, b->entrant->model, false)) {
            *why = std::string("the model ") + b->entrant->model + " does not read";
            return false;
        }
    }
    Shadow::LoadBikeShadows(kData);
    if (!Cockpit::Create(kData)) {
        *why = "the cockpit does not read";
        return false;
    }
    g_started = true;
    return true;
}

// The race's bikes as the level of detail measures them.
void FillLodBikes() {
    u32 n = 0;
    for (i32 i = 0; i < Bikes::count && n < BikeModel::kMaxBikes; ++i) {
        const Bike* b = Bikes::table[i];
        const BikeModel::Model* m = BikeModel::Find(b);
        if (!b || !m) continue;
        LodBike& l = g_lodBikes[n++];
        l = LodBike{};
        l.bike.object = b;
        l.bike.transform = BikeParts::WorldMatrix(b->drawPosition, b->drawForward, b->drawUp);
        l.bike.boxMin = Vec3(m->bounds[0], m->bounds[1], m->bounds[2]);
        l.bike.boxMax = Vec3(m->bounds[3], m->bounds[4], m->bounds[5]);
        l.rider.object = nullptr;
        l.hidden = b->hidden != 0;
        for (i32 w = 0; w < 2; ++w) l.wheelCentres[w] = BikeModel::WheelContactPoint(b, w, 0.0f);
    }
    Lod::bikes = g_lodBikes;
    Lod::bikeCount = n;
}

f32 Variable(const char* name, f32 fallback) {
    const TweakFloat* v = dynamic_cast<const TweakFloat*>(TweakRegistry::Find(name));
    return v ? v->Get() : fallback;
}

// The circuit's sun as the race's renderer gives it to the shaders.
void SetTrackLight() {
    Vec3 towards = Track::current ? Track::current->LightDirection() : Vec3(0, 1, 0);
    if (Vec3::Dot(towards, towards) < 1e-10f) towards = Vec3(0, 1, 0);
    Render::SetSunLight(-towards, Variable("track/light/diffuse_r", 0.6f), Variable("track/light/diffuse_g", 0.6f),
                        Variable("track/light/diffuse_b", 0.6f), Variable("track/light/ambient_r", 0.4f),
                        Variable("track/light/ambient_g", 0.4f), Variable("track/light/ambient_b", 0.4f));
}


Vec3 Normalised(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

}  // namespace

CockpitView CockpitCamera(const Bike& bike) {
    // The first cockpit camera's settings: the eye in the bike's frame (side,
    // up, forward), the share of the world's up in the view's, the blend of
    // the view towards the ground's forward direction, the field of view.
    const Vec3 kEye(0.0f, 1.1718f, -0.6037f);
    constexpr f32 kUpness = 0.5f, kLookForwards = 0.6f, kFov = 1.25f;
    const Vec3 f = bike.drawForward, u = bike.drawUp;
    Vec3 right;
    Vec3::Cross(right, u, f);
    CockpitView c;
    c.eye = bike.drawPosition + right * kEye.x + u * kEye.y + f * kEye.z;
    // The ground's normal under the front wheel (straight up when the
    // track is not there).
    Vec3 n(0, 1, 0);
    const Vec3 foot = BikeModel::WheelContactPoint(&bike, 0, 0.0f);
    f32 t = 0.0f;
    if (const CollisionTriangle* hit = Track::RaycastCollision(foot + u * 0.5f, foot - u * 2.0f, &t)) n = hit->face.normal;
    Vec3 ground;
    Vec3::Cross(ground, Normalised(right), n);
    c.forward = Normalised(Normalised(ground) * kLookForwards + f * (1.0f - kLookForwards));
    const Vec3 halfway = Vec3(0, 1, 0) * kUpness + u * (1.0f - kUpness);
    Vec3 side, ortho;
    Vec3::Cross(side, halfway, c.forward);
    Vec3::Cross(ortho, c.forward, side);
    c.up = Normalised(ortho);
    c.fov = kFov;
    return c;
}

bool WritePicture(PictureView kind, const std::string& path, std::string* why) {
    if (Bikes::count <= 0 || !Bikes::table[0]) {
        *why = "no bikes to draw";
        return false;
    }
    if (!Prepare(why)) return false;
    FillLodBikes();

    // The camera.
    LodCamera view;
    Vec3 eye, look, up(0, 1, 0);
    f32 fov = 1.0f;
    if (kind == PictureView::kChase) {
        const Bike* last = Bikes::table[0];
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (Bikes::table[i]) last = Bikes::table[i];
        }
        view.kind = 0;
        view.target = last;
        eye = last->drawPosition - last->drawForward * 6.5f + last->drawUp * 3.0f;
        look = last->drawPosition + last->drawForward * 8.0f + last->drawUp * 0.5f;
    } else {
        const Bike* own = Bikes::table[0];
        view.kind = 3;
        view.target = own;
        const CockpitView c = CockpitCamera(*own);
        eye = c.eye;
        look = c.eye + c.forward;
        up = c.up;
        fov = c.fov;
    }
    const f32 nearZ = kind == PictureView::kCockpit ? 0.1f : 0.5f, farZ = TrackEnvironment::farClip.Get();
    const f32 xFactor = f32(kHeight) / f32(kWidth);

    IDirect3DDevice9* d = Device::device;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
    Render::ResetStates();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    Render::ResetPendingMaterial();
    d->SetPixelShader(nullptr);
    // One view a frame: the track sees it as camera 0 (its sky scroll).
    const TrackView trackView = TrackViews::Look(0, eye, look, fov, xFactor, nearZ, farZ, up);
    view.position = eye;
    view.direction = trackView.forward;
    view.fieldOfView = fov;
    view.viewProjection = trackView.viewProjection;
    Lod::SelectAll(view);
    auto camera = [&] {
        Render::SetProjectionMatrix(trackView.projection);
        Render::LookAt(eye, look, up);
        TrackViews::ApplyTrackFog(trackView, nearZ, farZ);
    };
    camera();
    SetTrackLight();
    // The race's order. The track first: its sky, its passes by the
    // sectors' level of detail. A road that lays an overlay marks its pixels
    // in the stencil and the overlay, drawn over the whole view without a
    // depth test, sets every pixel back to zero, so the shadows below start
    // from a clear stencil (and in the rain, the only weather that marks it,
    // no shadows are drawn). Then the shadows that fall on the track, the
    // solid bikes, the self-shadowing pass (full method: the volumes counted
    // in the low five bits after the bikes wrote their slots into the top
    // three), the see-through bikes, the windscreens far to near.
    TrackViews::DrawTrack(*Track::current, trackView);
    Render::FlushDynamicVertices(2);
    camera();
    Shadow::DrawAll(view, false);
    camera();
    BikeDraw::DrawAll(view, 0, false);
    Shadow::DrawAll(view, true);
    camera();
    BikeDraw::DrawAll(view, 0, true);
    BikeDraw::DrawAllReverse(view);
    d->EndScene();
    d->Present(nullptr, nullptr, nullptr, nullptr);
    std::vector<u8> rgba;
    if (!GlPictures::ReadFrontRgba(kWidth, kHeight, &rgba) || !Gfx::WritePng(path, kWidth, kHeight, rgba)) {
        *why = path + " could not be drawn or written";
        return false;
    }
    return true;
}

void FinishPictures() {
    if (!g_started) return;
    Lod::bikes = nullptr;
    Lod::bikeCount = 0;
    BikeModel::Forget();
    Shadow::Forget();
    Cockpit::Forget();
    TrackSwitches::reflectionSource = nullptr;
    Device::ResourcesLost();
    g_started = false;
}

}  // namespace RaceSim
