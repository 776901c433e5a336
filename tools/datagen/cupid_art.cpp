// The cupid game's pictures, drawn in code into "pcdata/cupid/": the
// sixteen people (a zoned page of 4 x 4 cells), five flowers, the cave's
// rock (a plain one and one with its height in alpha for the lit walls),
// the soft light and the game-over title.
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

constexpr f32 kPi = 3.14159265f;

// Turns a distance into coverage with a soft edge one unit wide: 1 from half a unit inside, 0.5 on
// the outline and 0 from half a unit outside.
f32 Cover(f32 d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }  // d: signed distance, inside < 0

f32 DiscDistance(f32 x, f32 y, f32 cx, f32 cy, f32 r) { return std::hypot(x - cx, y - cy) - r; }

// Distance to a box with rounded corners: the box is shrunk by round on all sides, the distance to
// that core is taken, and round is subtracted again. Keep round at or below half the shorter side,
// or the core's half size goes negative. Anywhere in the core the result is just -round, so a
// round under 0.5 never reaches full coverage: the mouth's 0.4 peaks at 0.9.
f32 BoxDistance(f32 x, f32 y, f32 x0, f32 y0, f32 x1, f32 y1, f32 round) {
    const f32 cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const f32 hx = (x1 - x0) * 0.5f - round, hy = (y1 - y0) * 0.5f - round;
    const f32 dx = std::max(std::fabs(x - cx) - hx, 0.0f), dy = std::max(std::fabs(y - cy) - hy, 0.0f);
    return std::hypot(dx, dy) - round;
}

// Paints src over dst with coverage a.
void Over(Rgba* dst, Rgba src, f32 a) {
    // Coverage comes from a alone; src.a is not read.
    if (a <= 0) return;
    const f32 da = f32(dst->a) / 255.0f;
    const f32 oa = a + da * (1 - a);
    // Colours are stored without their alpha multiplied in, so the weighted sum is divided by the
    // resulting alpha. Half coverage over an empty texel gives oa = 0.5 and the full source
    // colour, where skipping the division would halve it.
    auto mix = [&](u8 s, u8 d) { return u8(std::lround((f32(s) * a + f32(d) * da * (1 - a)) / std::max(oa, 1e-6f))); };
    dst->r = mix(src.r, dst->r);
    dst->g = mix(src.g, dst->g);
    dst->b = mix(src.b, dst->b);
    dst->a = u8(std::lround(oa * 255.0f));
}

// Colours of one person. The cap has no colour of its own and takes the shirt's.
struct Look {
    Rgba skin, hair, shirt, legs;
    i32 hat;  // 0 none, 1 cap, 2 long hair, 3 bun
};

// Indexed by the cell on the people page, counted row by row, so the order here decides which zone
// shows which person.
const Look kLooks[16] = {
    {{240, 200, 170, 255}, {120, 60, 20, 255}, {220, 40, 60, 255}, {40, 50, 120, 255}, 2},
    {{200, 150, 110, 255}, {30, 20, 10, 255}, {40, 140, 220, 255}, {60, 60, 60, 255}, 1},
    {{250, 210, 180, 255}, {230, 190, 60, 255}, {250, 200, 40, 255}, {120, 40, 120, 255}, 3},
    {{160, 110, 80, 255}, {20, 20, 20, 255}, {60, 180, 80, 255}, {50, 40, 30, 255}, 0},
    {{240, 190, 160, 255}, {180, 40, 30, 255}, {250, 120, 180, 255}, {30, 30, 90, 255}, 2},
    {{210, 160, 120, 255}, {90, 60, 40, 255}, {140, 90, 50, 255}, {40, 70, 40, 255}, 1},
    {{230, 180, 150, 255}, {60, 30, 10, 255}, {160, 60, 200, 255}, {20, 20, 40, 255}, 3},
    {{190, 140, 100, 255}, {150, 150, 150, 255}, {230, 230, 230, 255}, {80, 60, 40, 255}, 0},
    {{250, 220, 190, 255}, {40, 20, 10, 255}, {250, 130, 30, 255}, {30, 60, 130, 255}, 2},
    {{170, 120, 90, 255}, {20, 10, 5, 255}, {30, 90, 200, 255}, {100, 100, 100, 255}, 1},
    {{240, 200, 170, 255}, {250, 230, 120, 255}, {120, 210, 210, 255}, {140, 40, 60, 255}, 3},
    {{200, 150, 120, 255}, {70, 40, 20, 255}, {200, 30, 30, 255}, {20, 20, 20, 255}, 0},
    {{230, 190, 160, 255}, {100, 20, 60, 255}, {90, 200, 120, 255}, {60, 30, 90, 255}, 2},
    {{180, 130, 95, 255}, {40, 40, 40, 255}, {240, 220, 60, 255}, {40, 40, 100, 255}, 1},
    {{250, 215, 185, 255}, {200, 90, 30, 255}, {200, 100, 240, 255}, {30, 80, 60, 255}, 3},
    {{210, 165, 125, 255}, {220, 220, 220, 255}, {60, 60, 160, 255}, {90, 50, 30, 255}, 0},
};

// A person in a 64 x 64 cell, standing in the middle two thirds (the game
// insets every zone by a sixth on each side), feet on the inner bottom.
Rgba PersonTexel(i32 who, f32 x, f32 y) {
    const Look& k = kLooks[who];
    Rgba c{0, 0, 0, 0};
    const f32 cx = 32.0f;
    // The parts are painted back to front, each over the last. The legs start at 40 and the shirt
    // reaches down to 42, which hides their upper ends.
    Over(&c, k.legs, Cover(BoxDistance(x, y, cx - 7, 40, cx - 1.5f, 53, 1.5f)));
    Over(&c, k.legs, Cover(BoxDistance(x, y, cx + 1.5f, 40, cx + 7, 53, 1.5f)));
    Over(&c, k.shirt, Cover(BoxDistance(x, y, cx - 10, 24, cx + 10, 42, 4)));
    Over(&c, k.skin, Cover(BoxDistance(x, y, cx - 14, 25, cx - 10, 38, 2)));
    Over(&c, k.skin, Cover(BoxDistance(x, y, cx + 10, 25, cx + 14, 38, 2)));
    // Long hair goes down before the face, so that it shows only around and below the head; the
    // cap and the bun are painted after it.
    if (k.hat == 2) Over(&c, k.hair, Cover(BoxDistance(x, y, cx - 9, 13, cx + 9, 30, 4)));
    Over(&c, k.skin, Cover(DiscDistance(x, y, cx, 18, 7.5f)));
    // The larger of two distances is the overlap of two shapes: here the hair disc and everything
    // above y = 15, which leaves the face free below that line.
    Over(&c, k.hair, Cover(std::max(DiscDistance(x, y, cx, 17, 8.0f), y - 15.0f)));
    if (k.hat == 1) Over(&c, k.shirt, Cover(BoxDistance(x, y, cx - 8, 10, cx + 11, 14, 1.5f)));
    if (k.hat == 3) Over(&c, k.hair, Cover(DiscDistance(x, y, cx, 9, 4.0f)));
    const Rgba eye{20, 20, 30, 255};
    Over(&c, eye, Cover(DiscDistance(x, y, cx - 3, 19, 1.2f)));
    Over(&c, eye, Cover(DiscDistance(x, y, cx + 3, 19, 1.2f)));
    Over(&c, Rgba{200, 40, 60, 255}, Cover(BoxDistance(x, y, cx - 2.5f, 22.5f, cx + 2.5f, 23.5f, 0.4f)));
    // A heart on the shirt.
    const f32 hx = (x - cx) / 4.0f, hy = (30.5f - y) / 4.0f;
    // Inside test of the heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 < 0, four texels to a unit. hy is
    // flipped because y grows downwards, otherwise the heart would stand on its head. The middle
    // gives -1, so it is inside. The test is hard, and the edge is softened only by the averaging
    // in WriteCupidArt.
    const f32 heart = std::pow(hx * hx + hy * hy - 1, 3.0f) - hx * hx * hy * hy * hy;
    if (heart < 0) Over(&c, Rgba{255, 250, 250, 255}, 0.8f);
    return c;
}

// Flowers in 64 x 64 cells: petals around a centre, radius up to 20.
Rgba FlowerTexel(i32 zone, f32 x, f32 y) {
    struct FlowerLook {
        Rgba petal, centre;
        i32 petals;
        f32 size;
    };
    const FlowerLook kFlowers[5] = {{{255, 150, 190, 255}, {255, 220, 230, 255}, 5, 11},
                                    {{230, 20, 50, 255}, {255, 120, 140, 255}, 2, 12},
                                    {{255, 220, 30, 255}, {200, 90, 10, 255}, 6, 18},
                                    {{250, 250, 250, 255}, {250, 200, 20, 255}, 8, 18},
                                    {{170, 80, 230, 255}, {255, 240, 120, 255}, 5, 18}};
    const FlowerLook& f = kFlowers[zone];
    const f32 dx = x - 32.0f, dy = y - 32.0f;
    const f32 r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    Rgba c{0, 0, 0, 0};
    if (zone == 1) {  // a little heart
        // The flower's size is the heart's scale here, and the 0.2 moves the curve down by 0.2 *
        // 12 = 2.4 texels.
        const f32 hx = dx / f.size, hy = -dy / f.size + 0.2f;
        const f32 h = std::pow(hx * hx + hy * hy - 1, 3.0f) - hx * hx * hy * hy * hy;
        if (h < 0) Over(&c, f.petal, 1.0f);
        return c;
    }
    // The absolute cosine of half the petal count times the angle peaks once per petal, for odd
    // counts too. The outline swings between 0.55 and 1 times the size: 9.9 to 18 texels for size
    // 18. The centre's radius of 0.3 times the size, 5.4 there, stays inside the dips.
    const f32 edge = f.size * (0.55f + 0.45f * std::fabs(std::cos(a * f32(f.petals) * 0.5f)));
    Over(&c, f.petal, Cover(r - edge));
    Over(&c, f.centre, Cover(r - f.size * 0.3f));
    return c;
}

f32 Plasma(f32 u, f32 v) {
    // Periodic over the tile so the rock repeats without seams.
    const f32 a = 2 * kPi * u, b = 2 * kPi * v;
    // The factors on a and b must stay whole numbers, or the tile's opposite edges no longer meet.
    // The four amplitudes add up to 0.5, so the result stays within 0 to 1 around its middle of
    // 0.5.
    return 0.5f + 0.18f * std::sin(a * 2 + std::sin(b * 3) * 1.5f) + 0.14f * std::sin(b * 3 + std::cos(a * 2) * 2.0f) +
           0.1f * std::sin((a + b) * 5) * std::cos((a - b) * 3) + 0.08f * std::sin(a * 11 + b * 7);
}

Rgba RockTexel(i32 x, i32 y, i32 w, i32 h, bool heightInAlpha) {
    // Dividing by w and not by w - 1 makes x = w give the same value as x = 0, so the repeat shows
    // no doubled column; the same holds for the rows.
    const f32 p = std::clamp(Plasma(f32(x) / f32(w), f32(y) / f32(h)), 0.0f, 1.0f);
    // Cracks run where this sine passes zero. The pattern turns three whole times across the tile,
    // bent by the plasma with its axes swapped, so the cracks wander but still meet at the edges.
    const f32 crack = std::fabs(std::sin(2 * kPi * (f32(x) / f32(w) * 3 + Plasma(f32(y) / f32(h), f32(x) / f32(w)) * 2)));
    // Ranges from 0.3 (a crack at p = 0) to 1.0, which keeps the channels below within a byte.
    const f32 shade = 0.55f + 0.45f * p - (crack < 0.06f ? 0.25f : 0.0f);
    const Rgba c{u8(std::clamp(shade * 190.0f, 0.0f, 255.0f)), u8(std::clamp(shade * 110.0f + p * 40.0f, 0.0f, 255.0f)),
                 u8(std::clamp(shade * 200.0f + (1 - p) * 40.0f, 0.0f, 255.0f)), 255};
    if (!heightInAlpha) return c;
    // The colour is the same as in the plain rock, so the two textures match texel for texel. The
    // alpha holds p alone: cracks darken the colour but do not lower the height.
    return Rgba{c.r, c.g, c.b, u8(std::clamp(p * 255.0f, 0.0f, 255.0f))};
}

Rgba LightTexel(i32 x, i32 y, i32 w, i32 h) {
    const f32 dx = (f32(x) + 0.5f) / f32(w) * 2 - 1, dy = (f32(y) + 0.5f) / f32(h) * 2 - 1;
    // Drawn with its own alpha as the blend factor, the light it leaves in
    // the screen's alpha is 1 - r^4: bright most of the way, gone at the rim.
    const f32 r2 = std::min(1.0f, dx * dx + dy * dy);
    // The root is there because the value is multiplied by itself when blended: at r^2 = 0.5 it is
    // 0.866, stored as 221, and its square is 0.75. The cap on r2 keeps the root's argument from
    // going negative in the corners.
    const u8 v = u8(std::lround(255.0f * std::sqrt(1.0f - r2 * r2)));
    return {v, v, v, v};
}

// "GAME OVER" in a 5 x 7 block font, pink with a dark rim.
bool TitleInk(i32 px, i32 py) {
    static const char* const kGlyphs[9][7] = {
        {"01110", "10001", "10000", "10111", "10001", "10001", "01111"},  // G
        {"01110", "10001", "10001", "11111", "10001", "10001", "10001"},  // A
        {"10001", "11011", "10101", "10101", "10001", "10001", "10001"},  // M
        {"11111", "10000", "10000", "11110", "10000", "10000", "11111"},  // E
        {"00000", "00000", "00000", "00000", "00000", "00000", "00000"},  // space
        {"01110", "10001", "10001", "10001", "10001", "10001", "01110"},  // O
        {"10001", "10001", "10001", "10001", "10001", "01010", "00100"},  // V
        {"11111", "10000", "10000", "11110", "10000", "10000", "11111"},  // E
        {"11110", "10001", "10001", "11110", "10100", "10010", "10001"},  // R
    };
    // Nine letters of six columns, less the last gap, make 53 * 9 = 477 texels, and seven rows
    // make 63, which puts the title in the middle of 512 x 128.
    constexpr i32 kUnit = 9, kLeft = 17, kTop = 32;
    // Must come before the divisions, which round towards zero: px = 10 would give (10 - 17) / 9 =
    // 0 and count as the first column. It also lets the rim search ask for points outside the
    // picture.
    if (px < kLeft || py < kTop) return false;
    const i32 ux = (px - kLeft) / kUnit, uy = (py - kTop) / kUnit;
    if (uy >= 7) return false;
    // Each letter takes five columns and a sixth, empty one as the gap.
    const i32 letter = ux / 6, column = ux % 6;
    if (letter >= 9 || column >= 5) return false;
    return kGlyphs[letter][uy][column] == '1';
}

Rgba TitleTexel(i32 x, i32 y) {
    if (TitleInk(x, y)) {
        const f32 t = f32(y - 32) / 63.0f;
        return Rgba{255, u8(std::lround(200 - 140 * t)), u8(std::lround(220 - 90 * t)), 255};
    }
    for (i32 dy = -3; dy <= 3; ++dy) {
        for (i32 dx = -3; dx <= 3; ++dx) {
            // The limit of 10 takes in offsets such as (3, 1) but not (3, 2), which rounds the
            // rim's corners at about three texels.
            if (dx * dx + dy * dy <= 10 && TitleInk(x + dx, y + dy)) return Rgba{70, 0, 30, 255};
        }
    }
    return Rgba{0, 0, 0, 0};
}

// The edges of a 64-texel cell as fractions of the page: flower 4 is column 0, row 1 of 256 x 128
// and gets 0, 0.5, 0.25, 1.
FontTool::Zone Cell(i32 column, i32 row, f32 width, f32 height) {
    return {f32(column) * 64.0f / width, f32(row) * 64.0f / height, f32(column + 1) * 64.0f / width,
            f32(row + 1) * 64.0f / height, 0, 0, 0, 0};
}

bool Write(const std::string& path, const std::vector<u8>& bytes) {
    if (DataGen::WriteFile(path, bytes.data(), bytes.size())) return true;
    std::fprintf(stderr, "datagen: cannot write %s\n", path.c_str());
    return false;
}

bool WriteCupidArt(const std::string& root) {
    const std::string folder = root + "pcdata/cupid/";
    // Every picture is drawn at 4 x 4 samples per texel.
    auto smooth = [](auto texel) {
        // The people and flowers go through this wrapper; rock, light and title are computed once
        // per texel. It holds texel by value because it outlives the call that makes it.
        return [texel](u32, u32, i32 x, i32 y, i32, i32) {
            f32 sum[4] = {};
            for (i32 sy = 0; sy < 4; ++sy) {
                for (i32 sx = 0; sx < 4; ++sx) {
                    const Rgba c = texel(f32(x) + (f32(sx) + 0.5f) / 4.0f, f32(y) + (f32(sy) + 0.5f) / 4.0f);
                    const f32 a = f32(c.a);
                    // Colours are weighted by alpha, so empty black samples do not darken the
                    // outlines. Eight opaque samples of red 200 and eight empty ones give red 200
                    // with alpha 128, not red 100.
                    sum[0] += f32(c.r) * a;
                    sum[1] += f32(c.g) * a;
                    sum[2] += f32(c.b) * a;
                    sum[3] += a;
                }
            }
            if (sum[3] <= 0) return Rgba{0, 0, 0, 0};
            return Rgba{u8(std::lround(sum[0] / sum[3])), u8(std::lround(sum[1] / sum[3])), u8(std::lround(sum[2] / sum[3])),
                        u8(std::lround(sum[3] / 16.0f))};
        };
    };
    const auto people = TexWriter::MakeDesc(10, 256, 256, 1, smooth([](f32 x, f32 y) {
                                                // Samples lie at 0.125 to 0.875 within a texel, so x
                                                // and y stay below 256 and the cell below 16. The
                                                // point (70.1, 130.1) is in cell 2 * 4 + 1 = 9, at
                                                // (6.1, 2.1) within it.
                                                const i32 cell = i32(y / 64) * 4 + i32(x / 64);
                                                return PersonTexel(cell, std::fmod(x, 64.0f), std::fmod(y, 64.0f));
                                            }));
    std::vector<FontTool::Zone> peopleZones;
    // Same row-by-row order as the cell number above, so zone i frames person i.
    for (i32 i = 0; i < 16; ++i) peopleZones.push_back(Cell(i % 4, i / 4, 256, 256));
    const auto flowers = TexWriter::MakeDesc(10, 256, 128, 1, smooth([](f32 x, f32 y) {
                                                 const i32 cell = i32(y / 64) * 4 + i32(x / 64);
                                                 // The page has eight cells for five flowers; without
                                                 // this test the last three would read past the
                                                 // flower table.
                                                 if (cell >= 5) return Rgba{0, 0, 0, 0};
                                                 return FlowerTexel(cell, std::fmod(x, 64.0f), std::fmod(y, 64.0f));
                                             }));
    std::vector<FontTool::Zone> flowerZones;
    for (i32 i = 0; i < 5; ++i) flowerZones.push_back(Cell(i % 4, i / 4, 256, 128));
    const u16 wrap = 0x300;
    const auto plasma = TexWriter::MakeDesc(
        10, 256, 256, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) { return RockTexel(x, y, w, h, false); }, wrap);
    const auto bump = TexWriter::MakeDesc(
        10, 256, 256, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) { return RockTexel(x, y, w, h, true); }, wrap);
    const auto light = TexWriter::MakeDesc(10, 128, 128, 1,
                                           [](u32, u32, i32 x, i32 y, i32 w, i32 h) { return LightTexel(x, y, w, h); });
    const auto title =
        TexWriter::MakeDesc(10, 512, 128, 1, [](u32, u32, i32 x, i32 y, i32, i32) { return TitleTexel(x, y); });
    // Stops at the first file that fails; those already written stay on disk.
    return Write(folder + "people.tpage", FontTool::ZonedTextureFile(people, peopleZones)) &&
           Write(folder + "flowers.tpage", FontTool::ZonedTextureFile(flowers, flowerZones)) &&
           Write(folder + "plasma.tex", TexWriter::Encode(plasma)) &&
           Write(folder + "bumpmap.tex", TexWriter::Encode(bump)) && Write(folder + "light.tex", TexWriter::Encode(light)) &&
           Write(folder + "gameover.tex", TexWriter::Encode(title));
}

DataGen::Generator g_cupidArt("cupid art", WriteCupidArt);

}  // namespace
