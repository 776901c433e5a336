#include "track/effects/detail_blur.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/log.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/game_targets.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "graphics/saved_target.h"
#include "track/drawing/track_view.h"
#include "track/track.h"
#include "track/weather_files.h"

namespace DetailBlur {

TweakBool on("display/detail_blur/on", true);
TweakBool disable("display/detail_blur/disable", false);
TweakFloat scale("display/detail_blur/scale", 0.1f, 0.0f, 100.0f);

namespace {

// Kept for the settings files that name them; the blur does not read them.
TweakBool g_mipColour("display/detail_blur/mipcolor", false);
TweakBool g_mipFade("display/detail_blur/mip_fade", false);
TweakFloat g_colourBias("display/detail_blur/color_bias", 20.0f, -100.0f, 100.0f);
TweakFloat g_mipColourBias("display/detail_blur/mip_color_bias", 10.0f, -100.0f, 100.0f);

constexpr f32 kPi = 3.14159265358979f;
// Blended over what is there, no depth, no fog, no culling.
constexpr u32 kPassFlags = 0x11112;
constexpr u8 kCopyModes[Render::kMaterialLayers] = {41, 0, 0, 0};
constexpr i32 kLinear[Render::kMaterialLayers] = {2, 2, 2, 2};
constexpr u8 kGrey = 0x80;

Texture* g_variants[kBins] = {};
Texture* g_sharp = nullptr;
Texture g_target;  // the blur's target as the track's texture list sees it
Texture** g_list = nullptr;
u32 g_listIndex = 0;
f32 g_detailColour[3] = {};
bool g_active = false;

struct BlurVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(BlurVertex) == 24, "a format-1 dynamic vertex");

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One full-target pass of a variant (or the sharp texture) turned by the
// angle, at the alpha.
void Pass(Texture* texture, f32 angle, u8 alpha, bool whole = false) {
    Texture* layers[Render::kMaterialLayers] = {texture, nullptr, nullptr, nullptr};
    Render::SetTexturedState(layers, kCopyModes, kPassFlags, 0, kLinear);
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<BlurVertex*>(Render::LockDynamicVertices(Render::kTriangles, 1, 4, 6, &indices, &base));
    if (!v) return;
    const u32 colour = u32(alpha) << 24 | u32(kGrey) << 16 | u32(kGrey) << 8 | kGrey;
    const f32 c = std::cos(angle), s = std::sin(angle);
    const f32 half = 0.5f / std::sqrt(2.0f);
    static constexpr f32 kCorner[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    for (u32 k = 0; k < 4; ++k) {
        const f32 du = kCorner[k][0] * half, dv = -kCorner[k][1] * half;
        v[k] = whole ? BlurVertex{kCorner[k][0], kCorner[k][1], 0.0f, colour, (kCorner[k][0] + 1.0f) * 0.5f,
                                  (1.0f - kCorner[k][1]) * 0.5f}
                     : BlurVertex{kCorner[k][0], kCorner[k][1], 0.0f, colour, du * c - dv * s + 0.515625f,
                                  du * s + dv * c + 0.50097656f};
    }
    const u16 b = u16(base);
    const u16 quad[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, quad, sizeof quad);
    Render::FlushDynamicVertices(2);
}

u8 AlphaByte(f32 x) {
    const f32 v = x * 255.0f;
    return u8(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v);
}

}  // namespace

Blend BlendFor(const Vec3& motion, f32 blurScale) {
    Blend out;
    f32 angle = std::atan2(motion.x, motion.z) + kPi * 0.5f;
    if (angle < 0.0f) angle += 2.0f * kPi;
    const f32 length = std::sqrt(motion.x * motion.x + motion.y * motion.y + motion.z * motion.z);
    f32 excess = length - 0.5f;
    if (!(excess > 0.0f)) excess = 0.0f;
    out.amount = excess * excess * blurScale;
    if (out.amount > 1.0f) out.amount = 1.0f;
    const f32 position = angle * f32(kBins) / kPi;
    const f32 whole = std::floor(position);
    out.bin = (i32(whole) % i32(kBins) + i32(kBins)) % i32(kBins);
    out.next = (out.bin + 1) % i32(kBins);
    out.fraction = position - whole;
    return out;
}

Vec3 CameraMotion(const MotionInputs& in) {
    if (disable.Get() || in.stillCrash) return Vec3::zero;
    Vec3 m = in.velocity * (20.0f * in.zoom) + in.forwardVelocity * 4.0f;
    // Views that stand still and turn: along the look point's movement.
    if (in.kind == 6 || in.kind == 9 || in.kind == 7) {
        const f32 length = Vec3::Length(m);
        const Vec3 target = in.position + in.forward * Vec3::Length(in.lookAt - in.position);
        const Vec3 d = target - in.lookPoint;
        const f32 dl = Vec3::Length(d);
        m = dl > 0.0f ? d * (length / dl) : Vec3::zero;
    }
    return Finite(m) ? m : Vec3::zero;
}

u32 ReadBlurFile(Stream& stream, Texture* slots[kBins], bool* ok) {
    u32 kept = 0;
    *ok = WeatherFiles::ReadTextureList(stream, "speed blur", slots, kBins, &kept, TrackFiles::ReadTexture);
    return kept;
}

void Load(Texture** textures, u32 count, const char* circuit) {
    g_active = false;
    static OwnedTweak cameras("camera/num_cameras");
    const TweakInt* cameraCount = cameras.IntVar();
    RenderTarget* target = GameTargets::detailBlur;
    if (!on.Get() || (cameraCount && cameraCount->value > 1) || TextureSettings::layers.Get() < 3 || !target ||
        !target->texture) {
        return;
    }
    u32 index = count;
    for (u32 i = 0; i < count; ++i) {
        if (textures[i] && (textures[i]->flags & kDetailFlag)) {
            index = i;
            break;
        }
    }
    if (index == count) return;
    char path[256];
    for (Texture*& t : g_variants) t = nullptr;
    {
        std::snprintf(path, sizeof path, "tracks/%s/%s.detail_blur", circuit, circuit);
        FileReader reader;
        if (!reader.Open(path) || !reader.Stream()) {
            Log::Printf("Track: cannot open \"%s\"\n", path);
            return;
        }
        bool ok = false;
        ReadBlurFile(*reader.Stream(), g_variants, &ok);
        if (!ok) return;
    }
    {
        std::snprintf(path, sizeof path, "tracks/%s/%s.detail_color", circuit, circuit);
        FileReader reader;
        if (reader.Open(path) && reader.Stream()) WeatherFiles::ReadColour(*reader.Stream(), "detail colour", g_detailColour);
    }
    g_sharp = textures[index];
    g_target.texture = target->texture;
    // The detail pattern repeats over the road like the texture it stands in
    // for and keeps its filter class; the target's own level chain (made
    // from its top level after every redraw) is sampled, so the far road
    // reads small levels rather than many taps of the top one.
    g_target.flags = (g_sharp->flags & (0x300 | Render::TexFlag::kAlwaysLinear)) |
                     (target->flags & Render::TexFlag::kLevelsMinusOne);
    g_list = textures;
    g_listIndex = index;
    textures[index] = &g_target;
    g_active = true;
}

void Unload() {
    if (g_active && g_list && g_list[g_listIndex] == &g_target) g_list[g_listIndex] = g_sharp;
    g_active = false;
    g_sharp = nullptr;
    g_list = nullptr;
    g_target.texture = nullptr;
    for (Texture*& t : g_variants) t = nullptr;
}

bool Active() { return g_active; }
Texture* Sharp() { return g_active ? g_sharp : nullptr; }
Texture* Variant(i32 bin) { return bin >= 0 && bin < i32(kBins) ? g_variants[bin] : nullptr; }

void SetForTest(Texture* const* variants, Texture* sharp) {
    for (u32 i = 0; i < kBins; ++i) g_variants[i] = variants ? variants[i] : nullptr;
    g_sharp = sharp;
    RenderTarget* target = GameTargets::detailBlur;
    g_target.texture = target ? target->texture : nullptr;
    g_list = nullptr;
    g_active = sharp != nullptr && target && target->texture;
}

void Update(const TrackView& view) {
    RenderTarget* target = GameTargets::detailBlur;
    IDirect3DDevice9* d = Device::device;
    if (!g_active) return;
    // Switched off during the race: the road shows its sharp pattern
    // again until the switch comes back.
    if (g_list) g_list[g_listIndex] = on.Get() ? &g_target : g_sharp;
    if (!on.Get() || !target || !target->texture || !d) {
        Render::SetDetailMipBias(disable.Get() ? view.shake : 0.0f);
        return;
    }
    const Blend blend = BlendFor(view.blurMotion, scale.Get());
    target->flags = (target->flags & ~0x80FF) | GameTargets::detailBlurBaseFlags;
    SavedTarget kept;
    kept.Save(d);
    const Render::Transforms saved = Render::GetTransforms();
    const u32 flags = Render::GetRenderFlags();
    IDirect3DSurface9* surface = nullptr;
    if (SUCCEEDED(target->texture->GetSurfaceLevel(0, &surface)) && surface) {
        Device::SetRenderTarget(surface, nullptr);
        surface->Release();
        Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
        Render::SetProjectionMatrix(Matrix44::identity);
        Render::SetViewMatrix(Matrix44::identity);
        Render::SetWorldMatrix(Matrix44::identity, 1.0f);
        // Variant b, then b' over it by the fraction, then the sharp
        // pattern over both as the camera slows. A pass of alpha 0 would
        // leave every pixel as it is (at speed the sharp one's is).
        Pass(g_variants[blend.bin], f32(blend.bin) * kPi / f32(kBins), 255);
        const u8 nextAlpha = AlphaByte(blend.fraction), sharpAlpha = u8(255 - AlphaByte(blend.amount));
        if (nextAlpha > 0) Pass(g_variants[blend.next], f32(blend.next) * kPi / f32(kBins), nextAlpha);
        // The sharp pattern lies over the whole target as the road maps it.
        if (sharpAlpha > 0) Pass(g_sharp, 0.0f, sharpAlpha, true);
    }
    kept.Restore(d);
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
    Render::SetRenderFlags(flags);
    const f32 bias = disable.Get() ? view.shake : std::fmin(2.0f, blend.amount * 4.0f);
    Render::SetDetailMipBias(bias);
}

}  // namespace DetailBlur
