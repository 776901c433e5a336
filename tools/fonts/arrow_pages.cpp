#include "tools/fonts/arrow_pages.h"

#include <algorithm>
#include <cmath>

namespace FontTool {

namespace arrow_pages {

// The design: 256 pixels, cells of 80 at (cx * 84 + 4, cy * 84 + 4).
constexpr f32 kDesign = 256.0f;
constexpr f32 kCell = 80.0f;

struct P {
    f32 x, y;
};

f32 SegmentDistance(f32 px, f32 py, P a, P b) {
    const f32 dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const f32 t = len2 > 0.0f ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

// Coverage of a bent arrow: a stroke along the path and a head at its end.
f32 ArrowCover(f32 px, f32 py, const P* path, i32 n) {
    f32 d = 1e9f;
    for (i32 i = 0; i + 1 < n; ++i) d = std::min(d, SegmentDistance(px, py, path[i], path[i + 1]));
    f32 cover = std::clamp(5.5f - d + 0.5f, 0.0f, 1.0f);
    // The head: a triangle 20 long and 30 wide over the last point.
    const P a = path[n - 2], b = path[n - 1];
    const f32 len = std::hypot(b.x - a.x, b.y - a.y);
    if (len > 0.0f) {
        const f32 fx = (b.x - a.x) / len, fy = (b.y - a.y) / len;
        const f32 along = (px - b.x) * fx + (py - b.y) * fy + 6.0f;  // the tip 14 past the end
        const f32 side = std::fabs(-(px - b.x) * fy + (py - b.y) * fx);
        if (along >= -14.0f && along <= 14.0f) {
            const f32 half = (14.0f - along) * 15.0f / 28.0f;
            cover = std::max(cover, std::clamp(half - side + 0.5f, 0.0f, 1.0f));
        }
    }
    return cover;
}

f32 Disc(f32 px, f32 py, f32 cx, f32 cy, f32 r) { return std::clamp(r - std::hypot(px - cx, py - cy) + 0.5f, 0.0f, 1.0f); }

// Coverage of sign k at a point of its 80-pixel cell.
f32 SignCover(i32 k, f32 x, f32 y) {
    static const P kHairpin[] = {{22, 74}, {22, 32}, {30, 16}, {48, 16}, {58, 30}, {58, 50}};
    static const P kSharp[] = {{26, 74}, {26, 36}, {58, 36}};
    static const P kMedium[] = {{32, 74}, {32, 42}, {56, 20}};
    static const P kGentle[] = {{38, 74}, {38, 44}, {50, 16}};
    // The turns are drawn bending right and shown mirrored: unflipped, a
    // sign points to the track's positive side, the rider's left.
    if (k != 1 && k != 5) x = kCell - x;
    switch (k) {
        case 0: return ArrowCover(x, y, kHairpin, 6);
        case 1: {
            // Three chevrons pointing ahead.
            f32 c = 0.0f;
            for (i32 i = 0; i < 3; ++i) {
                const f32 top = 14.0f + 20.0f * f32(i);
                c = std::max(c, std::clamp(5.0f - SegmentDistance(x, y, {14, top + 18}, {40, top}) + 0.5f, 0.0f, 1.0f));
                c = std::max(c, std::clamp(5.0f - SegmentDistance(x, y, {40, top}, {66, top + 18}) + 0.5f, 0.0f, 1.0f));
            }
            return c;
        }
        case 2: return ArrowCover(x, y, kSharp, 3);
        case 3: return ArrowCover(x, y, kMedium, 3);
        case 4: return ArrowCover(x, y, kGentle, 3);
        default: {
            // A round no-entry sign: a disc with a clear bar across.
            const f32 disc = Disc(x, y, 40, 40, 36);
            const f32 bar = (std::fabs(y - 40.0f) < 8.0f && std::fabs(x - 40.0f) < 26.0f) ? 1.0f : 0.0f;
            return disc * (1.0f - bar);
        }
    }
}

f32 CellX(i32 k) { return f32(k % 3) * 84.0f + 4.0f; }
f32 CellY(i32 k) { return f32(k / 3) * 84.0f + 4.0f; }

TexWriter::Rgba ArrowTexel(i32 x, i32 y, i32 w) {
    const f32 s = kDesign / f32(w);
    const f32 px = (f32(x) + 0.5f) * s, py = (f32(y) + 0.5f) * s;
    for (i32 k = 0; k < 6; ++k) {
        const f32 lx = px - CellX(k), ly = py - CellY(k);
        if (lx < 0 || ly < 0 || lx >= kCell || ly >= kCell) continue;
        const f32 c = SignCover(k, lx, ly);
        return {255, 255, 255, u8(std::lround(255.0f * c))};
    }
    return {255, 255, 255, 0};
}

ZonedPage Page(const char* path, i32 size) {
    ZonedPage page;
    page.path = path;
    page.texture = TexWriter::MakeDesc(10, size, size, 1, [](u32, u32, i32 x, i32 y, i32 w, i32) {
        return ArrowTexel(x, y, w);
    });
    for (i32 k = 0; k < 6; ++k) {
        page.zones.push_back({CellX(k) / kDesign, CellY(k) / kDesign, (CellX(k) + kCell) / kDesign,
                              (CellY(k) + kCell) / kDesign, 0, 0, 0, 0});
    }
    return page;
}

TexWriter::Rgba HelmetTexel(i32 x, i32 y, i32 w, i32 h) {
    // A helmet seen from the side in a 64 design: the shell, the visor cut
    // out, a chin bar.
    const f32 px = (f32(x) + 0.5f) * 64.0f / f32(w), py = (f32(y) + 0.5f) * 64.0f / f32(h);
    f32 shell = Disc(px, py, 32, 34, 26);
    if (py > 50.0f) shell = std::min(shell, std::clamp(58.0f - py, 0.0f, 1.0f));
    const bool visor = px > 34.0f && px < 58.0f && py > 26.0f && py < 38.0f;
    const f32 a = visor ? shell * 0.35f : shell;
    const u8 g = visor ? 90 : 255;
    return {g, g, g, u8(std::lround(255.0f * std::clamp(a, 0.0f, 1.0f)))};
}

}  // namespace arrow_pages

std::vector<ZonedPage> ArrowPages() {
    return {arrow_pages::Page("overlays/arrows.tpage", 256), arrow_pages::Page("overlays/arrows_small.tpage", 128)};
}

TexWriter::TexDesc HelmetTexture() {
    return TexWriter::MakeDesc(10, 64, 64, 1,
                               [](u32, u32, i32 x, i32 y, i32 w, i32 h) { return arrow_pages::HelmetTexel(x, y, w, h); });
}

}  // namespace FontTool
