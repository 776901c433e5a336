#include "tools/riders/rider_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "career/roster_table.h"
#include "tools/bikes/bike_paint.h"
#include "tools/riders/body_mesh.h"
#include "tools/riders/rider_rig.h"

namespace RiderTextures {

namespace {

using TexWriter::Rgba;

Rgba Scale(Rgba c, f32 k) {
    auto s = [k](u8 x) { return u8(std::clamp(f32(x) * k, 0.0f, 255.0f)); };
    return {s(c.r), s(c.g), s(c.b), 255};
}

Rgba Mix(Rgba a, Rgba b, f32 t) {
    auto m = [&](u8 x, u8 y) { return u8(std::lround(f32(x) + (f32(y) - f32(x)) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

}  // namespace

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (i32 i = 0; i < RosterTable::kRiders; ++i) k.push_back(RosterTable::Get(i).key);
        return k;
    }();
    return keys;
}

bool OnRaceNumber(i32 number, f32 round, f32 v) {
    number = std::clamp(number, 0, 99);
    // The panels: the back's wide one round q = 0.75, a narrower one on each
    // side (q = 0.5 and q = 0, which wraps round the strip's edge), each
    // along the middle of the hump's length.
    const f32 q = std::clamp((round - 0.05f) / 0.9f, 0.0f, 1.0f);
    constexpr f32 kV0 = 0.16f, kV1 = 0.86f;
    if (v < kV0 || v > kV1) return false;
    const f32 y = (kV1 - v) / (kV1 - kV0);  // 0 at the digits' top, towards the head
    struct Panel {
        f32 centre, half;
    };
    for (const Panel& p : {Panel{0.75f, 0.15f}, Panel{0.5f, 0.10f}, Panel{0.0f, 0.10f}, Panel{1.0f, 0.10f}}) {
        const f32 x = (q - (p.centre - p.half)) / (2.0f * p.half);
        if (x < 0.0f || x >= 1.0f) continue;
        // One digit in the middle or two side by side, each 0.42 of the
        // panel wide with a gap of 0.12 between them.
        if (number < 10) {
            const f32 dx = (x - 0.29f) / 0.42f;
            if (dx >= 0.0f && dx < 1.0f && BikePaint::OnDigit(u32(number), dx, y)) return true;
            continue;
        }
        for (i32 k = 0; k < 2; ++k) {
            const f32 dx = (x - (k == 0 ? 0.02f : 0.56f)) / 0.42f;
            if (dx >= 0.0f && dx < 1.0f && BikePaint::OnDigit(u32(k == 0 ? number / 10 : number % 10), dx, y)) return true;
        }
    }
    return false;
}

TexWriter::TexDesc Suit(u32 keyIndex) { return Suit(keyIndex, RosterTable::Get(i32(keyIndex)).number); }

TexWriter::TexDesc Suit(u32 keyIndex, i32 number) {
    // The team's leathers: the rider's livery colour from the roster, its
    // panels white (black on a light livery), the lower panels a darker
    // shade of the livery, the helmet in the livery's colours.
    const RosterTable::Row& row = RosterTable::Get(i32(keyIndex));
    const Rgba livery{u8(row.colour >> 16), u8(row.colour >> 8), u8(row.colour), 255};
    const f32 luma = (0.3f * f32(livery.r) + 0.59f * f32(livery.g) + 0.11f * f32(livery.b)) / 255.0f;
    const Rgba dark{28, 28, 32, 255}, white{236, 236, 232, 255};
    const Rgba main = livery, second = luma > 0.62f ? dark : white;
    const Rgba helmet = Mix(livery, white, 0.35f);
    const Rgba trim = luma > 0.62f ? white : dark;  // the pinstripes beside the second colour
    const u32 pattern = keyIndex % 4;
    return TexWriter::MakeFilteredDesc(1, kWidth, kSize, TexWriter::FullChain(kWidth, kSize), [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const f32 u = (f32(x) + 0.5f) / f32(w), v = (f32(y) + 0.5f) / f32(h);
        const u32 strip = u32(u * BodyMesh::kStrips);
        const f32 round = u * BodyMesh::kStrips - f32(strip);
        // How far round the tube (0..1 from the tube's first side; the
        // limbs' tubes start on a side, so 0 and 0.5 are their flanks).
        const f32 q = std::clamp((round - 0.05f) / 0.9f, 0.0f, 1.0f);
        const f32 flank = std::min({q, std::fabs(q - 0.5f), 1.0f - q});  // from the nearer flank, 0..0.25
        // The stripes' width unit: a texel of the square texture they were
        // drawn for, in q.
        const f32 texel = 1.0f / (0.9f * f32(kSize) / f32(BodyMesh::kStrips));
        const bool seam = std::fmod(v * 8.0f, 1.0f) < 0.06f;  // the leathers' stitched joints
        Rgba c = main;
        switch (strip) {
            case RiderRig::kTorso: {
                // Side panels of the second colour, the panels' seams.
                if (flank < 1.0f * texel) c = second;
                if (seam && flank > 1.5f * texel) c = Scale(c, 0.8f);
                return c;
            }
            case RiderRig::kArms: {
                // Contrasting shoulders, a stripe down the outside of each
                // arm, an elbow slider.
                if (v < 0.32f) c = second;
                if (v >= 0.34f && flank < 0.8f * texel) c = pattern == 1 ? trim : second;
                if (v > 0.05f && v < 0.18f && std::fabs(q - 0.75f) < 0.15f) c = Rgba{70, 70, 76, 255};
                if (seam && v > 0.4f && flank > 1.2f * texel) c = Scale(c, 0.82f);
                return c;
            }
            case RiderRig::kLegs: {
                // A stripe down the outside of the leg, the knee slider's
                // puck at the knee on both flanks, a stretch panel behind.
                if (flank < 1.0f * texel) c = second;
                if (std::fabs(q - 0.75f) < 0.12f && v > 0.3f) c = Scale(main, 0.6f);
                if (v > 0.72f && v < 0.96f && flank < 2.0f * texel) c = Rgba{200, 200, 196, 255};
                if (seam && flank > 2.5f * texel) c = Scale(c, 0.82f);
                return c;
            }
            case RiderRig::kHelmet: {
                // The shell in the helmet's colour with a crown of the main
                // colour, a wave round it, a stripe over the top; the dark
                // visor with a highlight and its seal.
                const bool visorBand = std::fabs(round - 0.27f) < 0.14f && v > 0.35f && v < 0.72f;
                if (visorBand) {
                    const bool seal = std::fabs(round - 0.27f) > 0.12f || v < 0.38f || v > 0.69f;
                    if (seal) return Rgba{14, 14, 16, 255};
                    const f32 streak = (round - 0.22f) + (v - 0.50f) * 0.45f;
                    if (std::fabs(streak) < 0.025f) return Rgba{170, 190, 215, 255};
                    return Rgba{18, 24, 38, 255};
                }
                c = helmet;
                const f32 wave = 0.5f + 0.12f * std::sin(6.2831853f * q * 2.0f + f32(pattern));
                if (std::fabs(v - wave) < 0.08f) c = main;
                if (v > 0.86f) c = main;
                if (std::fabs(q - 0.75f) < 0.05f && v > 0.15f) c = second;
                return c;
            }
            case RiderRig::kGloves: {
                // Black leather, a cuff of the main colour, a hard knuckle
                // plate on the back, the fingers' seams.
                if (v < 0.25f) return std::fabs(v - 0.22f) < 0.03f ? dark : main;
                if (std::fabs(q - 0.75f) < 0.14f && v > 0.5f && v < 0.78f) {
                    return std::fmod(v * 24.0f, 1.0f) < 0.3f ? Rgba{60, 60, 66, 255} : Rgba{120, 120, 126, 255};
                }
                if (v > 0.8f && std::fmod(q * 4.0f, 1.0f) < 0.12f) return Rgba{12, 12, 14, 255};
                return Mix(dark, main, 0.12f);
            }
            case RiderRig::kBoots: {
                // Black boots: a cuff of the main colour, a grey shin plate
                // at the front, a second-colour flash on the flanks, the
                // ankle sliders.
                c = dark;
                if (v < 0.1f) c = main;
                if (std::fabs(q - 0.25f) < 0.12f && v > 0.15f && v < 0.65f) c = Rgba{96, 98, 104, 255};
                if (flank < 0.8f * texel && v > 0.2f && v < 0.6f) c = second;
                if (v > 0.8f && v < 0.9f && flank < 1.5f * texel) c = Rgba{190, 190, 196, 255};
                return c;
            }
            case RiderRig::kHump: {
                // The aero hump: the main colour, the race number in the
                // second edged with the trim, a stripe of the second along
                // its back, a dark vent.
                if (OnRaceNumber(number, round, v)) return second;
                // The edge: a texel and a half of this texture round it.
                const f32 edgeRound = 1.5f / (f32(w) / f32(BodyMesh::kStrips)), edgeV = 1.5f / f32(h);
                for (f32 k : {-1.0f, 1.0f}) {
                    if (OnRaceNumber(number, round + k * edgeRound, v) || OnRaceNumber(number, round, v + k * edgeV)) {
                        return trim;
                    }
                }
                // The stripe runs along the back above and below the number.
                const f32 back = std::fabs(q - 0.75f);
                if (back < 1.2f * texel && (v < 0.1f || v > 0.92f)) c = second;
                if (std::fabs(q - 0.25f) < 1.5f * texel && v > 0.6f && v < 0.8f) c = dark;
                return c;
            }
            default: return main;
        }
    });
}

}  // namespace RiderTextures
