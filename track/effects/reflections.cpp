#include "track/effects/reflections.h"

#include <cmath>
#include <cstring>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/memory/memory_context.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/game_targets.h"
#include "graphics/lod/lod.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/screen_copy.h"
#include "graphics/shader_select.h"
#include "graphics/texture.h"
#include "graphics/saved_target.h"
#include "physics/collision_triangle.h"
#include "race/state/camera.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "racers/rider.h"
#include "racers/rider_draw.h"
#include "track/cheats.h"
#include "track/drawing/sky.h"
#include "track/drawing/track_view.h"
#include "track/effects/lightning.h"
#include "track/effects/sun_draw.h"
#include "track/track.h"
#include "track/track_environment.h"

namespace Reflections {

TweakBool draw("display/reflection/draw", true);
TweakFloat voffset("display/reflection/voffset", 0.01f, 0.0f, 2.0f);
TweakFloat rvoffset("display/reflection/rvoffset", 0.0f, 0.0f, 2.0f);
TweakFloat angScale("display/reflection/ang_scale", 1.0f, 0.0f, 2.0f);
TweakFloat pitchBase("display/reflection/pitch_base", 1.2f, 0.0f, 2.0f);
TweakFloat pitchScale("display/reflection/pitch_scale", 1.0f, 0.0f, 2.0f);
TweakFloat heightBase("display/reflection/height_base", 1.25f, 0.0f, 2.0f);
TweakFloat heightScale("display/reflection/height_scale", 0.8f, 0.0f, 2.0f);

namespace {

bool g_enabled = false;
f32 g_strength = 0.0f;
bool g_drawn = false;
Texture g_targetTexture;
// The gradients by where a point of the target comes from in the picture:
// "misc/reflection.tex" from none at the picture's top to full at its
// bottom, "misc/ireflection.tex" the reverse (each in its alpha). Loaded
// with the race, into its memory level.
Texture* g_gradient = nullptr;
Texture* g_inverseGradient = nullptr;

void ForgetGradients(void*) { g_gradient = g_inverseGradient = nullptr; }

Texture* LoadGradient(const char* path) {
    FileReader reader(path);
    return reader.IsOpen() && reader.Stream() ? Texture::Load(reader.Stream(), false) : nullptr;
}

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

Vec3 Normalised(const Vec3& v) {
    const f32 l = Vec3::Length(v);
    return l > 1e-6f ? v * (1.0f / l) : Vec3();
}

// The mirror in the plane n.p + d = 0, for row vectors.
Matrix44 MirrorIn(const Vec3& n, f32 d) {
    Matrix44 m = Matrix44::identity;
    const f32 v[3] = {n.x, n.y, n.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.m[r][c] = (r == c ? 1.0f : 0.0f) - 2.0f * v[r] * v[c];
        m.m[3][r] = -2.0f * d * v[r];
    }
    return m;
}

// The ground under a point: the face five units down of the collision
// mesh given, or else of the race's own.
bool GroundBelow(const Vec3& p, Vec3* normal, f32* d, const TriMeshShape* mesh = nullptr) {
    f32 t = 0.0f;
    const CollisionTriangle* hit =
        Track::RaycastCollision(mesh ? mesh : Track::CollisionMesh(), p, p - Vec3(0.0f, 5.0f, 0.0f), &t);
    if (!hit) return false;
    *normal = hit->face.normal;
    *d = hit->face.d;
    return true;
}

// The mirrored corner of the view corner (x, y) (x right, y up, -1..1): the
// point of the picture, as fractions of the viewport (v down), that it shows.
void MirroredCorner(f32 x, f32 y, f32 roll, f32 horizon, f32 aspect, f32* u, f32* v) {
    const f32 c = std::cos(2.0f * roll), s = std::sin(2.0f * roll);
    x /= aspect;
    const f32 rx = c * x - s * y, ry = s * x + c * y;
    // q: (0, horizon) turned by the roll, added twice.
    const f32 qx = -std::sin(roll) * horizon, qy = std::cos(roll) * horizon;
    *u = (rx + 2.0f * qx) * aspect * 0.5f + 0.5f;
    *v = 0.5f - (ry + 2.0f * qy) * 0.5f;
}

// The view mirrored in the ground under a point; false without ground.
bool MirroredViewAt(const Vec3& probe, const Matrix44& view, Matrix44* out) {
    Vec3 normal;
    f32 d = 0.0f;
    if (!MirrorPlane(probe, &normal, &d)) return false;
    Matrix44::Multiply(*out, MirrorIn(normal, d), view);
    return true;
}

// Each bike and its rider mirrored in the ground under the bike: the point
// a quarter unit down and three quarters ahead of it.
void DrawMirroredObjects(const TrackView& view, const LodCamera& lod, const Matrix44& cameraView) {
    for (u32 i = 0; i < Lod::bikeList.count; ++i) {
        const LodEntry& e = *Lod::bikeList.entries[i];
        const Bike* bike = static_cast<const Bike*>(e.object);
        if (!bike || e.meshLevel < 0 || BikeModel::IsTranslucent(bike)) continue;
        Matrix44 mirrored;
        if (!MirroredViewAt(MirrorProbe(*bike), cameraView, &mirrored)) continue;
        Render::SetViewMatrix(mirrored);
        BikeModel::Render(lod, view.index, e);
    }
    for (u32 i = 0; i < Lod::riderList.count; ++i) {
        const LodEntry& e = *Lod::riderList.entries[i];
        auto* rider = static_cast<Rider*>(const_cast<void*>(e.object));
        if (!rider || e.meshLevel < 0 || !RiderDraw::MeshForLevel(e.meshLevel)) continue;
        if (rider->bike && (RiderDraw::IsTranslucent(rider->bike) || RiderDraw::SkippedInView(lod, rider->bike))) continue;
        Matrix44 mirrored;
        const Vec3 probe = rider->bike ? MirrorProbe(*rider->bike) : rider->position;
        if (!MirroredViewAt(probe, cameraView, &mirrored)) continue;
        Render::SetViewMatrix(mirrored);
        rider->Draw(lod, e);
    }
    Render::SetViewMatrix(cameraView);
}

// The view's strength multiplied into the whole target's alpha, on a card
// without a colour write mask (where everything drawn writes its own
// alpha): the road reads the picture by that alpha, through its own
// reflection stage or through the overlay laid over it, so the two show one
// strength.
void MultiplyStrength(f32 strength) {
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f, false);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::FogOff();
    // The target times white at that alpha.
    Render::SetRenderFlags(0x1102u | RenderFlags::BlendMode(3));
    Render::SetPlainState(nullptr, 0);
    const u32 colour = SunDraw::Pack(255, 255, 255, i32(Clamp01(strength) * 255.0f));
    const f32 placed[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    u32 words[24];
    for (int k = 0; k < 4; ++k) {
        const f32 values[6] = {placed[k][0], placed[k][1], 0.0f, 0.0f, 0.0f, 0.0f};
        for (int w = 0; w < 6; ++w) std::memcpy(&words[k * 6 + w], &values[w], 4);
        words[k * 6 + 3] = colour;
    }
    if (Render::AddQuad(words)) Render::FlushDynamicVertices(2);
}

}  // namespace

bool MirrorPlane(const Vec3& probe, Vec3* normal, f32* d, const TriMeshShape* mesh) {
    // From a unit above the point: a probe on the road itself finds it.
    return GroundBelow(probe + Vec3(0.0f, 1.0f, 0.0f), normal, d, mesh);
}

Vec3 MirrorProbe(const Bike& bike) { return bike.position - bike.up * 0.25f + bike.forward * 0.75f; }

void FillFromScreen(const TrackView& view, f32 roll, f32 horizon) {
    Texture* copy = ScreenCopy::AsTexture();
    if (!copy) return;
    const f32 aspect = view.aspect > 0.0f ? view.aspect : 1.0f;
    const f32 sx = ScreenCopy::ScaleU(), sy = ScreenCopy::ScaleV();
    const f32 flash = f32(Lightning::FlashLevel(view)) / 255.0f;
    auto tint = [flash](i32 sky) { return Clamp01(f32(sky) / 255.0f * (1.0f - flash) + flash); };
    const f32 t[3] = {tint(TrackEnvironment::skyR.Get()), tint(TrackEnvironment::skyG.Get()),
                      tint(TrackEnvironment::skyB.Get())};
    Render::SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f, false);
    Render::SetViewMatrix(Matrix44::identity);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::FogOff();
    // The view's corners in the target's order: top left, top right, bottom
    // right, bottom left; the target holds the picture upright so that the
    // road's upside-down overlay mirrors it about the horizon. Each corner
    // reads the screen copy at the point of the picture it shows, and the
    // gradients by that point as a fraction of the view.
    const f32 corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    const f32 placed[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    f32 shown[4][2], read[4][2];
    for (int k = 0; k < 4; ++k) {
        MirroredCorner(corners[k][0], corners[k][1], roll, horizon, aspect, &shown[k][0], &shown[k][1]);
        read[k][0] = sx * (view.viewX + shown[k][0] * view.viewW);
        read[k][1] = sy * (view.viewY + shown[k][1] * view.viewH);
    }
    auto quad = [&](u32 format, u32 colour, bool byCopy, bool byPoint) {
        u16* indices = nullptr;
        u32 base = 0;
        auto* v = static_cast<u32*>(Render::LockDynamicVertices(Render::kTriangles, format, 4, 6, &indices, &base));
        if (!v) return;
        const u32 stride = 4 + 2 * format;
        for (int k = 0; k < 4; ++k) {
            f32 values[8] = {placed[k][0], placed[k][1], 0.0f, 0.0f};
            f32* uv = values + 4;
            if (byCopy) *uv++ = read[k][0], *uv++ = read[k][1];
            if (byPoint) *uv++ = shown[k][0], *uv++ = shown[k][1];
            std::memcpy(&v[k * stride], values, stride * 4);
            v[k * stride + 3] = colour;
        }
        const u16 b = u16(base);
        const u16 list[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
        std::memcpy(indices, list, sizeof list);
        Render::FlushDynamicVertices(2);
    };
    auto byte = [](f32 v) { return i32(Clamp01(v) * 255.0f); };
    if (Dx::pixelShader.Get() && g_gradient) {
        // One pass: the picture tinted by the sky (the constant holds half
        // the tint), and in alpha the strength times the gradient.
        // (Without a colour write mask the strength is multiplied in last.)
        const f32 strength = Dx::colorWriteEnable.Get() ? g_strength : 1.0f;
        Render::SetPixelShaderConstant(t[0] * 0.5f, t[1] * 0.5f, t[2] * 0.5f, strength, 0);
        Texture* textures[Render::kMaterialLayers] = {copy, g_gradient, nullptr, nullptr};
        const u8 modes[Render::kMaterialLayers] = {0x21, 0x41, 0, 0};
        Render::SetTexturedState(textures, modes, 0x1102u, 0, nullptr);
        quad(2, SunDraw::Pack(0x40, 0x40, 0x40, 255), true, true);
    } else {
        // The picture tinted by the sky (a vertex colour byte counts twice)
        // over the colour alone: the alpha keeps the strength the clear
        // wrote. Then the alpha alone is multiplied by one less the reverse
        // gradient, which leaves the strength times the gradient.
        const u32 alphaKept = Dx::colorWriteEnable.Get() ? RenderFlags::kNoAlphaWrite : 0u;
        Texture* textures[Render::kMaterialLayers] = {copy, nullptr, nullptr, nullptr};
        const u8 tinted[Render::kMaterialLayers] = {0x29, 0, 0, 0};
        Render::SetTexturedState(textures, tinted, 0x1102u | alphaKept, 0, nullptr);
        quad(1, SunDraw::Pack(byte(t[0] * 0.5f), byte(t[1] * 0.5f), byte(t[2] * 0.5f), 255), true, false);
        if (g_inverseGradient && alphaKept) {
            textures[0] = g_inverseGradient;
            Render::SetTexturedState(textures, tinted, 0x1102u | RenderFlags::kNoColourWrite | RenderFlags::BlendMode(7),
                                     0, nullptr);
            quad(1, SunDraw::Pack(255, 255, 255, 255), false, true);
        }
    }
    Render::CommitState();
}

void Load() {
    static OwnedTweak layers("display/texture/layers"), stencilBits("vmode/current/stencil_bits");
    g_enabled = draw.Get() && GameSettings::weather.Get() == GameSettings::kWeatherRainy &&
                Cameras::NumCameras() < 3;
    if (!((Dx::pixelShader.Get() && layers.Int(4) >= 4) || stencilBits.Int(0) != 0)) g_enabled = false;
    g_drawn = false;
    g_strength = 0.0f;
    g_gradient = g_inverseGradient = nullptr;
    if (g_enabled && Device::device) {
        g_gradient = LoadGradient("misc/reflection.tex");
        g_inverseGradient = LoadGradient("misc/ireflection.tex");
        Mem::MainContext().AddReleaseCallback(ForgetGradients, nullptr);
    }
}

bool Enabled() { return g_enabled && draw.Get(); }

f32 Strength(const StrengthInputs& in) {
    f32 s = 1.0f - angScale.Get() * std::fabs(in.roll);
    const f32 pb = in.started ? pitchBase.Get() : 1.0f, ps = in.started ? pitchScale.Get() : 8.0f;
    s *= Clamp01(pb - ps * std::fabs(in.horizon));
    s *= 1.0f - Clamp01((in.height - heightBase.Get()) * heightScale.Get());
    const f32 k1 = Clamp01(2.0f * (in.along + 1.0f)), k2 = Clamp01(2.0f - 2.0f * in.along);
    s *= (1.0f - k1) + k1 * in.a0 / 255.0f;
    s *= (1.0f - k2) + k2 * in.a1 / 255.0f;
    s *= 1.0f - in.c / 255.0f;
    return Clamp01(s);
}

void ViewAngles(const TrackView& view, f32* roll, f32* horizon, f32* along) {
    const Vec3 f = view.forward, u = view.up;
    const Vec3 s = Normalised(Vec3(f.z, 0.0f, -f.x));
    *roll = std::asin(std::fmax(-1.0f, std::fmin(1.0f, Vec3::Dot(s, u))));
    if (Cheats::render[Cheats::kMirrorTrack].Get()) *roll = -*roll;
    Vec3 side;
    Vec3::Cross(side, u, f);
    const Vec3 h = Normalised(Vec3(-side.z, 0.0f, side.x));
    const Vec3 w = Normalised(u - h * Vec3::Dot(u, h));
    const f32 pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, Vec3::Dot(w, f))));
    const f32 t = std::tan(view.fov * 0.5f);
    *horizon = (t != 0.0f ? std::tan(pitch) / t : 0.0f) + voffset.Get() - rvoffset.Get() * std::fabs(*roll);
    *along = 1.0f;
    if (view.target) *along = Vec3::Dot(h, Normalised(view.target->splinePos.forward));
}

void Draw(const TrackView& view, const LodCamera* lod) {
    g_drawn = false;
    RenderTarget* target = GameTargets::shared;
    IDirect3DDevice9* device = Device::device;
    if (!Enabled() || !target || !target->texture || !device || !Track::current) return;
    // The strength of this view's reflection.
    StrengthInputs in;
    ViewAngles(view, &in.roll, &in.horizon, &in.along);
    in.started = RaceClock::phase >= 5;
    if (const Bike* bike = view.target) {
        in.height = view.position.y - bike->splinePos.centre.y;
        in.a0 = bike->splinePos.channelA[0];
        in.a1 = bike->splinePos.channelA[1];
        in.c = bike->splinePos.channelC;
    }
    g_strength = Strength(in);
    if (Dx::noRenderReflect.Get()) {
        g_drawn = true;
        return;
    }
    // The sky mirrors in the ground under the followed bike (any level
    // ground mirrors a sky at infinity alike); each bike and rider in the
    // ground under its own bike.
    Vec3 normal(0.0f, 1.0f, 0.0f);
    f32 d = 0.0f;
    const Vec3 probe = view.target ? MirrorProbe(*view.target) : view.position;
    if (!MirrorPlane(probe, &normal, &d)) d = -(view.target ? view.target->position.y : 0.0f);

    SavedTarget kept;
    kept.Save(device);
    const Render::Transforms saved = Render::GetTransforms();
    const u32 flags = Render::GetRenderFlags();
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(target->texture->GetSurfaceLevel(0, &surface)) || !surface) {
        kept.Drop();
        return;
    }
    Device::SetRenderTarget(surface, target->depthSurface);
    surface->Release();
    // Every view fills the whole target: the road pass lays the whole
    // target over the view it draws, so a view drawn into its own part of
    // the target would show the other views' reflections beside its own.
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    // What the mirrored sky leaves open shows the sky's colour, whitened by
    // a lightning flash as the sky is.
    const f32 flash = f32(Lightning::FlashLevel(view)) / 255.0f;
    auto tint = [flash](i32 sky) { return u32(f32(sky) * (1.0f - flash) + 255.0f * flash) & 0xFFu; };
    // Its alpha is the view's strength: what follows leaves it so (the
    // mirrored sky and objects write colour alone) or shapes it by the
    // gradient (the picture moved to the horizon). Without a colour write
    // mask the strength is multiplied into the whole target last.
    const u32 savedOr = RenderFlags::orMask;
    const bool alphaMask = Dx::colorWriteEnable.Get();
    device->Clear(0, nullptr, Device::ClearFlagsForTargets(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL),
                  D3DCOLOR_ARGB(alphaMask ? u32(Clamp01(g_strength) * 255.0f) : 255u, tint(TrackEnvironment::skyR.Get()),
                                tint(TrackEnvironment::skyG.Get()), tint(TrackEnvironment::skyB.Get())),
                  1.0f, 0);
    // The world mirrored in the ground, the picture turned upside down so
    // that the road's upside-down overlay puts it back: the two flips keep
    // the triangles' winding.
    Matrix44 mirroredView;
    Matrix44::Multiply(mirroredView, MirrorIn(normal, d), view.view);
    Matrix44 flip = Matrix44::identity;
    flip.m[1][1] = -1.0f;
    Matrix44 flippedProjection;
    Matrix44::Multiply(flippedProjection, view.projection, flip);
    Render::SetProjectionMatrix(flippedProjection);
    Render::SetViewMatrix(mirroredView);
    TrackView mirrored = view;
    mirrored.view = mirroredView;
    mirrored.projection = flippedProjection;
    Matrix44::Multiply(mirrored.viewProjection, mirroredView, flippedProjection);
    if (ScreenCopy::Captures() > 0 && ScreenCopy::Target()) {
        // Last frame's picture, mirrored about the horizon line.
        FillFromScreen(view, in.roll, in.horizon);
    } else {
        if (alphaMask) RenderFlags::orMask = savedOr | RenderFlags::kNoAlphaWrite;
        Sky::Draw(*Track::current, mirrored);
        RenderFlags::orMask = savedOr;
    }
    // The mirrored objects under a dim fog of the sky's colour.
    const f32 f = std::fmax(view.zoom * 0.1f + 0.9f, 1.0f);
    const f32 far = TrackEnvironment::farClip.Get() * f * 0.1f;
    Render::SetFog(-far, far);
    Render::SetFogColour(u8(TrackEnvironment::skyR.Get() / 3), u8(TrackEnvironment::skyG.Get() / 3),
                         u8(TrackEnvironment::skyB.Get() / 3), true);
    Render::SetProjectionMatrix(flippedProjection);
    Render::SetViewMatrix(mirroredView);
    if (alphaMask) RenderFlags::orMask = savedOr | RenderFlags::kNoAlphaWrite;
    if (lod && !Cheats::render[Cheats::kToon].Get()) DrawMirroredObjects(view, *lod, view.view);
    Render::FlushDynamicVertices(2);
    RenderFlags::orMask = savedOr;
    if (!alphaMask) MultiplyStrength(g_strength);
    kept.Restore(device);
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
    Render::SetRenderFlags(flags);
    g_targetTexture.texture = target->texture;
    g_targetTexture.flags = 0;
    g_drawn = true;
}

Texture* Target(f32* strength) {
    if (strength) *strength = g_strength;
    if (!Enabled() || !g_drawn) return nullptr;
    return &g_targetTexture;
}

}  // namespace Reflections
