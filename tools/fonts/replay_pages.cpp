/*
 * Draws the pages of a replay panel: a strip of three states for each button, a progress bar, its
 * light and a word plate per language. The shape functions return a coverage in 0..1 from a signed
 * distance, and IconCover combines them into icons. ButtonTexel layers rim, plate and icon with
 * the colours of Look, while LogoTexel sets words from a dot font. ReplayPages binds these
 * painters to paths and zones; a button's index ties together its name, its icon and its colours.
 */
#include "tools/fonts/replay_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FontTool {

namespace replay_pages {

// A button zone is a 64 cell; the page holds its three states in a row.
constexpr i32 kCell = 64;
// Four cells wide for three states; ButtonTexel leaves the fourth clear and no zone covers it.
constexpr i32 kButtonWidth = 256;

f32 Clamp01(f32 v) { return std::clamp(v, 0.0f, 1.0f); }

f32 Box(f32 x, f32 y, f32 x0, f32 y0, f32 x1, f32 y1) {
    // The distance to the nearest side, positive inside. A point right on a side gets 0.5, and
    // half a unit further in gets 1.
    return Clamp01(std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y)) + 0.5f);
}

f32 Disc(f32 x, f32 y, f32 cx, f32 cy, f32 r) { return Clamp01(r - std::hypot(x - cx, y - cy) + 0.5f); }

// Coverage of the triangle a, b, c (either winding), smoothed over one unit.
f32 Tri(f32 x, f32 y, f32 ax, f32 ay, f32 bx, f32 by, f32 cx, f32 cy) {
    const f32 px[3] = {ax, bx, cx}, py[3] = {ay, by, cy};
    // Twice the signed area, whose sign tells the winding. Corners (18,18), (18,46), (40,32) give
    // -616, so the edge distances below are negated to be positive inside.
    const f32 area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const f32 sign = area < 0 ? -1.0f : 1.0f;
    f32 d = 1e9f;
    for (i32 i = 0; i < 3; ++i) {
        const i32 j = (i + 1) % 3;
        const f32 ex = px[j] - px[i], ey = py[j] - py[i], len = std::hypot(ex, ey);
        // The cross product over the edge's length is the distance to that edge, and the smallest
        // of the three decides. No two corners may coincide, since len divides.
        d = std::min(d, sign * (ex * (y - py[i]) - ey * (x - px[i])) / len);
    }
    return Clamp01(d + 0.5f);
}

f32 Max(f32 a, f32 b) { return std::max(a, b); }

// The icon of button id k at a point of its 64 cell.
f32 IconCover(i32 k, f32 x, f32 y) {
    // Shapes join by Max and are cut out by multiplying with 1 minus a cover. Some icons add parts
    // that overlap, so the result can pass 1 and the caller has to clamp it.
    switch (k) {
    case 0: {  // helmet: a shell with its visor cut out
        f32 shell = Disc(x, y, 32, 34, 18);
        // Cuts the disc, which would reach down to y = 52, flat at 48.
        shell = std::min(shell, Clamp01(48.0f - y));
        // Reaches past the shell's right side at x = 50, so the visor opens to the outside instead
        // of being a window.
        const f32 visor = Box(x, y, 34, 27, 52, 36);
        return shell * (1.0f - visor);
    }
    case 1: {  // camera: body, lens, viewfinder
        const f32 body = Max(Box(x, y, 14, 24, 50, 46), Box(x, y, 22, 18, 32, 24));
        // The dot of radius 4 stands clear inside the hole of radius 7, leaving a dark ring
        // between them.
        return body * (1.0f - Disc(x, y, 32, 35, 7)) + Disc(x, y, 32, 35, 4);
    }
    case 2: return Max(Tri(x, y, 18, 18, 18, 46, 40, 32), Box(x, y, 41, 18, 47, 46));          // end
    case 3: return Max(Tri(x, y, 14, 18, 14, 46, 32, 32), Tri(x, y, 32, 18, 32, 46, 50, 32));  // forward
    case 4: return Max(Box(x, y, 20, 18, 28, 46), Box(x, y, 36, 18, 44, 46));                   // pause
    case 5: return Tri(x, y, 22, 16, 22, 48, 46, 32);                                           // play
    case 6: return Max(Tri(x, y, 50, 18, 50, 46, 32, 32), Tri(x, y, 32, 18, 32, 46, 14, 32));  // rewind
    case 7:  // slow: a small triangle after a dotted trail
        return Max(Tri(x, y, 30, 22, 30, 42, 46, 32),
                   Max(Disc(x, y, 15, 32, 2.5f), Disc(x, y, 23, 32, 2.5f)));
    case 8: return Max(Tri(x, y, 46, 18, 46, 46, 24, 32), Box(x, y, 17, 18, 23, 46));  // start
    case 9: return Box(x, y, 19, 19, 45, 45);                                          // stop
    // Both ids share one icon; only the colours from Look tell them apart.
    case 10:
    case 11: {  // save: a disk with its shutter and label
        const f32 disk = Box(x, y, 16, 16, 48, 48) * (1.0f - Tri(x, y, 40, 15, 49, 15, 49, 24));
        const f32 holes = Max(Box(x, y, 22, 17, 38, 27), Box(x, y, 21, 34, 43, 48));
        return disk * (1.0f - holes) + Box(x, y, 32, 19, 36, 25);
    }
    case 12:  // hide: a chevron down over a bar
        // The smaller triangle takes out the middle of the large one and leaves the chevron. It
        // ends at y = 29, well above the bar.
        return Max(Max(Tri(x, y, 16, 20, 48, 20, 32, 38), Box(x, y, 16, 42, 48, 47)) * 1.0f, 0.0f) *
               (1.0f - Tri(x, y, 24, 20, 40, 20, 32, 29));
    default:  // filter: three lenses
        // A disc minus a smaller one about the same centre leaves a ring three units wide.
        return Max(Max(Disc(x, y, 26, 26, 10) - Disc(x, y, 26, 26, 7), Disc(x, y, 38, 26, 10) - Disc(x, y, 38, 26, 7)),
                   Disc(x, y, 32, 38, 10) - Disc(x, y, 32, 38, 7)) +
               Disc(x, y, 32, 30, 3);
    }
}

// Colours of the plate and the icon for a button state (11 never lights).
struct StateLook {
    TexWriter::Rgba plate, rim, icon;
};

StateLook Look(i32 k, i32 state) {
    // Tested before the state, so this button looks the same in all three cells.
    if (k == 11) return {{40, 40, 44, 200}, {80, 80, 84, 255}, {110, 110, 110, 255}};
    switch (state) {
    case 0: return {{24, 34, 46, 220}, {90, 110, 130, 255}, {235, 240, 245, 255}};
    case 1: return {{40, 70, 60, 235}, {125, 255, 99, 255}, {255, 255, 255, 255}};
    default: return {{125, 255, 99, 255}, {240, 255, 230, 255}, {16, 40, 16, 255}};
    }
}

TexWriter::Rgba Mix(TexWriter::Rgba a, TexWriter::Rgba b, f32 t) {
    // Rounds to the nearest step, and alpha is blended like the colours: 24 to 90 at t = 0.5 gives
    // 57.
    const auto lerp = [t](u8 u, u8 v) { return u8(std::lround(f32(u) + (f32(v) - f32(u)) * Clamp01(t))); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// A rounded plate of the cell: inside, rim and outside.
f32 Plate(f32 x, f32 y, f32 inset) {
    // lo and hi bound the centres of the corner circles. With inset 2 they are 12 and 52, so x = 2
    // at mid height lies 10 away and gets half coverage.
    const f32 r = 10.0f, lo = inset + r, hi = f32(kCell) - inset - r;
    const f32 dx = std::max(std::max(lo - x, x - hi), 0.0f), dy = std::max(std::max(lo - y, y - hi), 0.0f);
    return Clamp01(r - std::hypot(dx, dy) + 0.5f);
}

TexWriter::Rgba ButtonTexel(i32 k, i32 x, i32 y) {
    const i32 state = x / kCell;
    if (state > 2) return {0, 0, 0, 0};
    // Each state repeats the same 64 cell, sampled at texel centres.
    const f32 px = f32(x % kCell) + 0.5f, py = f32(y) + 0.5f;
    const StateLook look = Look(k, state);
    // The three units between the two insets are the rim.
    const f32 outer = Plate(px, py, 2.0f), inner = Plate(px, py, 5.0f);
    TexWriter::Rgba c = Mix(look.rim, look.plate, inner);
    c.a = u8(std::lround(f32(c.a) * outer));
    // Multiplying by inner keeps the icon from running over the rim.
    const f32 icon = Clamp01(IconCover(k, px, py)) * inner;
    TexWriter::Rgba ink = look.icon;
    if (k == 13 && state < 2) {
        // The filter's lenses keep their colours.
        ink = py > 34 ? TexWriter::Rgba{120, 170, 255, 255} : px < 32 ? TexWriter::Rgba{255, 110, 100, 255}
                                                                       : TexWriter::Rgba{120, 255, 120, 255};
    }
    // The plate's alpha is kept because Mix also pulls alpha towards the ink. With 220 and an icon
    // cover of 0.5, Mix would give 238, while the rule below keeps 220.
    const u8 a = c.a;
    c = Mix(c, ink, icon);
    c.a = std::max(a, u8(std::lround(255.0f * icon)));
    return c;
}

// A 5 x 7 figure set for the logos' letters.
const char* Glyph(char ch) {
    // rows holds seven rows of five dots as one string, read as rows[row * 5 + col], so each entry
    // needs all 35 characters.
    struct G {
        char c;
        const char* rows;
    };
    static const G kGlyphs[] = {
        {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...#####.#...##...##...#####."},
        {'C', ".#####....#....#....#....#.....####"}, {'D', "####.#...##...##...##...##...#####."},
        {'E', "######....####.#....#....#....#####"}, {'G', ".#####....#....#.####...##...#.###."},
        {'I', "#####..#....#....#....#....#..#####"},  {'L', "#....#....#....#....#....#....#####"},
        {'N', "#...###..##.#.##..###...##...##...#"},  {'O', ".###.#...##...##...##...##...#.###."},
        {'P', "####.#...##...#####.#....#....#...."},  {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
        {'W', "#...##...##...##.#.##.#.##.#.#.#.#."},  {'Y', "#...##...#.#.#...#....#....#....#.."},
    };
    for (const G& g : kGlyphs) {
        if (g.c == ch) return g.rows;
    }
    // LogoTexel leaves the place of an unknown letter blank, so a new word may need new glyphs
    // here.
    return nullptr;
}

// The word each language's logo shows.
struct LogoWord {
    // Becomes part of the file name in ReplayPages.
    const char* language;
    const char* word;
};
constexpr LogoWord kLogos[] = {{"English", "REPLAY"},     {"French", "REPRISE"}, {"German", "WIEDERGABE"},
                               {"Italian", "REPLAY"},     {"Spanish", "REPETICION"}, {"Japanese", "REPLAY"}};
constexpr i32 kLogoW = 128, kLogoH = 32;

TexWriter::Rgba LogoTexel(const char* word, i32 x, i32 y) {
    const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
    // A dark plate with a green band under the word.
    const f32 r = 6.0f;
    // The same rounded shape as Plate, for a wide picture: the corner centres lie at 7 and 121
    // across.
    const f32 dx = std::max(std::max(r + 1 - px, px - (kLogoW - 1 - r)), 0.0f);
    const f32 dy = std::max(std::max(r + 1 - py, py - (kLogoH - 1 - r)), 0.0f);
    const f32 plate = Clamp01(r - std::hypot(dx, dy) + 0.5f);
    TexWriter::Rgba c = {16, 22, 30, u8(std::lround(230.0f * plate))};
    if (py > 25 && py < 28 && px > 8 && px < kLogoW - 8) c = {125, 255, 99, 255};
    // The word, centred, dots of `dot` texels.
    const i32 n = i32(std::strlen(word));
    // A letter takes six dots, the last one a gap. REPLAY gives 116 / 36 = 3 texels a dot,
    // REPETICION 116 / 60 = 1. The word must not be empty, as n divides.
    const i32 dot = std::max(1, std::min(3, (kLogoW - 12) / (n * 6)));
    const i32 wordW = (n * 6 - 1) * dot, x0 = (kLogoW - wordW) / 2, y0 = (25 - 7 * dot) / 2;
    const i32 gx = (x - x0), gy = (y - y0);
    // These bounds also keep letter below n and row below 7.
    if (gx >= 0 && gy >= 0 && gx < wordW && gy < 7 * dot) {
        const i32 letter = gx / (6 * dot), col = (gx % (6 * dot)) / dot, row = gy / dot;
        const char* rows = Glyph(word[letter]);
        // Column 5 is the gap between letters and is not in the glyph's string.
        if (rows && col < 5 && rows[row * 5 + col] == '#') c = {240, 250, 235, 255};
    }
    return c;
}

Zone Whole() { return {0, 0, 1, 1, 0, 0, 0, 0}; }

}  // namespace replay_pages

std::vector<ZonedPage> ReplayPages() {
    using namespace replay_pages;
    // Listed by button id; IconCover and Look choose by the same index, so the three must be
    // reordered together.
    static const char* const kButtons[kReplayButtonPages] = {"helmet", "camera", "end",  "forward", "pause",
                                                             "play",   "rewind", "slow", "start",   "stop",
                                                             "save",   "save_grey", "hide", "filter"};
    std::vector<ZonedPage> pages;
    for (i32 k = 0; k < kReplayButtonPages; ++k) {
        ZonedPage page;
        page.path = std::string("overlays/replay_") + kButtons[k] + ".tpage";
        page.texture = TexWriter::MakeDesc(10, kButtonWidth, kCell, 1,
                                           [k](u32, u32, i32 x, i32 y, i32, i32) { return ButtonTexel(k, x, y); });
        for (i32 s = 0; s < 3; ++s) {
            // The states take 0 to 0.25, 0.25 to 0.5 and 0.5 to 0.75 of the width.
            const f32 u0 = f32(s * kCell) / f32(kButtonWidth), u1 = f32((s + 1) * kCell) / f32(kButtonWidth);
            page.zones.push_back({u0, 0, u1, 1, 0, 0, 0, 0});
        }
        pages.push_back(page);
    }
    ZonedPage bar;
    bar.path = "overlays/replay_progress_bar.tpage";
    bar.texture = TexWriter::MakeDesc(10, 256, 16, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
        const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
        // The distance to the line from x = 8 to x = 248 at mid height, which gives the bar round
        // ends.
        const f32 dx = std::max(std::max(8.0f - px, px - 248.0f), 0.0f), d = std::hypot(dx, py - 8.0f);
        const f32 outer = Clamp01(7.0f - d + 0.5f), inner = Clamp01(5.0f - d + 0.5f);
        TexWriter::Rgba c = Mix({90, 110, 130, 255}, {20, 30, 40, 255}, inner);
        c.a = u8(std::lround(255.0f * outer));
        return c;
    });
    bar.zones = {Whole()};
    pages.push_back(bar);
    ZonedPage light;
    light.path = "overlays/replay_progress_light.tpage";
    light.texture = TexWriter::MakeDesc(10, 16, 16, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
        const f32 d = std::hypot(f32(x) + 0.5f - 8.0f, f32(y) + 0.5f - 8.0f);
        // The glow reaches zero at the picture's edge. At d = 4 the core is gone and the squared
        // glow gives an alpha of 64.
        const f32 glow = Clamp01(1.0f - d / 8.0f), core = Clamp01(3.5f - d + 0.5f);
        TexWriter::Rgba c = Mix({125, 255, 99, 255}, {255, 255, 255, 255}, core);
        c.a = u8(std::lround(255.0f * std::max(glow * glow, core)));
        return c;
    });
    light.zones = {Whole()};
    pages.push_back(light);
    for (const LogoWord& logo : kLogos) {
        ZonedPage page;
        page.path = std::string("overlays/replay_logo_") + logo.language + ".tpage";
        // Copies the pointer to a string literal, so the painter does not depend on the loop's
        // variable.
        const char* word = logo.word;
        page.texture = TexWriter::MakeDesc(10, kLogoW, kLogoH, 1,
                                           [word](u32, u32, i32 x, i32 y, i32, i32) { return LogoTexel(word, x, y); });
        page.zones = {Whole()};
        pages.push_back(page);
    }
    return pages;
}

}  // namespace FontTool
