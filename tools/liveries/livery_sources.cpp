/*
 * Paints the bike's and the rider's recolourable textures texel by texel, packs them into blocks,
 * and writes the fairing's logo areas as small triangle fans. BikePaint and RiderPaint each return
 * a function, which Encode calls for the sixteen texels of every block at every level; EncodeBlock
 * reduces those to ten bytes. The paints convert each texel to 0..1 coordinates and to its
 * full-size position, so the smaller levels show the same layout. LogoAreaBytes does not pass
 * through Encode: it turns the rectangle from AreaOf straight into bytes.
 */
#include "tools/liveries/livery_sources.h"

#include <algorithm>
#include <cmath>

#include "core/files/le_bytes.h"
#include "racers/livery/livery_layout.h"
#include "tools/bikes/bike_model.h"
#include "tools/bikes/wheel_faces.h"
#include "tools/riders/body_mesh.h"
#include "tools/riders/rider_rig.h"
#include "tools/riders/rider_textures.h"

namespace LiverySources {

namespace livery_sources {

// The keys sit about a third of the byte's circle apart (steps of 85, 85 and, from 170 round to 0,
// 86), so Distance holds the three colours almost equally far from one another.
constexpr u8 kKeyA = 0, kKeyB = 85, kKeyC = 170;

// Squared distance, with the key taken as a circle of 256: keys 0 and 170 are 86 apart, not 170.
// The key's square counts four times (4 * 7396 = 29584 here), so a change of panel colour
// outweighs a small change of brightness. The largest possible sum, 195586, fits an i32.
i32 Distance(const Ksb& a, const Ksb& b) {
    i32 dk = std::abs(i32(a.key) - i32(b.key));
    dk = std::min(dk, 256 - dk);
    const i32 ds = i32(a.saturation) - i32(b.saturation), db = i32(a.brightness) - i32(b.brightness);
    return 4 * dk * dk + ds * ds + db * db;
}

Ksb Blend(const Ksb& a, const Ksb& b, i32 wa, i32 wb) {
    // The division drops the fraction: keys 0 and 85 at weights 2 and 1 give 85 / 3 = 28. The
    // weights must not add up to zero.
    const i32 n = wa + wb;
    return Ksb{u8((a.key * wa + b.key * wb) / n), u8((a.saturation * wa + b.saturation * wb) / n),
               u8((a.brightness * wa + b.brightness * wb) / n)};
}

void EncodeBlock(const Ksb texels[16], u8 out[10]) {
    // The two texels farthest apart are the end points; end point 0's
    // saturation is made odd, which marks a four-colour block.
    i32 bi = 0, bj = 0, best = -1;
    // Because best starts at -1, a block of sixteen equal texels still chooses a pair, texels 0
    // and 1 at distance 0.
    for (i32 i = 0; i < 16; ++i) {
        for (i32 j = i + 1; j < 16; ++j) {
            const i32 d = Distance(texels[i], texels[j]);
            if (d > best) {
                best = d;
                bi = i;
                bj = j;
            }
        }
    }
    Ksb e0 = texels[bi], e1 = texels[bj];
    e0.saturation = u8(e0.saturation | 1);
    // Built after the saturation is made odd, so the indices are chosen against the end points as
    // stored. Entries 2 and 3 lie one and two thirds of the way from e0 to e1.
    const Ksb palette[4] = {e0, e1, Blend(e0, e1, 2, 1), Blend(e0, e1, 1, 2)};
    u32 indices = 0;
    for (i32 i = 0; i < 16; ++i) {
        i32 pick = 0, nearest = Distance(texels[i], palette[0]);
        for (i32 p = 1; p < 4; ++p) {
            const i32 d = Distance(texels[i], palette[p]);
            if (d < nearest) {
                nearest = d;
                pick = p;
            }
        }
        // Texel 0 takes the lowest two bits: texel 5 with entry 3 sets bits 10 and 11. On a tie
        // the lower entry stays.
        indices |= u32(pick) << (2 * i);
    }
    out[0] = e0.key;
    out[1] = e0.saturation;
    out[2] = e0.brightness;
    out[3] = e1.key;
    out[4] = e1.saturation;
    out[5] = e1.brightness;
    LeBytes::StoreU32(out + 6, indices);
}

bool In(const BikeModel::AtlasRegion& r, f32 u, f32 v) { return u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1; }

// The brightness of the atlas's mechanical parts at (u, v), with a grain of
// the texel's full-size position.
u8 AtlasShade(f32 u, f32 v, i32 fx, i32 fy) {
    using namespace BikeModel;
    // Later tests override earlier ones, so the order decides where regions overlap; 128 is left
    // for points in none of them.
    i32 base = 128;
    if (In(kRubberRegion, u, v)) base = 40;
    if (In(kMetalRegion, u, v)) base = 150;
    if (In(kEngineRegion, u, v)) base = 95;
    if (In(kSeatRegion, u, v)) base = 48;
    if (In(kChromeRegion, u, v)) base = 205;
    for (const AtlasRegion* r : {&kFiveSpokeRegion, &kSpokedRegion}) {
        if (!In(*r, u, v)) continue;
        base = i32(BikeWheels::FaceShade(2.0f * (u - r->u0) / (r->u1 - r->u0) - 1.0f,
                                         2.0f * (v - r->v0) / (r->v1 - r->v0) - 1.0f, r == &kSpokedRegion));
    }
    if (In(kBoardRegion, u, v)) base = 235;
    // The grain depends on the position alone, so each run writes the same bytes. It spans -8..8:
    // at (0, 0) the hash is 0, and a base of 40 becomes 32.
    const u32 h = u32(fx) * 73856093u ^ u32(fy) * 19349663u;
    return u8(std::clamp(base + i32(h % 17) - 8, 0, 255));
}

struct Rect {
    i32 x0, y0, x1, y1;
    bool Holds(i32 x, i32 y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The panels under a text's placements, in texels of the full-size
// texture: the widest text laid out, grown by a margin.
std::vector<Rect> TextPanels(const Livery::TextPlacement* placements, u32 count, const Livery::Font& font,
                             const char* widest, i32 margin) {
    std::vector<Rect> panels;
    for (u32 p = 0; p < count; ++p) {
        Livery::Layout layout;
        Livery::LayOut(placements[p], widest, font, 0, &layout);
        // Starts inside out, so the first used glyph sets all four edges; a placement without used
        // glyphs keeps x0 above x1 and adds no panel.
        Rect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (u32 k = 0; k < layout.count; ++k) {
            const Livery::GlyphPlacement& g = layout.glyphs[k];
            if (!g.used) continue;
            r.x0 = std::min(r.x0, g.left - margin);
            r.y0 = std::min(r.y0, g.top - margin);
            r.x1 = std::max(r.x1, g.left + g.width + margin);
            r.y1 = std::max(r.y1, g.top + g.height + margin);
        }
        if (r.x0 < r.x1) panels.push_back(r);
    }
    return panels;
}

struct AreaShape {
    f32 u0, v0, u1, v1;
};

// The flanks of the fairing: the ring's coordinate runs round the body from
// the left side (the seam at 0 and 0.5 of the paint region) over the top
// to the right side at 0.25.
AreaShape AreaOf(u32 base, i32 side) {
    // Bases 0, 3 and 6 share one height; the others sit 0.004 or 0.008 further along v.
    const f32 dv = 0.004f * f32(base % 3);
    return side == 0 ? AreaShape{0.432f, 0.12f + dv, 0.496f, 0.26f + dv} : AreaShape{0.19f, 0.12f + dv, 0.31f, 0.26f + dv};
}

}  // namespace livery_sources

using namespace livery_sources;

std::vector<u8> Encode(i32 width, i32 height, const Paint& paint) {
    // Counts levels until both sides have shifted to nothing or the limit is met: 256 x 256 gives
    // 9, as 256 >> 8 is 1 and 256 >> 9 is 0.
    u32 levels = 1;
    while (levels < Livery::kMaxLevels && ((width >> levels) > 0 || (height >> levels) > 0)) ++levels;
    std::vector<u8> out(16);
    LeBytes::StoreU32(out.data(), 0);
    LeBytes::StoreU32(out.data() + 4, u32(width));
    LeBytes::StoreU32(out.data() + 8, u32(height));
    LeBytes::StoreU32(out.data() + 12, levels);
    // The smallest level is written first and level 0 last. Sides are held at 4 or more, so a 2 x
    // 2 level still fills a whole block, and paint is given the enlarged size.
    for (u32 l = levels; l-- > 0;) {
        const i32 w = std::max(4, width >> l), h = std::max(4, height >> l);
        for (i32 by = 0; by < h; by += 4) {
            for (i32 bx = 0; bx < w; bx += 4) {
                Ksb texels[16];
                for (i32 i = 0; i < 16; ++i) texels[i] = paint(bx + i % 4, by + i / 4, w, h);
                u8 block[10];
                EncodeBlock(texels, block);
                out.insert(out.end(), block, block + 10);
            }
        }
    }
    return out;
}

Paint BikePaint(u32 base, const Livery::Font& digits) {
    // The font is needed only for this measuring; the returned function holds its own copies of
    // the panels, the region and the base, so it does not depend on digits afterwards.
    const std::vector<Rect> panels = TextPanels(Livery::BikePlacements(base), 3, digits, "888", 4);
    const BikeModel::AtlasRegion paint = BikeModel::kPaintRegion;
    return [panels, paint, base](i32 x, i32 y, i32 w, i32 h) {
        const f32 u = (f32(x) + 0.5f) / f32(w), v = (f32(y) + 0.5f) / f32(h);
        // The panels were measured in full-size texels, so each level's position is scaled up to
        // match: x = 3 in a level 4 wide becomes 3 * 512 / 4 = 384.
        const i32 fx = x * kBikeSize / w, fy = y * kBikeSize / h;
        const u8 shade = AtlasShade(u, v, fx, fy);
        for (const Rect& r : panels) {
            if (r.Holds(fx, fy)) return Ksb{kKeyB, 255, 235};
        }
        if (u < paint.u1 && v < paint.v1) {
            // The fairing: colour A, a band of B along it, C at the nose and
            // tail, and a thin C line round the band on the odd bases.
            const f32 along = v / paint.v1;
            u8 key = kKeyA;
            // The last matching test wins: on an odd base, along = 0.561 falls in the band and
            // gets B, then the thin line, which reaches 0.562, turns it to C.
            if (along > 0.56f && along < 0.72f) key = kKeyB;
            if (along < 0.08f || along > 0.92f) key = kKeyC;
            if ((base & 1) && (std::fabs(along - 0.55f) < 0.012f || std::fabs(along - 0.73f) < 0.012f)) key = kKeyC;
            return Ksb{key, 255, u8(200 + (fx * 7 + fy * 3) % 23)};
        }
        return Ksb{0, 0, shade};
    };
}

Paint RiderPaint(u32 base, const Livery::Font& letters) {
    const Livery::TextPlacement& placement = Livery::RiderPlacement();
    const std::vector<Rect> panels = TextPanels(&placement, 1, letters, "WWW", 3);
    return [panels, base](i32 x, i32 y, i32 w, i32 h) {
        const f32 u = (f32(x) + 0.5f) / f32(w), v = (f32(y) + 0.5f) / f32(h);
        const i32 fx = x * kRiderSize / w, fy = y * kRiderSize / h;
        for (const Rect& r : panels) {
            if (r.Holds(fx, fy)) return Ksb{kKeyB, 255, 235};
        }
        // The whole part of the scaled u picks a body part's column, and the fraction runs 0..1
        // across it. Texel centres keep u below 1, so strip stays below kStrips.
        const u32 strip = u32(u * f32(BodyMesh::kStrips));
        const f32 round = u * f32(BodyMesh::kStrips) - f32(strip);
        const u32 pattern = base % 4;
        switch (strip) {
            case RiderRig::kTorso:
            case RiderRig::kArms:
            case RiderRig::kLegs: {
                // The suits' own stripes, in colour B.
                return Ksb{RiderTextures::SecondColour(pattern, round, v) ? kKeyB : kKeyA, 255, 220};
            }
            case RiderRig::kHelmet: {
                if (std::fabs(round - 0.27f) < 0.14f && v > 0.35f && v < 0.72f) return Ksb{0, 0, 50};  // visor
                return Ksb{kKeyC, 255, 230};
            }
            case RiderRig::kGloves: return Ksb{0, 0, 40};
            case RiderRig::kBoots: return Ksb{0, 0, 35};
            case RiderRig::kHump: return Ksb{kKeyB, 255, 220};
            default: return Ksb{kKeyA, 255, 220};
        }
    };
}

std::vector<u8> LogoAreaBytes(u32 base, i32 side) {
    const AreaShape a = AreaOf(base, side);
    // A hexagon in the rectangle, its corners on the edges, fanned from its
    // centre (vertex 0).
    const f32 cu = (a.u0 + a.u1) * 0.5f, cv = (a.v0 + a.v1) * 0.5f;
    const f32 pts[7][2] = {{cu, cv},
                           {a.u0, cv},
                           {a.u0 + (a.u1 - a.u0) * 0.25f, a.v0},
                           {a.u0 + (a.u1 - a.u0) * 0.75f, a.v0},
                           {a.u1, cv},
                           {a.u0 + (a.u1 - a.u0) * 0.75f, a.v1},
                           {a.u0 + (a.u1 - a.u0) * 0.25f, a.v1}};
    // The result is 66 bytes: 20 of triangle count and bounds, 6 * 3 of indices and 7 * 4 of
    // coordinates.
    std::vector<u8> out(20);
    LeBytes::StoreU32(out.data(), 6);
    LeBytes::StoreF32(out.data() + 4, a.u0);
    LeBytes::StoreF32(out.data() + 8, a.v0);
    LeBytes::StoreF32(out.data() + 12, a.u1);
    LeBytes::StoreF32(out.data() + 16, a.v1);
    // The remainder closes the fan: the last triangle, t = 5, is 0, 6, 1.
    for (u8 t = 0; t < 6; ++t) {
        out.push_back(0);
        out.push_back(u8(1 + t));
        out.push_back(u8(1 + (t + 1) % 6));
    }
    for (const auto& p : pts) {
        u8 uv[4];
        // Coordinates are stored in 65536ths, 0.432 as 28312. Without the clamp, 1.0 would give
        // 65536 and wrap to 0.
        LeBytes::StoreU16(uv, u16(std::clamp(std::lround(p[0] * 65536.0f), 0L, 65535L)));
        LeBytes::StoreU16(uv + 2, u16(std::clamp(std::lround(p[1] * 65536.0f), 0L, 65535L)));
        out.insert(out.end(), uv, uv + 4);
    }
    return out;
}

}  // namespace LiverySources
