#include "tools/racesim/race_pictures.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/maths/matrix.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/shader_values.h"
#include "track/track.h"
#include "track/track_environment.h"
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
#include "physics/collision_triangle.h"
#include "physics/surface_material.h"
#include "platform/gfx/png_writer.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/bike_parts.h"
#include "racers/bikes.h"
#include "racers/cockpit.h"
#include "racers/track_rays.h"
#include "track/effects/shadows.h"
#include "tools/gl_pictures/gl_pictures.h"

namespace RaceSim {

namespace {

constexpr u32 kWidth = 640, kHeight = 480;
const char* const kData = "data(noassert)|";

bool g_started = false;
LodBike g_lodBikes[BikeModel::kMaxBikes];

struct PlainVertex {
    f32 x, y, z;
    u32 colour;
};

u32 SurfaceColour(u32 material, bool odd) {
    u32 c = 0xFF6E6E72u;  // asphalt
    switch (material) {
        case SurfaceMaterial::kGrass: c = 0xFF4C8A3Cu; break;
        case SurfaceMaterial::kSand:
        case SurfaceMaterial::kGravel: c = 0xFFB8A47Au; break;
        case SurfaceMaterial::kKerb: c = odd ? 0xFFD03030u : 0xFFE8E8E8u; break;
        case SurfaceMaterial::kPitlane: c = 0xFF7A7A80u; break;
        case SurfaceMaterial::kNone: c = 0xFF3A5030u; break;
        default: break;
    }
    // A faint checker so that the ground's slope and distance read.
    return odd ? c - 0x00060606u : c;
}

// The ground round a point: a height field of cells dropped onto the
// collision mesh, each coloured by the surface under its centre.
void DrawGround(const Vec3& centre, f32 half, f32 cell) {
    const i32 n = i32(2.0f * half / cell);
    std::vector<Vec3> points(size_t(n + 1) * size_t(n + 1));
    for (i32 j = 0; j <= n; ++j) {
        for (i32 i = 0; i <= n; ++i) {
            const f32 x = centre.x - half + f32(i) * cell, z = centre.z - half + f32(j) * cell;
            f32 t = 0.0f;
            const Vec3 from(x, centre.y + 60.0f, z), to(x, centre.y - 60.0f, z);
            const bool hit = TrackRays::Cast(from, to, &t) != nullptr;
            points[size_t(j) * size_t(n + 1) + size_t(i)] = Vec3(x, hit ? from.y + (to.y - from.y) * t : centre.y - 0.05f, z);
        }
    }
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(RenderFlags::kNoCull | RenderFlags::kNoFog);
    Render::FogOff();
    Render::SetPlainState(nullptr, 0);
    for (i32 j = 0; j < n; ++j) {
        for (i32 i = 0; i < n; ++i) {
            const Vec3& a = points[size_t(j) * size_t(n + 1) + size_t(i)];
            const Vec3& b = points[size_t(j) * size_t(n + 1) + size_t(i + 1)];
            const Vec3& c = points[size_t(j + 1) * size_t(n + 1) + size_t(i + 1)];
            const Vec3& d = points[size_t(j + 1) * size_t(n + 1) + size_t(i)];
            const Vec3 mid = (a + c) * 0.5f;
            f32 t = 0.0f;
            const CollisionTriangle* under = TrackRays::Cast(mid + Vec3(0, 5, 0), mid - Vec3(0, 5, 0), &t);
            const u32 colour = SurfaceColour(under ? under->Material() : 0u, ((i + j) & 1) != 0);
            u16* indices = nullptr;
            u32 base = 0;
            auto* v = static_cast<PlainVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 4, 6, &indices, &base));
            if (!v) continue;
            const PlainVertex quad[4] = {{a.x, a.y, a.z, colour}, {b.x, b.y, b.z, colour},
                                         {c.x, c.y, c.z, colour}, {d.x, d.y, d.z, colour}};
            std::memcpy(v, quad, sizeof quad);
            const u16 k = u16(base);
            const u16 corners[6] = {k, u16(k + 1), u16(k + 2), k, u16(k + 2), u16(k + 3)};
            std::memcpy(indices, corners, sizeof corners);
        }
        Render::FlushDynamicVertices(2);
    }
}

bool Prepare(std::string* why) {
    if (g_started) return true;
    if (!GlPictures::StartWindowed(kWidth, kHeight, why)) return false;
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

// The circuit's sun as the race's renderer gives it to the shaders (until
// the track's drawing passes do it themselves).
void SetTrackLight() {
    Vec3 towards = Track::current ? Track::current->LightDirection() : Vec3(0, 1, 0);
    if (Vec3::Dot(towards, towards) < 1e-10f) towards = Vec3(0, 1, 0);
    Render::SetSunLight(-towards, Variable("track/light/diffuse_r", 0.6f), Variable("track/light/diffuse_g", 0.6f),
                        Variable("track/light/diffuse_b", 0.6f), Variable("track/light/ambient_r", 0.4f),
                        Variable("track/light/ambient_g", 0.4f), Variable("track/light/ambient_b", 0.4f));
}


}  // namespace

bool WritePicture(PictureView kind, const std::string& path, std::string* why) {
    if (Bikes::count <= 0 || !Bikes::table[0]) {
        *why = "no bikes to draw";
        return false;
    }
    if (!Prepare(why)) return false;
    FillLodBikes();

    // The camera.
    LodCamera view;
    Vec3 eye, look;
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
        const Matrix43 w = BikeParts::WorldMatrix(own->drawPosition, own->drawForward, own->drawUp);
        const CockpitFiles& f = Cockpit::object.files;
        // The rider's eyes: above and behind the top of the steering axis,
        // looking ahead and down across the dial.
        auto place = [&w](const Vec3& p) {
            return Vec3(p.x * w.m[0][0] + p.y * w.m[1][0] + p.z * w.m[2][0] + w.m[3][0],
                        p.x * w.m[0][1] + p.y * w.m[1][1] + p.z * w.m[2][1] + w.m[3][1],
                        p.x * w.m[0][2] + p.y * w.m[1][2] + p.z * w.m[2][2] + w.m[3][2]);
        };
        eye = place(f.axisTop + Vec3(0.0f, 0.3f, -0.32f));
        look = place(f.axisTop + Vec3(0.0f, -0.25f, 1.6f));
        fov = 1.25f;
    }
    const Matrix44 viewMatrix = Render::LookAtMatrix(eye, look, Vec3(0, 1, 0));
    const Matrix44 projection = Render::PerspectiveMatrix(fov, f32(kHeight) / f32(kWidth), 0.1f,
                                                          TrackEnvironment::farClip.Get(), false);
    view.position = eye;
    Vec3::Normalize(view.direction, look - eye);
    view.fieldOfView = fov;
    Matrix44::Multiply(view.viewProjection, viewMatrix, projection);
    Lod::SelectAll(view);

    IDirect3DDevice9* d = Device::device;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF9DB4C8u, 1.0f, 0);
    Render::ResetStates();
    Render::ResetShaderState();
    Render::ResetPixelShaderState();
    Render::ResetStageCache();
    Render::SetProjectionMatrix(projection);
    Render::LookAt(eye, look, Vec3(0, 1, 0));
    Render::SetFog(400.0f, 800.0f);
    SetTrackLight();
    DrawGround(Bikes::table[0]->drawPosition, 120.0f, 3.0f);
    // The race's order: the shadows that fall on the track, the solid bikes,
    // the self-shadowing pass (full method: the volumes counted after the
    // bikes wrote their slots into the stencil), the see-through bikes, the
    // windscreens far to near.
    auto camera = [&] {
        Render::SetProjectionMatrix(projection);
        Render::LookAt(eye, look, Vec3(0, 1, 0));
        Render::SetFog(400.0f, 800.0f);
    };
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
    Device::ResourcesLost();
    g_started = false;
}

}  // namespace RaceSim
