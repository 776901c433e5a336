#include "track/effects/detail_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/shell/log.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/texture.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "track/effects/detail_blur_picture.h"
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
// The picture's side at most, and at least (a smaller sharp pattern is
// read at this size).
constexpr u32 kLargestSide = 256, kSmallestSide = 8;
constexpr u32 kRgba32 = 10;  // the texture type of A8R8G8B8 textures

Texture* g_variants[kBins] = {};
Texture* g_sharp = nullptr;
Pixels g_variantPixels[kBins];
Pixels g_sharpPixels;
IDirect3DTexture9* g_texture = nullptr;  // the picture with its levels
u32 g_side = 0;
std::vector<u32> g_picture;  // the level being written, then the next one
std::vector<u32> g_halved;
// Each layer's colour words at full alpha, made the first time a frame lays
// it (for the colour scale they were made at): a frame only mixes them.
std::vector<u32> g_variantLit[kBins];
std::vector<u32> g_sharpLit;
f32 g_litScale = 0.0f;
// What the texture holds now: a frame that would lay the same layers at the
// same alphas leaves it as it is.
struct PictureKey {
    i32 bin = -1, next = -1;
    u8 nextAlpha = 0, sharpAlpha = 0;
    f32 colourScale = 0.0f;
    bool operator==(const PictureKey&) const = default;
};
PictureKey g_written;
Texture g_target;  // the blur's picture as the track's texture list sees it
Texture** g_list = nullptr;
u32 g_listIndex = 0;
f32 g_detailColour[3] = {};
bool g_active = false;

u32 Levels(u32 side) {
    u32 levels = 1;
    while ((side >> (levels - 1)) > 1) ++levels;
    return levels;
}

// As many texels a side as the sharp pattern (a power of two within the
// bounds and the largest texture size): a larger picture would hold only
// what the road's own filtering reads between the pattern's texels.
u32 SideFor(const Pixels& sharp) {
    const u32 largest = std::min<u32>(kLargestSide, u32(std::max(1, TextureSettings::maxSize.value)));
    u32 want = std::max(sharp.width, sharp.height), side = kSmallestSide;
    while (side * 2 <= want && side * 2 <= largest) side *= 2;
    return std::min(side, std::max<u32>(largest, 1));
}

// Reads the variants and the sharp pattern and makes the picture's texture
// from the current memory level; false (nothing kept) when the sharp
// pattern cannot be read.
bool MakePictures(Texture* const* variants, Texture* sharp) {
    g_sharpPixels = ReadTopLevel(sharp);
    if (g_sharpPixels.Empty()) return false;
    for (u32 i = 0; i < kBins; ++i) g_variantPixels[i] = ReadTopLevel(variants ? variants[i] : nullptr);
    g_side = SideFor(g_sharpPixels);
    const u32 levels = Levels(g_side);
    g_texture = Device::CreateTexture(g_side, g_side, levels, kRgba32);
    g_picture.assign(size_t(g_side) * g_side, 0);
    for (std::vector<u32>& lit : g_variantLit) lit.clear();
    g_sharpLit.clear();
    g_written = PictureKey{};
    g_halved.assign(size_t(g_side / 2) * std::max<u32>(g_side / 2, 1), 0);
    g_target.texture = g_texture;
    // The detail pattern repeats over the road like the texture it stands in
    // for and keeps its filter class, with the picture's own level chain, so
    // that the far road reads small levels rather than many taps of the top one.
    g_target.flags = (sharp->flags & (0x300 | Render::TexFlag::kAlwaysLinear)) | i32(levels - 1);
    return true;
}

void ForgetPictures() {
    // The texture belongs to its memory level.
    g_texture = nullptr;
    g_target.texture = nullptr;
    g_sharpPixels = {};
    for (Pixels& p : g_variantPixels) p = {};
    g_picture.clear();
    g_halved.clear();
    for (std::vector<u32>& lit : g_variantLit) lit.clear();
    g_sharpLit.clear();
    g_written = PictureKey{};
    g_side = 0;
}

// A layer's colour words, made when first asked for at this colour scale.
const u32* LitLayer(std::vector<u32>& lit, const Layer& layer, f32 colourScale) {
    if (colourScale != g_litScale) {
        for (std::vector<u32>& kept : g_variantLit) kept.clear();
        g_sharpLit.clear();
        g_litScale = colourScale;
    }
    if (lit.empty()) {
        lit.resize(size_t(g_side) * g_side);
        Light(layer, colourScale, g_side, lit.data());
    }
    return lit.data();
}

// Writes the picture and its levels into the texture.
void WritePicture() {
    IDirect3DTexture9* t = g_texture;
    if (!t) return;
    u32 side = g_side;
    for (u32 level = 0;; ++level) {
        D3DLOCKED_RECT rect{};
        if (SUCCEEDED(t->LockRect(level, &rect, nullptr, 0)) && rect.pBits && rect.Pitch > 0) {
            for (u32 y = 0; y < side; ++y) {
                std::memcpy(static_cast<u8*>(rect.pBits) + size_t(y) * u32(rect.Pitch), g_picture.data() + size_t(y) * side,
                            size_t(side) * 4);
            }
            t->UnlockRect(level);
        }
        if (side < 2) break;
        Halve(g_picture.data(), side, g_halved.data());
        side /= 2;
        std::copy(g_halved.begin(), g_halved.begin() + ptrdiff_t(side) * side, g_picture.begin());
    }
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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
    if (!on.Get() || (cameraCount && cameraCount->value > 1) || TextureSettings::layers.Get() < 3 || !Device::device) {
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
    if (!MakePictures(g_variants, textures[index])) {
        Log::Printf("Track: the detail texture cannot be read; the road stays sharp\n");
        return;
    }
    g_sharp = textures[index];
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
    ForgetPictures();
    for (Texture*& t : g_variants) t = nullptr;
}

bool Active() { return g_active; }
Texture* Sharp() { return g_active ? g_sharp : nullptr; }
Texture* Picture() { return g_active ? &g_target : nullptr; }
Texture* Variant(i32 bin) { return bin >= 0 && bin < i32(kBins) ? g_variants[bin] : nullptr; }

void SetForTest(Texture* const* variants, Texture* sharp) {
    ForgetPictures();
    for (u32 i = 0; i < kBins; ++i) g_variants[i] = variants ? variants[i] : nullptr;
    g_sharp = sharp;
    g_list = nullptr;
    g_active = sharp != nullptr && Device::device && MakePictures(g_variants, sharp);
}

void Update(const TrackView& view) {
    if (!g_active) return;
    // Switched off during the race: the road shows its sharp pattern
    // again until the switch comes back.
    if (g_list) g_list[g_listIndex] = on.Get() ? &g_target : g_sharp;
    if (!on.Get() || !g_texture) {
        Render::SetDetailMipBias(disable.Get() ? view.shake : 0.0f);
        return;
    }
    const Blend blend = BlendFor(view.blurMotion, scale.Get());
    const f32 colourScale = Dx::modulate2x.Get() ? 2.0f : 1.0f;
    // Variant b, then b' over it by the fraction, then the sharp pattern
    // over both as the camera slows. A layer of alpha 0 would leave every
    // pixel as it is (at speed the sharp one's is); one of full alpha hides
    // what lies under it (standing, the sharp one's).
    const u8 nextAlpha = AlphaByte(blend.fraction), sharpAlpha = u8(255 - AlphaByte(blend.amount));
    // The layers that show: with the sharp pattern whole, neither variant;
    // with the next variant at alpha 0, not that one.
    PictureKey key;
    key.colourScale = colourScale;
    key.sharpAlpha = sharpAlpha;
    if (sharpAlpha < 255) {
        key.bin = blend.bin;
        if (nextAlpha > 0) {
            key.next = blend.next;
            key.nextAlpha = nextAlpha;
        }
    }
    if (!(key == g_written)) {
        auto variant = [&](i32 bin) {
            return LitLayer(g_variantLit[bin], {&g_variantPixels[bin], f32(bin) * kPi / f32(kBins), false, 255},
                            colourScale);
        };
        if (key.bin >= 0) Mix(variant(key.bin), 255, g_side, g_picture.data());
        if (key.next >= 0) Mix(variant(key.next), key.nextAlpha, g_side, g_picture.data());
        // The sharp pattern lies over the whole picture as the road maps it.
        if (sharpAlpha > 0) {
            Mix(LitLayer(g_sharpLit, {&g_sharpPixels, 0.0f, true, 255}, colourScale), sharpAlpha, g_side,
                g_picture.data());
        }
        WritePicture();
        g_written = key;
    }
    // The road's stages bind the texture again, with the bias.
    const f32 bias = disable.Get() ? view.shake : std::fmin(2.0f, blend.amount * 4.0f);
    Render::SetDetailMipBias(bias);
}

}  // namespace DetailBlur
