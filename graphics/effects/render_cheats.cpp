#include "graphics/effects/render_cheats.h"

#include <cstring>

#include "core/tweak/owned_tweak.h"
#include "core/maths/random.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "core/tweak/tweak_var.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/shader_select.h"

namespace Cheats {
TweakFloat sketchTiling("cheats/sketch_tiling", 3.5f, -1e6f, 1e6f);
}  // namespace Cheats

namespace Haze {
TweakBool showGrid("display/haze/show_grid", false);
TweakInt blur("display/haze/blur", 128, i32(0x80000000u), 0x7FFFFFFF);
TweakBool currentFrame("display/haze/current_frame", true);
TweakBool prevFrame("display/haze/prev_frame", false);
TweakFloat hwobble("display/haze/hwobble", 0.005f, -1e6f, 1e6f);
TweakFloat vwobble("display/haze/vwobble", 0.01f, -1e6f, 1e6f);
}  // namespace Haze

namespace Render {

Texture* sketchPaper = nullptr;

namespace {

// No culling, depth off.
constexpr u32 kPassFlags = 0x1002;
// D3DTEXF_LINEAR for every layer.
constexpr i32 kLinear[kMaterialLayers] = {2, 2, 2, 2};

// "game/weather", which the race owns: 0 sunny, 1 cloudy, 2 rainy.
i32 Weather() {
    static OwnedTweak weather("game/weather");
    const TweakEnum* var = weather.Enum();
    return var ? i32(var->index) : 0;
}

bool InFrontend() { return (Game::flags & Game::kFlagFrontend) != 0; }

u32 Channel(i32 v) { return u32(v < 0 ? 0 : v > 255 ? 255 : v); }

u32 PackColour(i32 r, i32 g, i32 b, i32 a) {
    return Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}

// One corner's texture-coordinate sets.
struct CornerSets {
    f32 uv[kMaterialLayers][2];
};

// Sets the state and reserves the quad: corners top-left, top-right,
// bottom-right, bottom-left, each at depth 0 with the same colour.
void PassQuad(Texture* const* layers, const u8* modes, u32 layerCount, const ComposeRects& rects, u32 colour,
              const CornerSets corners[4]) {
    Texture* textures[kMaterialLayers] = {};
    for (u32 k = 0; k < layerCount; ++k) textures[k] = layers[k];
    SetTexturedState(textures, modes, kPassFlags, 0, kLinear);
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<u8*>(LockDynamicVertices(kTriangles, layerCount, 4, 6, &indices, &base));
    if (!v) return;
    const f32 xs[4] = {rects.screen[0], rects.screen[1], rects.screen[1], rects.screen[0]};
    const f32 ys[4] = {rects.screen[2], rects.screen[2], rects.screen[3], rects.screen[3]};
    const size_t stride = 16 + 8 * size_t(layerCount);
    for (u32 c = 0; c < 4; ++c) {
        u8* out = v + c * stride;
        const f32 position[3] = {xs[c], ys[c], 0.0f};
        std::memcpy(out, position, sizeof position);
        std::memcpy(out + 12, &colour, 4);
        for (u32 k = 0; k < layerCount; ++k) std::memcpy(out + 16 + 8 * k, corners[c].uv[k], 8);
    }
    const u16 b = u16(base);
    const u16 quad[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, quad, sizeof quad);
}

// The texture rectangle's corner c (same order as the screen's).
void CornerUv(const ComposeRects& rects, u32 c, f32* u, f32* v) {
    *u = (c == 0 || c == 3) ? rects.texture[0] : rects.texture[1];
    *v = (c < 2) ? rects.texture[2] : rects.texture[3];
}

// Each set k of a corner is its (u, v) moved by offsets[k] pixels.
void Offsets(const ComposeRects& rects, const i32 (*offsets)[2], u32 sets, CornerSets corners[4]) {
    const f32 du = 1.0f / f32(Vmode::current.width.Get() > 0 ? Vmode::current.width.Get() : 1);
    const f32 dv = 1.0f / f32(Vmode::current.height.Get() > 0 ? Vmode::current.height.Get() : 1);
    for (u32 c = 0; c < 4; ++c) {
        f32 u, v;
        CornerUv(rects, c, &u, &v);
        for (u32 k = 0; k < sets; ++k) {
            corners[c].uv[k][0] = u + f32(offsets[k][0]) * du;
            corners[c].uv[k][1] = v + f32(offsets[k][1]) * dv;
        }
    }
}

// The sketch paper: corners and the step they were drawn at.
PaperState g_paper{};
i32 g_paperStep = 0;
bool g_paperDrawn = false;

void DrawPaper() {
    Random& random = Random::global;
    const f32 a = f32(random.Next() & 0xFFFF) / 65536.0f;
    const f32 b = 3.0f + f32(random.Next() & 0xFFFF) / 32768.0f;
    const f32 c = f32(random.Next() & 0xFFFF) / 65536.0f;
    const f32 d = 3.0f + f32(random.Next() & 0xFFFF) / 32768.0f;
    const f32 a2 = a + f32(random.Next() & 0x7FFF) / 65536.0f - 0.25f;
    const f32 b2 = b + f32(random.Next() & 0x7FFF) / 65536.0f - 0.25f;
    const f32 c2 = c + f32(random.Next() & 0x7FFF) / 65536.0f - 0.25f;
    const f32 d2 = d + f32(random.Next() & 0x7FFF) / 65536.0f - 0.25f;
    const f32 t = Cheats::sketchTiling.Get();
    // A quarter turn against the view, with a small random skew.
    const f32 corners[4][2] = {{a * t, c * t}, {a2 * t, d * t}, {b * t, d2 * t}, {b2 * t, c2 * t}};
    std::memcpy(g_paper.corners, corners, sizeof corners);
}

}  // namespace

PaperState UpdatePaper() {
    i32 n = MainLoop::stepCount - g_paperStep;
    // A new pattern every four steps (drawn again for every frame of the
    // step that drew it), fading in over those steps.
    if (!g_paperDrawn || n >= 4 || n < 0) {
        g_paperStep = MainLoop::stepCount;
        g_paperDrawn = true;
        n = 0;
    }
    if (n == 0) DrawPaper();
    g_paper.age = n;
    return g_paper;
}

void ResetPaper() { g_paperDrawn = false; }

f32 PaperBrightness() {
    if (InFrontend()) return 0.5f;
    const i32 weather = Weather();
    return weather == 2 ? 1.0f : weather == 1 ? 0.75f : 0.5f;
}

f32 GrowColourConstant() { return InFrontend() ? 0.3f : Weather() == 2 ? 0.3f : 0.225f; }

f32 KillColourConstant() {
    if (InFrontend()) return 1.0f;
    const i32 weather = Weather();
    return weather == 2 ? 0.6f : weather == 1 ? 0.4f : 0.25f;
}

void EdgeColour(i32 step, i32 r, i32 g, i32 b, i32 out[3]) {
    const i32 view[3] = {r, g, b};
    // A colour of its own for each 256-step period, from the view's channels.
    auto period = [&](i32 s, i32 k[3]) {
        Random random;
        random.state = u64(i64(s));
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            k[i] = (random.Next() & 0xFF) < 96 ? view[i] : 0;
            any = any || k[i] != 0;
        }
        if (!any) {
            for (int i = 0; i < 3; ++i) k[i] = view[i];
        }
    };
    const i32 s = step / 256;
    const f32 f = f32(step & 255) / 256.0f;
    i32 k0[3], k1[3];
    period(s, k0);
    period(s + 1, k1);
    for (int i = 0; i < 3; ++i) out[i] = i32(f32(k0[i]) * (1.0f - f) + f32(k1[i]) * f);
}

void SketchPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    const PaperState paper = UpdatePaper();
    const f32 p = PaperBrightness();
    SetPixelShaderConstant(p, p, p, p, 0);
    static constexpr u8 kModes[kMaterialLayers] = {41, 82, 0, 0};
    Texture* const layers[2] = {target, sketchPaper};
    CornerSets corners[4];
    for (u32 c = 0; c < 4; ++c) {
        CornerUv(rects, c, &corners[c].uv[0][0], &corners[c].uv[0][1]);
        corners[c].uv[1][0] = paper.corners[c][0];
        corners[c].uv[1][1] = paper.corners[c][1];
    }
    PassQuad(layers, kModes, 2, rects, PackColour(r * 17 / 16, g, b * 15 / 16, alpha * (paper.age + 1) / 4), corners);
}

void EdgedPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    static constexpr u8 kModes[kMaterialLayers] = {26, 26, 26, 26};
    static constexpr i32 kOffsets[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Texture* const layers[4] = {target, target, target, target};
    CornerSets corners[4];
    Offsets(rects, kOffsets, 4, corners);
    i32 edge[3];
    EdgeColour(MainLoop::stepCount, r, g, b, edge);
    PassQuad(layers, kModes, 4, rects, PackColour(edge[0], edge[1], edge[2], alpha), corners);
}

void EmbossPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    static constexpr u8 kModes[kMaterialLayers] = {28, 28, 0, 0};
    static constexpr i32 kOffsets[2][2] = {{-1, -1}, {1, 1}};
    Texture* const layers[2] = {target, target};
    CornerSets corners[4];
    Offsets(rects, kOffsets, 2, corners);
    PassQuad(layers, kModes, 2, rects, PackColour(r, g, b, alpha), corners);
}

// The toon look brightens the picture by a quarter: the vertex colour is the
// view's colour times 1.25, truncated, and each channel is held to 255 when
// it is packed. A channel above 204 would otherwise not fit its byte and
// carry into the next one (blue into green, red into alpha), tinting the
// picture; held, the brightening stops at white, and the pass's program
// holds its product to 0..1 in the same way.
void ToonPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    static constexpr u8 kModes[kMaterialLayers] = {9, 27, 27, 0};
    static constexpr i32 kOffsets[3][2] = {{0, 0}, {-1, -1}, {1, 1}};
    Texture* const layers[3] = {target, target, target};
    CornerSets corners[4];
    Offsets(rects, kOffsets, 3, corners);
    PassQuad(layers, kModes, 3, rects,
             PackColour(i32(f32(r) * 1.25f), i32(f32(g) * 1.25f), i32(f32(b) * 1.25f), alpha), corners);
}

namespace {
void OneLayerPass(u8 mode, f32 constant, Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b,
                  i32 alpha) {
    if (InFrontend()) {
        SetPixelShaderConstant(constant, constant, constant, constant, 0);
    } else {
        SetPixelShaderConstant(constant, constant, constant, 1.0f, 0);
    }
    const u8 modes[kMaterialLayers] = {mode, 0, 0, 0};
    static constexpr i32 kOffsets[1][2] = {{0, 0}};
    Texture* const layers[1] = {target};
    CornerSets corners[4];
    Offsets(rects, kOffsets, 1, corners);
    PassQuad(layers, modes, 1, rects, PackColour(r, g, b, alpha), corners);
}
}  // namespace

void GrowColourPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    OneLayerPass(95, GrowColourConstant(), target, rects, r, g, b, alpha);
}

void KillColourPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    OneLayerPass(96, KillColourConstant(), target, rects, r, g, b, alpha);
}

}  // namespace Render
