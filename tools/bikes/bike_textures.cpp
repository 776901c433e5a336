#include "tools/bikes/bike_textures.h"

#include <algorithm>
#include <cmath>

#include "tools/bikes/bike_model.h"
#include "tools/bikes/decal_letters.h"
#include "tools/bikes/wheel_faces.h"

namespace BikeTextures {

namespace bike_textures {

using TexWriter::Rgba;

// A small, fixed hash of a texel: the same noise on every run.
u32 Hash(u32 x, u32 y, u32 seed) {
    u32 h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

u8 Clamp(f32 v) { return u8(std::clamp(v, 0.0f, 255.0f)); }

bool In(const BikeModel::AtlasRegion& r, f32 u, f32 v) { return u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1; }

// The base atlas at (u, v) in 0..1; wet darkens it and adds beads of water.
Rgba Atlas(f32 u, f32 v, u32 x, u32 y, bool wet) {
    using namespace BikeModel;
    f32 c[3] = {128, 128, 128};
    const f32 noise = f32(Hash(x, y, 1) & 15) - 7.5f;
    if (In(kPaintRegion, u, v)) {
        // White paint with a thin panel line every eighth of the region.
        const f32 lu = (u - kPaintRegion.u0) * 16.0f, lv = (v - kPaintRegion.v0) * 16.0f;
        const bool line = std::fabs(lu - std::round(lu)) < 0.03f || std::fabs(lv - std::round(lv)) < 0.03f;
        const f32 g = line ? 170.0f : 236.0f + noise * 0.3f;
        c[0] = c[1] = c[2] = g;
    } else if (In(kRubberRegion, u, v)) {
        // Across the tyre (the loft's v) from one wall over the tread to the
        // other: a slick tread with a fine grain, the walls with a lettering
        // band of our own words round them.
        const f32 across = (v - kRubberRegion.v0) / (kRubberRegion.v1 - kRubberRegion.v0);
        const f32 round = (u - kRubberRegion.u0) / (kRubberRegion.u1 - kRubberRegion.u0);
        f32 g = 30.0f + noise * 0.5f;
        const f32 band = across < 0.5f ? across : 1.0f - across;
        if (band > 0.34f) g = 24.0f + noise * 0.35f;
        // 256 texels round, the name three times, five cells high.
        const f32 cell = 256.0f / 3.0f / 28.0f;
        const f32 bandLow = 0.08f, bandHigh = bandLow + 5.0f * cell / 128.0f;
        if (band > bandLow && band < bandHigh) {
            const f32 x = std::fmod(round * 256.0f, 28.0f * cell), y = (band - bandLow) * 128.0f;
            if (DecalLetters::OnWord("VELKOR", x, across < 0.5f ? y : 5.0f * cell - y, cell)) g = 150.0f;
        }
        if (std::fabs(band - 0.30f) < 0.008f) g = 60.0f;
        c[0] = c[1] = c[2] = g;
    } else if (In(kMetalRegion, u, v)) {
        // Satin grey: brushed along u, darker towards the region's edges
        // (the blocks' faces take the whole region: their creases).
        const f32 t = (v - kMetalRegion.v0) / (kMetalRegion.v1 - kMetalRegion.v0);
        const f32 s = (u - kMetalRegion.u0) / (kMetalRegion.u1 - kMetalRegion.u0);
        const f32 brushed = f32(Hash(0, y, 5) & 15) - 7.5f;
        const f32 edge = std::min({s, 1.0f - s, t, 1.0f - t});
        const f32 crease = 1.0f - 0.35f * std::clamp(1.0f - edge / 0.12f, 0.0f, 1.0f);
        c[0] = c[1] = (110.0f + 50.0f * t + brushed + noise * 0.4f) * crease;
        c[2] = c[0] + 6.0f;
    } else if (In(kEngineRegion, u, v)) {
        // Black cases with cooling fins up top, a polished cover with its
        // bolts below, darker into the corners.
        const f32 s = (u - kEngineRegion.u0) / (kEngineRegion.u1 - kEngineRegion.u0);
        const f32 t = (v - kEngineRegion.v0) / (kEngineRegion.v1 - kEngineRegion.v0);
        const f32 dx = (s - 0.5f) * 0.56f, dy = t - 0.68f;
        const f32 r = std::sqrt(dx * dx + dy * dy);
        f32 g;
        if (r < 0.15f) {
            g = 150.0f + 70.0f * (1.0f - r / 0.15f) * (dx < 0.0f ? 1.0f : 0.6f);
        } else if (r < 0.175f) {
            g = 30.0f;
        } else if (t < 0.48f) {
            const bool fin = std::fmod(t * 30.0f, 1.0f) < 0.45f;
            g = fin ? 88.0f : 34.0f;
        } else {
            g = 44.0f;
        }
        const f32 angle = std::atan2(dy, dx);
        const f32 bolt = std::fmod(angle / 6.2831853f * 8.0f + 8.0f, 1.0f);
        if (std::fabs(r - 0.19f) < 0.012f && std::fabs(bolt - 0.5f) < 0.12f) g = 190.0f;
        const f32 edge = std::min({s, 1.0f - s, t, 1.0f - t});
        g *= 1.0f - 0.45f * std::clamp(1.0f - edge / 0.1f, 0.0f, 1.0f);
        c[0] = c[1] = c[2] = g + noise * 0.5f;
    } else if (In(kBoardRegion, u, v)) {
        c[0] = c[1] = c[2] = 240.0f;
    } else if (In(kFiveSpokeRegion, u, v) || In(kSpokedRegion, u, v)) {
        const AtlasRegion& r = In(kFiveSpokeRegion, u, v) ? kFiveSpokeRegion : kSpokedRegion;
        const f32 g = BikeWheels::FaceShade(2.0f * (u - r.u0) / (r.u1 - r.u0) - 1.0f, 2.0f * (v - r.v0) / (r.v1 - r.v0) - 1.0f,
                                &r == &kSpokedRegion);
        c[0] = c[1] = g + noise * 0.3f;
        c[2] = g + 4.0f + noise * 0.3f;
    } else if (In(kSeatRegion, u, v)) {
        // Black seat leather: a stitched seam, darker at its edges.
        const f32 s = (u - kSeatRegion.u0) / (kSeatRegion.u1 - kSeatRegion.u0);
        const f32 t = (v - kSeatRegion.v0) / (kSeatRegion.v1 - kSeatRegion.v0);
        const bool stitch = std::fabs(t - 0.2f) < 0.012f && std::fmod(s * 40.0f, 1.0f) < 0.6f;
        const f32 edge = std::min({s, 1.0f - s, t, 1.0f - t});
        const f32 g = (stitch ? 84.0f : 34.0f + noise * 0.4f) * (1.0f - 0.4f * std::clamp(1.0f - edge / 0.1f, 0.0f, 1.0f));
        c[0] = c[1] = c[2] = g;
    } else {
        // Chrome: the rods run u round them, v along: a bright streak and a
        // dark reflection round the tube, a polished clamp, and the
        // silencer's black end cap.
        const f32 round = (u - kChromeRegion.u0) / (kChromeRegion.u1 - kChromeRegion.u0);
        const f32 t = (v - kChromeRegion.v0) / (kChromeRegion.v1 - kChromeRegion.v0);
        const f32 streak = std::cos(6.2831853f * (round - 0.3f));
        f32 g = 150.0f + 85.0f * streak * std::fabs(streak) + noise * 0.3f;
        if (std::fabs(round - 0.78f) < 0.06f) g = 70.0f;
        if (std::fabs(t - 0.62f) < 0.03f) g = 120.0f + 40.0f * streak;
        if (t > 0.9f) g = 38.0f + 18.0f * std::max(0.0f, streak);
        c[0] = c[1] = g;
        c[2] = g + 8.0f;
    }
    if (wet) {
        const bool bead = (Hash(x / 3, y / 3, 7) & 63) == 0;
        for (f32& k : c) k = bead ? std::min(255.0f, k * 0.8f + 60.0f) : k * 0.78f;
        c[2] += 8.0f;
    }
    return Rgba{Clamp(c[0]), Clamp(c[1]), Clamp(c[2]), 255};
}

// Scratches: short straight strokes from hashed starting points.
Rgba Damage(i32 x, i32 y, i32 w, i32 h, bool wet) {
    f32 g = 128.0f;
    // Opaque everywhere: the doubling layer reads only the colour.
    const u8 a = 255;
    const f32 fx = f32(x) / f32(w), fy = f32(y) / f32(h);
    for (u32 s = 0; s < 40; ++s) {
        const f32 sx = f32(Hash(s, 0, 3) % 1000) / 1000.0f, sy = f32(Hash(s, 1, 3) % 1000) / 1000.0f;
        const f32 angle = f32(Hash(s, 2, 3) % 628) / 100.0f, length = 0.05f + f32(Hash(s, 3, 3) % 100) / 600.0f;
        const f32 dx = std::cos(angle), dy = std::sin(angle);
        const f32 px = fx - sx, py = fy - sy;
        const f32 along = px * dx + py * dy, across = std::fabs(-px * dy + py * dx);
        if (along >= 0.0f && along <= length && across < 1.5f / f32(w)) {
            g = (s & 1) ? 215.0f : 60.0f;
        }
    }
    if (wet) g = g * 0.85f + 10.0f;
    return Rgba{Clamp(g), Clamp(g), Clamp(g + (wet ? 6.0f : 0.0f)), a};
}

Rgba Windscreen(i32 x, i32 y, i32 w, i32 h) {
    const f32 t = f32(y) / f32(std::max(1, h - 1));  // 0 at the bottom edge of the screen, 1 at its top
    const f32 edge = std::min({f32(x), f32(w - 1 - x), f32(y), f32(h - 1 - y)}) / f32(std::max(1, w));
    const bool rim = edge < 0.03f;
    const u8 alpha = Clamp(rim ? 230.0f : 70.0f + 120.0f * t);
    return Rgba{Clamp(rim ? 30.0f : 60.0f), Clamp(rim ? 30.0f : 70.0f), Clamp(rim ? 34.0f : 90.0f), alpha};
}

}  // namespace bike_textures

std::vector<File> All() {
    using namespace bike_textures;
    using TexWriter::MakeFilteredDesc;
    std::vector<File> files;
    for (bool wet : {false, true}) {
        files.push_back({wet ? "generic_wet_512x512.tex" : "generic_512x512.tex",
                         MakeFilteredDesc(1, 512, 512, TexWriter::FullChain(512, 512),
                                  [wet](u32, u32, i32 x, i32 y, i32 w, i32 h) {
                                      return Atlas((f32(x) + 0.5f) / f32(w), (f32(y) + 0.5f) / f32(h), u32(x),
                                                   u32(y), wet);
                                  })});
        files.push_back({wet ? "wet_damage.tex" : "damage.tex",
                         MakeFilteredDesc(2, 256, 256, TexWriter::FullChain(256, 256),
                                  [wet](u32, u32, i32 x, i32 y, i32 w, i32 h) { return Damage(x, y, w, h, wet); },
                                  0x300)});
    }
    files.push_back({"windscreen.tex", MakeFilteredDesc(2, 128, 128, TexWriter::FullChain(128, 128),
                                                [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
                                                    return Windscreen(x, y, w, h);
                                                })});
    return files;
}

TexWriter::Rgba AtlasTexel(f32 u, f32 v, u32 x, u32 y, bool wet) { return bike_textures::Atlas(u, v, x, y, wet); }

}  // namespace BikeTextures
