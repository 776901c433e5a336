#include "tools/bikes/bike_paint.h"

#include <algorithm>
#include <cmath>

#include "tools/bikes/decal_letters.h"

namespace BikePaint {

namespace bike_paint {

using TexWriter::Rgba;


// Each model's scheme, its accent colour and its sponsors' names.
struct Scheme {
    u32 pattern;  // 0 twin stripes and a sweep, 1 a lower block, 2 a split nose
    u32 accent;
    const char* sponsor;  // on the lower flanks
    const char* small;    // on the tail
};
constexpr Scheme kSchemes[] = {
    {0, 0xFF181818u, "VELKOR", "ZERAK"},  // testbike
    {1, 0xFFF0F0F0u, "TALVO", "VELKOR"},  // sprint
    {2, 0xFFF0C020u, "ZERAK", "TALVO"},   // apex
    {0, 0xFFF0F0F0u, "VELKOR", "TALVO"},  // corsa
    {1, 0xFF181818u, "TALVO", "ZERAK"},   // ridge
    {2, 0xFFF0F0F0u, "ZERAK", "VELKOR"},  // pulse
    {1, 0xFF1830A0u, "VELKOR", "ZERAK"},  // arrow
    {2, 0xFFF0F0F0u, "TALVO", "ZERAK"},   // vento
    {0, 0xFFD8D8D8u, "ZERAK", "VELKOR"},  // torrent
};

Rgba Of(u32 rgb) { return Rgba{u8(rgb >> 16), u8(rgb >> 8), u8(rgb), 255}; }

Rgba Scale(Rgba c, f32 k) {
    auto s = [k](u8 x) { return u8(std::clamp(f32(x) * k, 0.0f, 255.0f)); };
    return Rgba{s(c.r), s(c.g), s(c.b), 255};
}

Rgba Mix(Rgba a, Rgba b, f32 t) {
    auto m = [t](u8 x, u8 y) { return u8(std::lround(f32(x) + (f32(y) - f32(x)) * t)); };
    return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

f32 Luma(Rgba c) { return 0.3f * f32(c.r) + 0.59f * f32(c.g) + 0.11f * f32(c.b); }

u32 Hash(u32 x, u32 y) {
    u32 h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ 0x5EEDu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// A point of the body's surface seen from its nearer flank, in texels:
// `along` from the nose backwards, `up` from the flank's middle line
// upwards. Model space is left-handed (x right, y up, z forward): seen
// from the right flank the nose lies to the right, from the left flank to
// the left, so text reads towards the nose on the right flank and towards
// the tail on the left one.
struct Flank {
    bool left;
    f32 along, up;
};

Flank FlankOf(f32 u, f32 v, f32 texels) {
    // u = 0 (and 1) is the left flank's middle, 0.25 the top, 0.5 the right
    // flank's middle.
    Flank f;
    f.left = u < 0.25f || u > 0.75f;
    f.along = v * texels;
    if (f.left) {
        const f32 wrapped = u > 0.5f ? u - 1.0f : u;
        f.up = wrapped * texels;
    } else {
        f.up = (0.5f - u) * texels;
    }
    return f;
}

// The number roundel at (x, y) texels from its centre on a flank (x in the
// reading direction, y up): a disc of the accent's contrast with a ring and
// the two digits. Returns false outside it.
bool Roundel(u32 number, f32 x, f32 y, f32 radius, Rgba ring, Rgba* c) {
    const f32 r = std::sqrt(x * x + y * y);
    if (r > radius) return false;
    if (r > radius - 1.6f) {
        *c = ring;
        return true;
    }
    *c = Rgba{246, 246, 240, 255};
    // Two digits side by side, 0.55 of the radius wide each, 1.2 tall.
    const f32 h = radius * 1.15f, w = radius * 0.5f, gap = radius * 0.12f;
    const f32 top = -h * 0.5f;
    const f32 dy = (-y - top) / h;
    for (u32 k = 0; k < 2; ++k) {
        const f32 left = k == 0 ? -gap * 0.5f - w : gap * 0.5f;
        const f32 dx = (x - left) / w;
        if (dx < 0.0f || dx >= 1.0f || dy < 0.0f || dy >= 1.0f) continue;
        if (OnDigit(k == 0 ? number / 10 : number % 10, dx, dy)) *c = Rgba{16, 16, 20, 255};
    }
    return true;
}

// A sponsor's decal: the word in a light ink on a dark plate, set from
// (x, y) texels of its top-left corner; `cell` texels a letter's cell.
bool Decal(const char* word, f32 x, f32 y, f32 cell, Rgba plate, Rgba ink, Rgba* c) {
    const f32 margin = cell * 0.8f;
    const f32 width = f32(DecalLetters::WordCells(word)) * cell + 2.0f * margin;
    const f32 height = f32(DecalLetters::kRows) * cell + 2.0f * margin;
    if (x < 0.0f || y < 0.0f || x >= width || y >= height) return false;
    *c = DecalLetters::OnWord(word, x - margin, y - margin, cell) ? ink : plate;
    return true;
}

// The scheme's colour before the decals and seams: a, b, accent by where
// the point lies (`around` 0..1 from the left flank over the top, `s` 0..1
// from the nose, `elev` -1 under the belly .. 1 on the top).
Rgba SchemeColour(u32 pattern, f32 around, f32 s, f32 elev, Rgba a, Rgba b, Rgba accent, f32 texels) {
    const f32 px = 1.0f / texels;  // a texel, in 0..1 of the region
    const f32 top = std::fabs(around - 0.25f);  // from the centre line on the top
    switch (pattern) {
        case 0: {
            // Twin stripes along the top, a sweep rising along the flanks
            // with accent pinstripes, the belly in the accent.
            if (top > 3.0f * px && top < 8.0f * px) return b;
            const f32 centre = -0.35f + 0.75f * s, d = std::fabs(elev - centre);
            if (d < 0.13f) return b;
            if (d < 0.13f + 0.07f) return d < 0.13f + 0.035f ? accent : a;
            if (elev < -0.78f) return accent;
            return a;
        }
        case 1: {
            // The lower half in the second colour under an accent line, the
            // nose cone in the accent, the tail's tip in the second colour.
            const f32 line = -0.10f + 0.12f * std::sin(s * 6.0f);
            if (s < 0.11f) return accent;
            if (s > 0.88f) return b;
            if (std::fabs(elev - line) < 0.05f) return accent;
            if (elev < line) return b;
            if (top < 2.5f * px) return accent;
            return a;
        }
        default: {
            // The front in the second colour cut back on a slant, an accent
            // pinstripe on the cut, an accent stripe down the top.
            const f32 cut = s + 0.22f * elev - 0.42f;
            if (std::fabs(cut) < 0.012f) return accent;
            if (top < 2.5f * px && s > 0.2f) return accent;
            return cut < 0.0f ? b : a;
        }
    }
}

// Panel seams: the nose cowl's joint, the side panel's joint with the tail,
// the belly pan's; the naked bike's tank to tail. Returns how dark (0 none,
// 1 on the seam) and a crease's shading round it.
f32 Seam(u32 family, f32 s, f32 elev, f32 texels, f32* crease) {
    const f32 lineWidth = 0.6f / texels;
    f32 d = 1e9f;
    auto take = [&](f32 distance) { d = std::min(d, std::fabs(distance)); };
    if (family == BikeModel::kNaked) {
        take(s - (0.62f + 0.03f * elev));
        if (s < 0.6f && elev < 0.2f) take((elev + 0.45f) * 0.25f);
    } else {
        take(s - (0.20f + 0.05f * elev));
        if (elev < 0.55f) take(s - (0.68f - 0.04f * elev));
        if (s > 0.22f && s < 0.66f) take((elev + 0.5f) * 0.25f);
    }
    *crease = std::clamp(1.0f - d / (3.0f * lineWidth), 0.0f, 1.0f);
    return d < lineWidth ? 1.0f : 0.0f;
}

}  // namespace bike_paint

TexWriter::Rgba Texel(const BikeModel::Look& look, u32 index, f32 u, f32 v, f32 texels) {
    using namespace bike_paint;
    const Scheme& scheme = kSchemes[index % (sizeof kSchemes / sizeof kSchemes[0])];
    const Rgba a = Of(look.fairing), b = Of(look.trim), accent = Of(scheme.accent);
    const bool naked = look.family == BikeModel::kNaked;
    const Flank flank = FlankOf(u, v, texels);
    // -1 under the belly, 0 the flanks' middle, 1 the top: u runs round
    // the body by distance (a quarter of the way from a flank to the top).
    const f32 elev = flank.up / (0.25f * texels);
    // The flanks' texels are taller than they are long on the faired
    // bodies: round shapes are drawn squashed to stay round on the bike.
    const f32 tall = naked ? 1.0f : 0.75f;
    const u32 number = index + 1;

    Rgba c = SchemeColour(scheme.pattern, u, v, elev, a, b, accent, texels);
    bool decal = false;
    // The roundel on both flanks, ringed in whichever of the colours stands
    // out from the paint round it.
    {
        const f32 along = naked ? 0.30f : 0.33f, up = naked ? 0.0f : 3.0f, radius = naked ? 7.0f : 9.5f;
        const f32 cx = along * texels;
        const f32 x = flank.left ? flank.along - cx : cx - flank.along;
        const Rgba ring = std::fabs(Luma(accent) - Luma(a)) > 60.0f ? accent : Rgba{16, 16, 20, 255};
        decal = Roundel(number, x, (flank.up - up) / (naked ? 1.0f : 0.95f), radius, ring, &c);
    }
    // The sponsors: the main name low on the flanks of the faired bikes
    // (under the tank on the naked ones), a small one on the nose (on the
    // naked bikes' tail).
    if (!decal) {
        const char* word = scheme.sponsor;
        const f32 cell = 1.5f;
        const f32 width = (f32(DecalLetters::WordCells(word)) + 1.6f) * cell;
        const f32 startAlong = (naked ? 0.44f : 0.43f) * texels;
        const f32 top = naked ? -4.0f : -3.0f;
        // Set in the reading direction from the decal's left edge.
        const f32 x = flank.left ? flank.along - startAlong : (startAlong + width) - flank.along;
        const Rgba plate{20, 20, 24, 255};
        const Rgba ink = Luma(b) > 100.0f ? b : Luma(accent) > 100.0f ? accent : Rgba{240, 240, 236, 255};
        decal = Decal(word, x, (top - flank.up) / tall, cell, plate, ink, &c);
    }
    if (!decal) {
        const char* word = scheme.small;
        const f32 cell = 1.0f;
        const f32 width = (f32(DecalLetters::WordCells(word)) + 1.6f) * cell;
        const f32 startAlong = (naked ? 0.78f : 0.06f) * texels;
        const f32 x = flank.left ? flank.along - startAlong : (startAlong + width) - flank.along;
        const Rgba plate = Rgba{240, 240, 236, 255};
        Decal(word, x, ((naked ? 3.0f : 1.0f) - flank.up) / tall, cell, plate, Rgba{20, 20, 24, 255}, &c);
    }
    // The tank pad behind the tank and the fuel cap on its top.
    const f32 top = std::fabs(u - 0.25f) * texels;
    if (top < 7.0f && v > 0.565f && v < 0.63f) {
        const bool ridge = (u32(v * texels * 2.0f) & 1) != 0;
        c = ridge ? Rgba{58, 58, 62, 255} : Rgba{30, 30, 34, 255};
    }
    {
        const f32 dx = top / tall, dy = (v - (naked ? 0.26f : 0.46f)) * texels;
        const f32 r = std::sqrt(dx * dx + dy * dy);
        if (r < 3.2f) {
            c = r > 2.4f ? Rgba{40, 40, 44, 255} : Rgba{200, 202, 208, 255};
        }
    }
    // Seams through the paint and the decals alike (not the pad).
    f32 crease = 0.0f;
    const f32 seam = Seam(look.family, v, elev, texels, &crease);
    f32 shade = 1.0f;
    if (seam > 0.0f) shade *= 0.42f;
    shade *= 1.0f - 0.14f * crease;
    // Baked light: darker under the belly and at the nose's and tail's tips,
    // a little lighter along the top.
    const f32 under = std::clamp((-elev - 0.35f) / 0.65f, 0.0f, 1.0f);
    shade *= 1.0f - 0.30f * under * under;
    shade *= 1.0f - 0.18f * std::clamp((0.04f - v) / 0.04f, 0.0f, 1.0f) - 0.15f * std::clamp((v - 0.96f) / 0.04f, 0.0f, 1.0f);
    shade *= 1.0f + 0.07f * std::clamp((elev - 0.6f) / 0.4f, 0.0f, 1.0f);
    // A faint grain, so that flat paint catches the filter.
    const f32 grain = 1.0f + (f32(Hash(u32(u * texels * 2.0f), u32(v * texels * 2.0f)) & 7) - 3.5f) * 0.006f;
    return Scale(c, shade * grain);
}

}  // namespace BikePaint
