/*
 * Draws a set of overlay textures from formulas and writes them below a data folder. Each picture
 * is a function from a texel and the picture's size to a colour, which TexWriter's description
 * carries along with the dimensions. HudTextures pairs these descriptions with their paths, and
 * WriteHudTextures makes the folders and stops at the first file that fails, leaving those already
 * written.
 */
#include "tools/fonts/hud_textures.h"

#include "tools/fonts/arrow_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace FontTool {

namespace {

// Coverage of a capsule (the segment a-b widened by r) at texel (x, y).
f32 CapsuleCover(f32 x, f32 y, f32 ax, f32 ay, f32 bx, f32 by, f32 r) {
    const f32 px = x + 0.5f - ax, py = y + 0.5f - ay, dx = bx - ax, dy = by - ay;
    const f32 len2 = dx * dx + dy * dy;
    // The nearest point of the segment, held between its ends, which gives the round caps. A
    // segment of no length becomes a disc instead of dividing by zero.
    const f32 t = len2 > 0.0f ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    const f32 d = std::hypot(px - t * dx, py - t * dy);
    // The edge is one texel wide: with r = 9 the cover is 1 at distance 8.5, 0.5 at 9 and 0 at
    // 9.5.
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

u8 Byte(f32 v) { return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The seven segments of a figure in a 128 x 128 cell: a top, b top right,
// c bottom right, d bottom, e bottom left, f top left, g middle.
constexpr u8 kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// How much of the figure's fill (r = 9) and of its dark rim (r = 15)
// covers texel (x, y) of its cell.
void FigureCover(i32 figure, f32 x, f32 y, f32* fill, f32* rim) {
    // The rim's radius of 15 still fits the cell: it runs from 23 to 105 across and from 1 to 127
    // down.
    const f32 l = 38, r = 90, t = 16, m = 64, b = 112;
    // The order of these rows must match the bits of kSegments, as bit s switches on row s.
    const f32 seg[7][4] = {{l, t, r, t}, {r, t, r, m}, {r, m, r, b}, {l, b, r, b},
                           {l, m, l, b}, {l, t, l, m}, {l, m, r, m}};
    *fill = *rim = 0.0f;
    for (i32 s = 0; s < 7; ++s) {
        if (!(kSegments[figure] & (1u << s))) continue;
        *fill = std::max(*fill, CapsuleCover(x, y, seg[s][0], seg[s][1], seg[s][2], seg[s][3], 9.0f));
        *rim = std::max(*rim, CapsuleCover(x, y, seg[s][0], seg[s][1], seg[s][2], seg[s][3], 15.0f));
    }
}

TexWriter::Rgba DigitTexel(i32 number, i32 x, i32 y, i32 w, i32 h) {
    // Levels scale the 128-high design.
    const f32 s = 128.0f / f32(h);
    f32 px = f32(x) * s, py = f32(y) * s;
    i32 figure = number % 10;
    // The ten is two cells side by side. At full size x = 200 lies in the right cell, at 72 of the
    // figure 0.
    if (number == 10) {
        figure = px < 128.0f ? 1 : 0;
        if (px >= 128.0f) px -= 128.0f;
    }
    (void)w;
    f32 fill = 0, rim = 0;
    FigureCover(figure, px, py, &fill, &rim);
    const u8 g = Byte(fill);
    // Colour follows the fill alone, so the rim is black, with an alpha of up to 204.
    return {g, g, g, Byte(std::max(fill, rim * 0.8f))};
}

TexWriter::Rgba EllipseTexel(i32 x, i32 y, i32 w, i32 h) {
    // The texel's centre in -1..1 on both axes, so a picture that is not square gets an ellipse.
    const f32 dx = (f32(x) + 0.5f) / f32(w) * 2.0f - 1.0f, dy = (f32(y) + 0.5f) / f32(h) * 2.0f - 1.0f;
    const f32 d = std::sqrt(dx * dx + dy * dy);
    const f32 a = std::clamp(1.0f - d, 0.0f, 1.0f);
    return {255, 255, 255, Byte(a * a * (3.0f - 2.0f * a))};
}

TexWriter::Rgba HaloTexel(i32 x, i32 y, i32 w, i32 h) {
    const f32 dx = (f32(x) + 0.5f) / f32(w) * 2.0f - 1.0f, dy = (f32(y) + 0.5f) / f32(h) * 2.0f - 1.0f;
    const f32 d = std::sqrt(dx * dx + dy * dy);
    // The core ends at a third of the radius. At d = 0.25 it is 0.25 and the glow 0.34, so the
    // glow already wins there.
    const f32 core = std::clamp(1.0f - d * 3.0f, 0.0f, 1.0f), glow = std::clamp(1.0f - d, 0.0f, 1.0f);
    return {255, 255, 230, Byte(std::max(core, glow * glow * 0.6f))};
}

TexWriter::Rgba ChequerTexel(i32 x, i32 y, i32 w, i32 h) {
    // Eight squares across, four down, a thin grey pole at the left.
    const i32 sx = x * 8 / std::max(w, 1), sy = y * 4 / std::max(h, 1);
    const u8 c = ((sx + sy) & 1) ? 20 : 245;
    return {c, c, c, 255};
}

HudTexture Make(const std::string& path, i32 w, i32 h, TexWriter::Rgba (*texel)(i32, i32, i32, i32)) {
    HudTexture t;
    t.path = path;
    t.texture = TexWriter::MakeDesc(10, w, h, 1,
                                    [texel](u32, u32, i32 x, i32 y, i32 lw, i32 lh) { return texel(x, y, lw, lh); });
    return t;
}

}  // namespace

std::vector<HudTexture> HudTextures() {
    std::vector<HudTexture> out;
    out.push_back(Make("overlays/overlay_ellipse.tex", 64, 64, EllipseTexel));
    out.push_back(Make("overlays/overlay_chequer.tex", 64, 32, ChequerTexel));
    out.push_back(Make("overlays/halo.tex", 64, 64, HaloTexel));
    // These need the number n captured, which Make's plain function pointer cannot carry.
    for (i32 n = 1; n <= 10; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "overlays/countdown_%02d.tex", int(n));
        HudTexture t;
        t.path = path;
        t.texture = TexWriter::MakeDesc(10, n == 10 ? 256 : 128, 128, 1,
                                        [n](u32, u32, i32 x, i32 y, i32 w, i32 h) { return DigitTexel(n, x, y, w, h); });
        out.push_back(t);
    }
    HudTexture helmet;
    helmet.path = "overlays/overlay_alpha_helmet.tex";
    helmet.texture = HelmetTexture();
    out.push_back(helmet);
    return out;
}

// The paths are appended directly, so dataFolder must end with a slash.
bool WriteHudTextures(const std::string& dataFolder, std::string* error) {
    for (const HudTexture& t : HudTextures()) {
        const std::string path = dataFolder + t.path;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (!TexWriter::Write(t.texture, path, error)) return false;
    }
    return true;
}

}  // namespace FontTool
