// The fish game's and the music visualiser's pictures, drawn in code:
// "pcdata/fish/fish.tpage" (eight fish designs in normal, hurt and flash
// poses, the bounce poses, zone 0 blank), "fish/fish_level.tpage" (the
// level's left end with the start bucket, the ground piece, the right end
// with the goal bucket), "fish/fish_background.tpage" (a far sky and near
// hills) and "frontend/beast_fish.tex" (one soft round glow).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/generator.h"
#include "tools/fonts/font_atlas.h"
#include "tools/textures/tex_writer.h"

namespace {

using TexWriter::Rgba;

// Paints four pictures one texel at a time and writes them out. Each picture has a function that
// turns a texel's page position into a colour, and WriteMiniGameArt wraps these as callbacks in
// texture descriptions for the writers. The fish and background zones repeat part of their
// painters' layout, so a layout change has to reach both. Shapes are measured in pixels with y
// growing downwards and sampled at texel centres. The noise depends on position alone, so no state
// passes between texels.
struct Colour3 {
    f32 r, g, b;
};

f32 Clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }
u8 Byte(f32 v) { return u8(std::lround(Clamp01(v) * 255.0f)); }
Rgba Make(Colour3 c, f32 a) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(a)}; }
// t is used as it comes, so a value over 1 runs past b. The far hills do this near the bottom of
// the page; Make's clamp bounds the result.
Colour3 Mix(Colour3 a, Colour3 b, f32 t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// Coverage of an ellipse, smoothed over about a pixel.
f32 Ellipse(f32 x, f32 y, f32 cx, f32 cy, f32 rx, f32 ry) {
    // d is 0 at the centre and 1 on the edge. Scaling by the smaller radius turns it roughly into
    // pixels, and the 0.5 puts half coverage on the edge itself. Both radii must be above zero.
    const f32 d = std::hypot((x - cx) / rx, (y - cy) / ry);
    return Clamp01((1.0f - d) * std::min(rx, ry) + 0.5f);
}
// A cheap repeatable noise 0..1 of an integer lattice.
f32 Hash(i32 x, i32 y) {
    u32 h = u32(x) * 374761393u + u32(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return f32((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}
f32 Noise(f32 x, f32 y) {
    const i32 ix = i32(std::floor(x)), iy = i32(std::floor(y));
    const f32 fx = x - f32(ix), fy = y - f32(iy);
    const f32 a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    const f32 sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// --- the fish -----------------------------------------------------------------

constexpr i32 kFishPage = 512;
// A cell plus 2 clear pixels on each side; six strides fill 504 of the page's 512 pixels.
constexpr i32 kCellStride = 84;
constexpr i32 kCell = 80;
// The blank zone 0, eight designs in three poses and three bounce poses: 1 + 24 + 3.
constexpr i32 kFishZones = 28;

struct Design {
    Colour3 body, stripe, fin;
};
const Design kDesigns[8] = {
    {{1.00f, 0.50f, 0.10f}, {1.0f, 1.0f, 1.0f}, {0.85f, 0.30f, 0.05f}},
    {{0.15f, 0.40f, 0.95f}, {1.0f, 0.90f, 0.20f}, {0.10f, 0.25f, 0.70f}},
    {{0.30f, 0.80f, 0.25f}, {0.10f, 0.35f, 0.10f}, {0.20f, 0.60f, 0.15f}},
    {{0.95f, 0.20f, 0.20f}, {1.0f, 0.75f, 0.80f}, {0.70f, 0.10f, 0.15f}},
    {{0.60f, 0.25f, 0.85f}, {1.0f, 0.60f, 0.10f}, {0.40f, 0.15f, 0.65f}},
    {{1.00f, 0.90f, 0.15f}, {0.15f, 0.15f, 0.15f}, {0.90f, 0.70f, 0.10f}},
    {{0.10f, 0.75f, 0.75f}, {1.0f, 1.0f, 1.0f}, {0.05f, 0.50f, 0.55f}},
    {{1.00f, 0.55f, 0.75f}, {0.25f, 0.45f, 1.00f}, {0.85f, 0.35f, 0.55f}},
};

// FishPageTexel casts 0..2 to the first three, so they must stay at the front in this order.
enum Pose { kNormal, kHurt, kFlash, kBounced, kBouncedHurt, kGroundFlash };

// A fish facing right in its 80-pixel cell.
Rgba FishTexel(f32 x, f32 y, const Design& d, Pose pose) {
    const bool squashed = pose == kBounced || pose == kBouncedHurt;
    const f32 rx = squashed ? 30.0f : 25.0f, ry = squashed ? 12.0f : 16.0f;
    const f32 cx = 45.0f, cy = 40.0f;
    Colour3 body = d.body, stripe = d.stripe, fin = d.fin;
    if (pose == kHurt || pose == kBouncedHurt) {
        const Colour3 grey{0.6f, 0.6f, 0.6f};
        body = Mix(body, grey, 0.55f);
        stripe = Mix(stripe, grey, 0.55f);
        fin = Mix(fin, grey, 0.55f);
    }
    // The flash poses give body, stripes and fin one colour, so the markings vanish. This one
    // keeps a quarter of the design's body colour, the ground flash none of it.
    if (pose == kFlash) body = stripe = fin = Mix(d.body, Colour3{1, 1, 1}, 0.75f);
    if (pose == kGroundFlash) body = stripe = fin = Colour3{1.0f, 0.95f, 0.4f};
    // From here cover is the alpha so far and c its colour. Tail, top fin and bounce marks take a
    // texel over only where they cover it more, so the body stays in front of them.
    f32 cover = Ellipse(x, y, cx, cy, rx, ry);
    Colour3 c = body;
    // Stripes across the body.
    const f32 band = std::fmod(std::fabs(x - cx + 4.0f), 14.0f);
    // The pattern mirrors about x = 41, so the middle stripe is 8 pixels wide (37..45) and its
    // neighbours 4 (23..27 and 55..59).
    if (band < 4.0f && cover > 0.0f) c = stripe;
    // The belly lighter.
    if (y > cy + ry * 0.3f) c = Mix(c, Colour3{1, 1, 1}, 0.25f);
    // The tail: a triangle behind the body.
    const f32 tailX = cx - rx + 4.0f;
    // The tail starts 4 pixels inside the body, so no gap shows, and widens backwards to a half
    // height of about 15 at 18 pixels.
    if (x < tailX && x > tailX - 18.0f) {
        const f32 spread = (tailX - x) * 0.85f;
        const f32 t = Clamp01(spread - std::fabs(y - cy) + 0.5f);
        if (t > cover) {
            cover = t;
            c = fin;
        }
    }
    // The top fin.
    const f32 fin0 = Ellipse(x, y, cx - 4.0f, cy - ry + 1.0f, 10.0f, 6.0f);
    if (fin0 > cover) {
        cover = fin0;
        c = fin;
    }
    // The eye: a white disc with a pupil, or a cross when hurt.
    const f32 ex = cx + rx * 0.55f, ey = cy - ry * 0.25f;
    const f32 eye = Ellipse(x, y, ex, ey, 4.5f, 4.5f);
    if (eye > 0.0f) {
        const bool hurt = pose == kHurt || pose == kBouncedHurt;
        // The cross comes from the distance to the nearer of two diagonals through the eye.
        // Multiplying by eye below cuts it and the pupil off at the disc's edge.
        f32 dark = hurt ? Clamp01(1.6f - std::min(std::fabs((x - ex) - (y - ey)), std::fabs((x - ex) + (y - ey))))
                        : Ellipse(x, y, ex + 1.0f, ey, 2.2f, 2.2f);
        c = Mix(Mix(c, Colour3{1, 1, 1}, eye), Colour3{0.05f, 0.05f, 0.1f}, dark * eye);
    }
    // A dark outline.
    const f32 inner = Ellipse(x, y, cx, cy, rx - 1.5f, ry - 1.5f);
    // The ring is where the full body ellipse covers and one 1.5 pixels smaller does not. Mixing
    // 0.3 of the unlined colour back leaves it at 70 per cent strength.
    c = Mix(Mix(c, Colour3{0.1f, 0.08f, 0.1f}, Clamp01(Ellipse(x, y, cx, cy, rx, ry) - inner)), c, 0.3f);
    // Bounce marks: short strokes under the fish.
    if (squashed || pose == kGroundFlash) {
        for (i32 k = -1; k <= 1; ++k) {
            const f32 sx = cx + f32(k) * 16.0f;
            const f32 line = Clamp01(1.3f - std::fabs(x - sx - (y - 66.0f) * 0.4f * f32(k)));
            if (y > 58.0f && y < 74.0f && line > cover) {
                cover = line;
                c = Colour3{1.0f, 1.0f, 0.85f};
            }
        }
    }
    return Make(c, cover);
}

Rgba FishPageTexel(i32 px, i32 py) {
    const i32 col = px / kCellStride, row = py / kCellStride;
    const i32 zone = row * 6 + col;
    // A cell's pixels 2..81 become 0.5..79.5; the margins fall below 0 or above 80 and come out
    // clear.
    const f32 x = f32(px - col * kCellStride - 2) + 0.5f, y = f32(py - row * kCellStride - 2) + 0.5f;
    // The column test matters: pixels 504..511 give column 6, which would otherwise count as the
    // first zone of the next row.
    if (col >= 6 || zone <= 0 || zone >= kFishZones || x < 0 || y < 0 || x >= kCell || y >= kCell) return {0, 0, 0, 0};
    if (zone == 13) return FishTexel(x, y, kDesigns[0], kBounced);
    if (zone == 14) return FishTexel(x, y, kDesigns[0], kBouncedHurt);
    if (zone == 15) return FishTexel(x, y, kDesigns[0], kGroundFlash);
    // 1..12 designs 0..3, 16..27 designs 4..7; three poses each.
    const i32 k = zone < 13 ? zone - 1 : zone - 4;
    // Zones 13..15 have returned by now and the later zones skip over them: zone 20 gives k = 16,
    // which is design 5 in pose 1, hurt.
    return FishTexel(x, y, kDesigns[k / 3], Pose(k % 3));
}

std::vector<FontTool::Zone> FishZones() {
    std::vector<FontTool::Zone> zones;
    for (i32 z = 0; z < kFishZones; ++z) {
        // Repeats the six columns and 2-pixel margin of FishPageTexel and must change with them.
        // Zone 7 is column 1, row 1, so it starts at pixel 86 both ways. The blank zone 0 is
        // listed too, which keeps index and zone number equal.
        const f32 x = f32((z % 6) * kCellStride + 2), y = f32((z / 6) * kCellStride + 2);
        const f32 page = kFishPage;
        zones.push_back({x / page, y / page, (x + kCell) / page, (y + kCell) / page, 0, 0, 0, 0});
    }
    return zones;
}

// --- the level ----------------------------------------------------------------

constexpr i32 kLevelW = 1024, kLevelH = 512;
// Zone rectangles in the page: left end, ground piece, right end.
constexpr i32 kLeft[4] = {0, 0, 160, 480};
// Each rectangle is x, y, width, height. The pieces stand 8 pixels apart (0..160, 168..368,
// 376..632), and LevelTexel leaves the gaps clear.
constexpr i32 kMiddle[4] = {376, 0, 256, 64};
constexpr i32 kRight[4] = {168, 0, 200, 480};
constexpr i32 kGroundTop = 430;

Colour3 Ground(f32 x, f32 y) {
    const f32 n = Noise(x * 0.15f, y * 0.15f) * 0.6f + Noise(x * 0.5f, y * 0.5f) * 0.4f;
    const Colour3 sand{0.80f, 0.68f, 0.42f}, dark{0.55f, 0.42f, 0.25f};
    return Mix(sand, dark, n * 0.7f);
}

// Ground under the top edge of y0 with a grass fringe.
Rgba GroundTexel(f32 x, f32 y, f32 top) {
    if (y < top - 6.0f) return {0, 0, 0, 0};
    // Fixing the second coordinate makes the blade height depend on x alone, so each column is one
    // solid blade; noise 0.5 gives a blade 3 pixels high.
    const f32 blade = top - 6.0f + 6.0f * Noise(x * 0.9f, 3.0f);
    if (y < top) return y > blade ? Make(Colour3{0.25f, 0.6f, 0.2f}, 1.0f) : Rgba{0, 0, 0, 0};
    if (y < top + 4.0f) return Make(Colour3{0.3f, 0.55f, 0.2f}, 1.0f);
    return Make(Ground(x, y), 1.0f);
}

// A bucket: staves from left to right, the rim from top to rimBottom, the
// tub down to the ground, water inside.
Rgba BucketTexel(f32 x, f32 y, f32 left, f32 right, f32 top, f32 rimBottom, Colour3 wood, Colour3 band) {
    // Zero alpha means the point is outside the bucket. LevelTexel tests for that before painting
    // anything else, so the half-clear water still counts as bucket.
    if (x < left || x > right || y < top || y > kGroundTop) return {0, 0, 0, 0};
    const f32 edge = std::min(x - left, right - x);
    if (y < rimBottom) {
        const bool hoop = std::fmod(y - top, 10.0f) < 3.0f;
        return Make(hoop ? band : Mix(wood, Colour3{0, 0, 0}, 0.15f * std::fmod(x, 12.0f) / 12.0f), 1.0f);
    }
    if (edge < 5.0f) return Make(wood, 1.0f);
    // The water in the tub, seen through.
    const f32 ripple = 0.08f * std::sin(x * 0.3f + y * 0.1f);
    return Make(Colour3{0.2f + ripple, 0.45f + ripple, 0.85f}, 0.45f);
}

Rgba LevelTexel(i32 px, i32 py) {
    const f32 x = f32(px) + 0.5f, y = f32(py) + 0.5f;
    auto inside = [&](const i32* r) { return px >= r[0] && px < r[0] + r[2] && py >= r[1] && py < r[1] + r[3]; };
    if (inside(kLeft)) {
        const Rgba bucket = BucketTexel(x, y, 25.0f, 122.0f, 302.0f, 331.0f, Colour3{0.55f, 0.35f, 0.18f},
                                        Colour3{0.45f, 0.45f, 0.5f});
        if (bucket.a > 0) return bucket;
        // A post holding a sign above the bucket.
        if (x > 136.0f && x < 146.0f && y > 250.0f) return Make(Colour3{0.45f, 0.3f, 0.15f}, 1.0f);
        return GroundTexel(x, y, f32(kGroundTop));
    }
    if (inside(kRight)) {
        const f32 lx = x - f32(kRight[0]);
        // The goal bucket lies 95..178 of the piece (drawn 5 pixels left of its place).
        const Rgba bucket = BucketTexel(lx, y, 95.0f, 178.0f, 302.0f, 339.0f, Colour3{0.2f, 0.55f, 0.25f},
                                        Colour3{0.95f, 0.85f, 0.2f});
        if (bucket.a > 0) return bucket;
        // A flag pole beside the goal.
        if (lx > 185.0f && lx < 189.0f && y > 200.0f) return Make(Colour3{0.85f, 0.85f, 0.85f}, 1.0f);
        if (lx > 160.0f && lx <= 185.0f && y > 200.0f && y < 200.0f + (lx - 160.0f) * 0.6f + 4.0f && y < 222.0f)
            return Make(Colour3{0.9f, 0.15f, 0.15f}, 1.0f);
        return GroundTexel(lx, y, f32(kGroundTop));
    }
    if (inside(kMiddle)) {
        const f32 lx = x - f32(kMiddle[0]);
        // The piece is drawn over y 416..480: the ground's top at 430.
        return GroundTexel(lx, y, 14.0f);
    }
    return {0, 0, 0, 0};
}

FontTool::Zone PixelZone(const i32* r, f32 w, f32 h) {
    return {f32(r[0]) / w, f32(r[1]) / h, f32(r[0] + r[2]) / w, f32(r[1] + r[3]) / h, 0, 0, 0, 0};
}

// --- the background -----------------------------------------------------------

constexpr i32 kBackW = 2048, kBackH = 512;

Rgba BackgroundTexel(i32 px, i32 py) {
    const f32 x = f32(px) + 0.5f;
    if (py < 256) {
        // The near layer: rolling hills with trees, clear above.
        const f32 y = f32(py) + 0.5f;
        // One full turn across the page: whole multiples of it bring the sine waves back to their
        // starting height at the right edge.
        const f32 phase = x * 6.2831855f / f32(kBackW);
        const f32 ridge = 150.0f + 22.0f * std::sin(phase * 3.0f) + 12.0f * std::sin(phase * 7.0f + 1.0f) +
                          6.0f * (Noise(x * 0.02f, 1.0f) - 0.5f);
        f32 tree = 1e9f;
        for (i32 k = 0; k < 24; ++k) {
            const f32 tx = (f32(k) + 0.5f) * f32(kBackW) / 24.0f + 30.0f * std::sin(f32(k) * 2.3f);
            const f32 top = ridge - 26.0f - 10.0f * Hash(k, 7);
            // A crown falls 1.6 pixels for each pixel from its tip, 19.2 at 12 pixels out, which
            // is still above the ridge because the tip stands at least 26 over it. Where no tree
            // reaches, the 1e9 start leaves the edge to the ridge.
            if (std::fabs(x - tx) < 12.0f) tree = std::min(tree, top + std::fabs(x - tx) * 1.6f);
        }
        const f32 edge = std::min(ridge, tree);
        if (y < edge) return {0, 0, 0, 0};
        const f32 shade = Noise(x * 0.05f, y * 0.05f);
        const Colour3 near = y < ridge ? Colour3{0.12f, 0.4f, 0.18f} : Colour3{0.25f, 0.55f, 0.25f};
        return Make(Mix(near, Colour3{0.1f, 0.3f, 0.12f}, shade * 0.5f), 1.0f);
    }
    // The far layer: a sky turning pale towards the horizon, clouds, far hills.
    const f32 y = f32(py - 256) + 0.5f;
    const f32 t = y / 256.0f;
    Colour3 c = Mix(Colour3{0.35f, 0.6f, 0.95f}, Colour3{0.8f, 0.9f, 1.0f}, t);
    // Noise up to 0.55 gives clear sky and 0.8 full cloud. The smaller x scale stretches the
    // clouds sideways.
    const f32 cloud = Clamp01((Noise(x * 0.012f, y * 0.03f) * 0.7f + Noise(x * 0.04f, y * 0.08f) * 0.3f - 0.55f) * 4.0f);
    if (y < 150.0f) c = Mix(c, Colour3{1, 1, 1}, cloud * (1.0f - y / 150.0f));
    const f32 phase = x * 6.2831855f / f32(kBackW);
    const f32 hills = 170.0f + 25.0f * std::sin(phase * 2.0f + 0.5f) + 10.0f * std::sin(phase * 5.0f);
    if (y > hills) c = Mix(Colour3{0.45f, 0.6f, 0.75f}, Colour3{0.4f, 0.55f, 0.6f}, (y - hills) / 80.0f);
    return Make(c, 1.0f);
}

// --- the glow -----------------------------------------------------------------

Rgba GlowTexel(i32 x, i32 y, i32 w) {
    const f32 c = f32(w) * 0.5f;
    const f32 d = std::hypot(f32(x) + 0.5f - c, f32(y) + 0.5f - c) / c;
    // Clamping empties the corners, which lie beyond the circle. The curve below then eases both
    // ends; halfway out the alpha is 128.
    const f32 a = Clamp01(1.0f - d);
    return {255, 255, 255, Byte(a * a * (3.0f - 2.0f * a))};
}

bool WritePage(const std::string& path, const TexWriter::TexDesc& texture, const std::vector<FontTool::Zone>& zones) {
    const std::vector<u8> bytes = FontTool::ZonedTextureFile(texture, zones);
    if (DataGen::WriteFile(path, bytes.data(), bytes.size())) return true;
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return false;
}

bool WriteMiniGameArt(const std::string& root) {
    const std::string data = root + "pcdata/";
    const TexWriter::TexDesc fish = TexWriter::MakeDesc(
        10, kFishPage, kFishPage, 1, [](u32, u32, i32 x, i32 y, i32, i32) { return FishPageTexel(x, y); });
    const TexWriter::TexDesc level = TexWriter::MakeDesc(
        10, kLevelW, kLevelH, 1, [](u32, u32, i32 x, i32 y, i32, i32) { return LevelTexel(x, y); });
    const TexWriter::TexDesc back = TexWriter::MakeDesc(
        10, kBackW, kBackH, 1, [](u32, u32, i32 x, i32 y, i32, i32) { return BackgroundTexel(x, y); }, 0x100);
    const f32 lw = kLevelW, lh = kLevelH;
    // The list order sets the zone index: the ground piece comes second although it lies last on
    // the page.
    const std::vector<FontTool::Zone> levelZones = {PixelZone(kLeft, lw, lh), PixelZone(kMiddle, lw, lh),
                                                    PixelZone(kRight, lw, lh)};
    // The same halves BackgroundTexel splits at py 256: the near layer first, the far layer
    // second.
    const std::vector<FontTool::Zone> backZones = {{0, 0, 1, 0.5f, 0, 0, 0, 0}, {0, 0.5f, 1, 1, 0, 0, 0, 0}};
    if (!WritePage(data + "fish/fish.tpage", fish, FishZones()) ||
        !WritePage(data + "fish/fish_level.tpage", level, levelZones) ||
        !WritePage(data + "fish/fish_background.tpage", back, backZones)) {
        return false;
    }
    const TexWriter::TexDesc glow =
        TexWriter::MakeDesc(10, 64, 64, 1, [](u32, u32, i32 x, i32 y, i32 w, i32) { return GlowTexel(x, y, w); });
    std::string error;
    if (!TexWriter::Write(glow, data + "frontend/beast_fish.tex", &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    return true;
}

DataGen::Generator g_miniGameArt("mini-game art", WriteMiniGameArt);

}  // namespace
