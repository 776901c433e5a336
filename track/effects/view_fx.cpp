/*
 * Draws a finished view as one quad whose pixels look up, in a small coordinate map, which point
 * of the picture to show. DrawMapped runs the chain: Motion gives the tiling and the layers'
 * alphas, BuildMap renders the triangles from MapTriangles into the map target, and the quad then
 * samples picture and map together. The oscillators and lastUpdateStep are shared by all views.
 * Motion has to read the old lastUpdateStep before DrawMapped stores the new one, so a second view
 * drawn in the same step gets the same motion.
 */
#include "track/effects/view_fx.h"

#include <cmath>
#include <cstring>

#include "core/shell/main_loop.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/effects/view_drawers.h"
#include "graphics/game_targets.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "graphics/texture.h"
#include "graphics/texture_stages.h"
#include "graphics/saved_target.h"

namespace ViewFx {

namespace {

// A value swings within bias plus or minus scale: the tile size within 20..44, the pans within
// -1..2, the pattern alpha within 0..1. The fan and square alphas also swing below zero, where
// their layer is off. A row with speed 0 moves its phase by the constant offset alone.
constexpr Oscillator kStart[kOscillatorCount] = {
    {0.0f, 0.0015f, 0.005f, 0.0f, 1.5f, 0.5f},     // pan v
    {0.0f, 0.001f, 0.01f, 0.0f, 1.5f, 0.5f},       // pan u
    {0.0f, 0.0f, 0.0f, 0.0025f, 12.0f, 0.0f},      // tile stretch
    {0.0f, 0.05f, 0.013f, 0.013f, 200.0f, 0.0f},   // fan alpha
    {0.0f, 0.0f, 0.0f, 0.001f, 5.0f, 0.0f},        // turn
    {0.0f, 0.01f, 0.005f, 0.0005f, 12.0f, 32.0f},  // tile size
    {0.0f, 0.01f, 0.001f, 0.001f, 255.0f, 0.0f},   // square alpha
    {0.0f, 0.0f, 0.0f, 0.012f, 0.5f, 0.5f},        // pattern alpha
};

// The mosaic's tile, in the view's height shares (see kShareHeight).
constexpr f32 kMosaicTileW = 60.0f, kMosaicTileH = 30.0f;
// Tile sizes are measured on a view this many units tall, whatever its
// pixels: a tile keeps its share of the view (and its shape) at every
// resolution and in every split of the screen, so the shrunk picture in
// each tile stays big enough to see.
constexpr f32 kShareHeight = 240.0f;
// The two differ only in bit 0x10000. The map's base and the final quad use the plain flags, the
// layers over the base the blended ones.
constexpr u32 kPlainFlags = 0x1002, kBlendedFlags = 0x11002;
constexpr f32 kPi = 3.14159265358979f;

// Clamps, then truncates: 0.5 gives 127, and -0.207 gives 0. The clamp matters for the turned
// square, whose corners can lie outside the map.
u8 CoordinateByte(f32 x) {
    const f32 v = x * 255.0f;
    return u8(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v);
}

// A quad (corners in order round it) as two triangles.
void AddQuad(std::vector<MapTriangle>& out, const f32 (&x)[4], const f32 (&y)[4], const u8 (&u)[4],
             const u8 (&v)[4], u8 alpha) {
    // The triangles share the diagonal from corner 0 to corner 2, so corners not given in order
    // round the quad would overlap or leave a gap.
    out.push_back({{x[0], x[1], x[2]}, {y[0], y[1], y[2]}, {u[0], u[1], u[2]}, {v[0], v[1], v[2]}, alpha});
    out.push_back({{x[0], x[2], x[3]}, {y[0], y[2], y[3]}, {u[0], u[2], u[3]}, {v[0], v[2], v[3]}, alpha});
}

// A triangle whose corners each show themselves.
void AddSelfTriangle(std::vector<MapTriangle>& out, f32 x0, f32 y0, f32 x1, f32 y1, f32 x2, f32 y2, u8 alpha) {
    out.push_back({{x0, x1, x2},
                   {y0, y1, y2},
                   {CoordinateByte(x0), CoordinateByte(x1), CoordinateByte(x2)},
                   {CoordinateByte(y0), CoordinateByte(y1), CoordinateByte(y2)},
                   alpha});
}

void AddSelfQuad(std::vector<MapTriangle>& out, const f32 (&x)[4], const f32 (&y)[4], u8 alpha) {
    AddSelfTriangle(out, x[0], y[0], x[1], y[1], x[2], y[2], alpha);
    AddSelfTriangle(out, x[0], y[0], x[2], y[2], x[3], y[3], alpha);
}

// The fixed pattern: the picture's quadrants swapped on both axes, and over
// them a hexagon through which the middle shows upright.
void AddPattern(std::vector<MapTriangle>& out, u8 alpha) {
    struct Quadrant {
        f32 x0, y0;  // the map quadrant's top-left corner
        u8 u0, v0;   // the picture quadrant's top-left corner, as bytes
    };
    // The first entry puts the picture's bottom-right quarter in the map's top-left; the others
    // swap likewise.
    static constexpr Quadrant kQuadrants[4] = {
        {0.0f, 0.0f, 128, 128}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.0f, 0, 128}, {0.0f, 0.5f, 128, 0}};
    for (const Quadrant& q : kQuadrants) {
        const f32 x[4] = {q.x0, q.x0 + 0.5f, q.x0 + 0.5f, q.x0};
        const f32 y[4] = {q.y0, q.y0, q.y0 + 0.5f, q.y0 + 0.5f};
        // A quarter spans bytes 0..128 or 128..255, as 256 does not fit in a byte.
        const u8 u1 = q.u0 == 0 ? 128 : 255, v1 = q.v0 == 0 ? 128 : 255;
        const u8 u[4] = {q.u0, u1, u1, q.u0};
        const u8 v[4] = {q.v0, q.v0, v1, v1};
        AddQuad(out, x, y, u, v, alpha);
    }
    // A band across the middle third, with a triangle above and one below reaching to y 0.167 and
    // 0.833, makes the hexagon. It must follow the quadrants to lie over them.
    const f32 bx[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const f32 by[4] = {0.333f, 0.333f, 0.667f, 0.667f};
    AddSelfQuad(out, bx, by, alpha);
    AddSelfTriangle(out, 0.0f, 0.333f, 1.0f, 0.333f, 0.5f, 0.167f, alpha);
    AddSelfTriangle(out, 0.0f, 0.667f, 1.0f, 0.667f, 0.5f, 0.833f, alpha);
}

}  // namespace

Oscillator oscillators[kOscillatorCount] = {kStart[0], kStart[1], kStart[2], kStart[3],
                                            kStart[4], kStart[5], kStart[6], kStart[7]};
// Stays unchanged while Motion advances the eight oscillators, so that they all move by the same
// number of steps.
i32 lastUpdateStep = 0;

void ResetOscillators() {
    for (u32 k = 0; k < kOscillatorCount; ++k) oscillators[k] = kStart[k];
    lastUpdateStep = 0;
}

// Replays the missed steps one by one, since the sine depends on the step number: from 100 to 103
// it adds the terms for 103, 102 and 101. A second call in the same step adds nothing and returns
// the same value. The 64-bit difference cannot overflow.
f32 Advance(Oscillator& o, i32 step) {
    const i64 since = i64(step) - i64(lastUpdateStep);
    // After a pause or a mode switch the oscillators stay where they were.
    const i32 n = since > 8 || since < 0 ? 0 : i32(since);
    for (i32 k = 0; k < n; ++k) o.phase += std::sin(f32(step - k) * o.speed) * o.amplitude + o.offset;
    return std::sin(o.phase) * o.scale + o.bias;
}

// Holds the pan at 0.5 while x is within 0..1 and joins without a jump at both ends: 1.2 gives
// 0.7, -0.2 gives 0.3.
f32 PanDeadZone(f32 x) { return x < 0.0f ? x + 0.5f : x > 1.0f ? x - 0.5f : 0.5f; }

// Values within 16 of zero give 0, and beyond that only the excess counts: 20 gives 4, -20 gives
// -4.
f32 StretchDeadZone(f32 x) { return x >= 0.0f ? std::fmax(x - 16.0f, 0.0f) : std::fmin(x + 16.0f, 0.0f); }

// Square and fan take their share first, and pattern and identity split what is left of 255.
// Square 100, fan 55 and pattern 0.25 leave 100, split into 25 and 75. Square 200 and fan 100
// leave nothing, so both others are 0.
MapAlphas KaleidoscopeAlphas(f32 square, f32 fan, f32 pattern) {
    MapAlphas a{};
    a.square = square > 0.0f ? i32(square) : 0;
    a.fan = fan > 0.0f ? i32(fan) : 0;
    const i32 c = 255 - a.square - a.fan;
    const f32 rest = c > 0 ? f32(c) : 0.0f;
    a.pattern = i32(rest * pattern);
    a.identity = i32((1.0f - pattern) * rest);
    return a;
}

// The order matters, as later layers are blended over earlier ones: pattern, identity, square,
// fan. A layer with alpha 0 or less adds no triangles.
std::vector<MapTriangle> MapTriangles(const MapAlphas& alphas, f32 turn) {
    std::vector<MapTriangle> out;
    auto byte = [](i32 a) { return u8(a < 0 ? 0 : a > 255 ? 255 : a); };
    if (alphas.pattern > 0) AddPattern(out, byte(alphas.pattern));
    if (alphas.identity > 0) {
        const f32 x[4] = {0.0f, 1.0f, 1.0f, 0.0f}, y[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        AddSelfQuad(out, x, y, byte(alphas.identity));
    }
    if (alphas.square > 0) {
        // The square turns by half the tiles' turn with the sign reversed. At 45 degrees its first
        // corner lies at (0.5, -0.207) and its y byte is clamped to 0. This clamping bends the
        // picture inside the square; unclamped, it would show the same points as the identity
        // quad.
        const f32 t = turn * -0.5f, c = 0.5f * std::cos(t), s = 0.5f * std::sin(t);
        const f32 x[4] = {0.5f - c + s, 0.5f + c + s, 0.5f + c - s, 0.5f - c - s};
        const f32 y[4] = {0.5f - s - c, 0.5f + s - c, 0.5f + s + c, 0.5f - s + c};
        AddSelfQuad(out, x, y, byte(alphas.square));
    }
    if (alphas.fan > 0) {
        // 24 slices of 15 degrees form a disc of radius 0.5 that touches the map's edges and shows
        // the picture upright.
        for (i32 k = 0; k < 24; ++k) {
            const f32 a0 = f32(k) * kPi / 12.0f, a1 = f32(k + 1) * kPi / 12.0f;
            AddSelfTriangle(out, 0.5f, 0.5f, (std::cos(a0) + 1.0f) * 0.5f, (std::sin(a0) + 1.0f) * 0.5f,
                            (std::cos(a1) + 1.0f) * 0.5f, (std::sin(a1) + 1.0f) * 0.5f, byte(alphas.fan));
        }
    }
    return out;
}

MapMotion Motion(bool kaleidoscope, i32 step, MapAlphas* alphas, f32* squareTurn) {
    // The mosaic stands still: the fixed pattern alone at full alpha, no turn, and the oscillators
    // untouched. Pan 0.5 puts the middle of a tile at the middle of the view.
    if (!kaleidoscope) {
        *alphas = MapAlphas{255, 0, 0, 0};
        *squareTurn = 0.0f;
        return MapMotion{0.5f, 0.5f, kMosaicTileW, kMosaicTileH, 0.0f};
    }
    Oscillator* o = oscillators;
    MapMotion m{};
    m.panV = PanDeadZone(Advance(o[kPanV], step));
    m.panU = PanDeadZone(Advance(o[kPanU], step));
    const f32 stretch = StretchDeadZone(Advance(o[kStretch], step));
    const f32 fan = Advance(o[kFanAlpha], step);
    m.turn = Advance(o[kTurn], step);
    const f32 size = Advance(o[kTileSize], step);
    const f32 square = Advance(o[kSquareAlpha], step);
    const f32 pattern = Advance(o[kPatternAlpha], step);
    // The stretch widens the tile by as much as it lowers it. The floor of 4 keeps DrawMapped from
    // dividing by zero or a negative size: size 20 with stretch 18 gives 38 by 4.
    m.tileW = std::fmax(size + stretch, 4.0f);
    m.tileH = std::fmax(size - stretch, 4.0f);
    *alphas = KaleidoscopeAlphas(square, fan, pattern);
    *squareTurn = m.turn;
    return m;
}

namespace {

struct MapVertex {
    f32 x, y, z;
    D3DCOLOR colour;
};
static_assert(sizeof(MapVertex) == 16, "a format-0 dynamic vertex");

struct MappedVertex {
    f32 x, y, z;
    D3DCOLOR colour;
    // Set 0 places the picture and set 1 the map's tiles; sets 2 and 3 carry the picture
    // rectangle's left and width, top and height.
    f32 uv[4][2];
};
static_assert(sizeof(MappedVertex) == 48, "a format-4 dynamic vertex");

// Red holds the picture's x and blue its y, so the centre is (128, 255, 128); alpha is the layer's
// weight.
D3DCOLOR MapColour(u8 u, u8 v, u8 alpha) { return D3DCOLOR_ARGB(alpha, u, 255, v); }

// The indices count from base, the place of these three vertices in the shared buffer. When the
// lock fails the triangle is left out.
void EmitMapTriangle(const MapTriangle& t) {
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<MapVertex*>(Render::LockDynamicVertices(Render::kTriangles, 0, 3, 3, &indices, &base));
    if (!v) return;
    for (u32 k = 0; k < 3; ++k) {
        // Map space (0..1, y down) in clip space.
        v[k] = MapVertex{2.0f * t.x[k] - 1.0f, 1.0f - 2.0f * t.y[k], 0.0f, MapColour(t.u[k], t.v[k], t.alpha)};
        indices[k] = u16(base + k);
    }
}

// Draws the map into its target; false when there is none.
bool BuildMap(const MapAlphas& alphas, f32 squareTurn) {
    RenderTarget* map = GameTargets::coordinateMap;
    IDirect3DDevice9* device = Device::device;
    // The early returns come before the target is saved, so they have nothing to restore.
    if (!map || !map->texture || !device) return false;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(map->texture->GetSurfaceLevel(0, &surface)) || !surface) return false;
    SavedTarget kept;
    kept.Save(device);
    Device::SetRenderTarget(surface, nullptr);
    // GetSurfaceLevel hands out a counted reference, which is given back here; the surface lives
    // on with its texture.
    surface->Release();
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    const u8 noModes[Render::kMaterialLayers] = {};

    // Every point first shows the picture's centre.
    Render::SetTexturedState(nullptr, noModes, kPlainFlags, 0, nullptr);
    const MapTriangle base[2] = {{{0, 1, 1}, {0, 0, 1}, {128, 128, 128}, {128, 128, 128}, 255},
                                 {{0, 1, 0}, {0, 1, 1}, {128, 128, 128}, {128, 128, 128}, 255}};
    for (const MapTriangle& t : base) EmitMapTriangle(t);
    // The base has to go out while the plain state is set. It stays visible where no layer covers
    // it, such as the map's corners when only a turned square or the fan is drawn.
    Render::FlushDynamicVertices(2);
    Render::SetTexturedState(nullptr, noModes, kBlendedFlags, 0, nullptr);
    for (const MapTriangle& t : MapTriangles(alphas, squareTurn)) EmitMapTriangle(t);
    // Flushed before the old target returns, so that the layers land in the map.
    Render::FlushDynamicVertices(2);

    kept.Restore(device);
    return true;
}

// Wraps the map's texture for SetTexturedState; it is filled only while DrawMapped draws and
// emptied at its end.
Texture g_mapTexture;

}  // namespace

void DrawMapped(Texture* picture, const Render::ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha,
                bool kaleidoscope) {
    const i32 step = MainLoop::stepCount;
    MapAlphas alphas{};
    f32 squareTurn = 0.0f;
    const MapMotion m = Motion(kaleidoscope, step, &alphas, &squareTurn);
    // Stored even when the map cannot be built, as the phases have already moved for this step.
    lastUpdateStep = step;
    if (!BuildMap(alphas, squareTurn)) return;

    g_mapTexture.texture = GameTargets::coordinateMap->texture;
    g_mapTexture.flags = 0;
    static constexpr u8 kModes[Render::kMaterialLayers] = {48, 17, 9, 17};
    // The picture read smoothly, the map point by point: a map smoothed
    // across a quadrant's edge would point between the quadrants.
    static constexpr i32 kFilters[Render::kMaterialLayers] = {2, 1, 1, 1};
    Texture* const layers[Render::kMaterialLayers] = {picture, &g_mapTexture, nullptr, nullptr};
    Render::SetTexturedState(layers, kModes, kPlainFlags, 0, kFilters);
    // Coordinates beyond 0..1 repeat the map, and mirroring flips neighbouring tiles against each
    // other so that their edges match.
    Render::SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    Render::SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);

    // Clamped because D3DCOLOR_ARGB keeps only the low byte: 300 would wrap round to 44.
    auto channel = [](i32 v) { return u32(v < 0 ? 0 : v > 255 ? 255 : v); };
    const D3DCOLOR colour = D3DCOLOR_ARGB(channel(alpha), channel(r), channel(g), channel(b));
    const f32 left = rects.texture[0], width = rects.texture[1] - rects.texture[0];
    const f32 top = rects.texture[2], height = rects.texture[3] - rects.texture[2];
    // The view's half size in height shares (the tiles' unit), so that
    // halfW / tileW is the number of tiles from the view's middle to its side.
    const f32 pixelsW = (rects.screen[1] - rects.screen[0]) * 0.5f * f32(Device::presentParams.BackBufferWidth);
    // Top minus bottom, since y grows upwards in clip space. A view without height gets share 0
    // instead of a division by zero.
    const f32 pixelsH = (rects.screen[2] - rects.screen[3]) * 0.5f * f32(Device::presentParams.BackBufferHeight);
    const f32 share = pixelsH > 0.0f ? kShareHeight / pixelsH : 0.0f;
    const f32 halfW = pixelsW * 0.5f * share, halfH = pixelsH * 0.5f * share;
    const f32 c = std::cos(m.turn), s = std::sin(m.turn);
    static constexpr f32 kSide[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<MappedVertex*>(Render::LockDynamicVertices(Render::kTriangles, 4, 4, 6, &indices, &base));
    // A failed lock skips only the quad; the sampler modes and the wrapper below are still put
    // back.
    if (v) {
        for (u32 k = 0; k < 4; ++k) {
            const bool right = kSide[k][0] > 0.0f, bottom = kSide[k][1] > 0.0f;
            MappedVertex& out = v[k];
            out.x = right ? rects.screen[1] : rects.screen[0];
            out.y = bottom ? rects.screen[3] : rects.screen[2];
            out.z = 0.0f;
            out.colour = colour;
            out.uv[0][0] = right ? rects.texture[1] : rects.texture[0];
            out.uv[0][1] = bottom ? rects.texture[3] : rects.texture[2];
            // For the mosaic on a full 1280 x 720 view, halfW is 213.3 and halfH 120, so the
            // corners lie 3.56 tiles across and 4 tiles down from the middle.
            const f32 dx = kSide[k][0] * halfW / m.tileW, dy = kSide[k][1] * halfH / m.tileH;
            out.uv[1][0] = dx * c - dy * s + m.panU;
            out.uv[1][1] = dx * s + dy * c + m.panV;
            // The same at all four corners, so interpolation leaves these values constant over the
            // quad.
            out.uv[2][0] = left;
            out.uv[2][1] = width;
            out.uv[3][0] = top;
            out.uv[3][1] = height;
        }
        const u16 b0 = u16(base);
        const u16 quad[6] = {b0, u16(b0 + 1), u16(b0 + 2), b0, u16(b0 + 2), u16(b0 + 3)};
        std::memcpy(indices, quad, sizeof quad);
        Render::FlushDynamicVertices(21);
    }
    Render::SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Render::SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    g_mapTexture.texture = nullptr;
}

void Register() { Render::viewDrawers.mapped = DrawMapped; }

}  // namespace ViewFx
