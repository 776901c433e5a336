#include "tools/riders/rider_textures.h"

#include <cmath>
#include <cstdio>

#include "career/roster_table.h"
#include "tools/riders/body_mesh.h"
#include "tools/riders/rider_rig.h"

namespace RiderTextures {

namespace {

using TexWriter::Rgba;

// A colour of hue h (0..1) at saturation s and value v.
Rgba Hsv(f32 h, f32 s, f32 v) {
    const f32 k[3] = {5.0f, 3.0f, 1.0f};
    u8 out[3];
    for (int i = 0; i < 3; ++i) {
        const f32 kk = std::fmod(k[i] + h * 6.0f, 6.0f);
        const f32 m = std::fmax(0.0f, std::fmin(std::fmin(kk, 4.0f - kk), 1.0f));
        out[i] = u8(std::lround(255.0f * v * (1.0f - s * m)));
    }
    return {out[0], out[1], out[2], 255};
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

TexWriter::TexDesc Suit(u32 keyIndex) {
    // The golden angle spreads the main colours round the wheel; the second
    // colour sits opposite, the helmet takes a third.
    const f32 hue = std::fmod(0.07f + 0.381966f * f32(keyIndex), 1.0f);
    const Rgba main = Hsv(hue, 0.75f, 0.85f), second = keyIndex % 3 == 0 ? Rgba{235, 235, 235, 255} : Hsv(std::fmod(hue + 0.5f, 1.0f), 0.6f, 0.9f);
    const Rgba helmet = Hsv(std::fmod(hue + 0.25f, 1.0f), 0.5f, 0.95f), dark{28, 28, 32, 255}, visor{40, 60, 90, 255};
    const u32 pattern = keyIndex % 4;
    return TexWriter::MakeFilteredDesc(1, kSize, kSize, TexWriter::FullChain(kSize, kSize), [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const f32 u = (f32(x) + 0.5f) / f32(w), v = (f32(y) + 0.5f) / f32(h);
        const u32 strip = u32(u * BodyMesh::kStrips);
        const f32 round = u * BodyMesh::kStrips - f32(strip);  // 0..1 round the tube
        switch (strip) {
            case RiderRig::kTorso:
            case RiderRig::kArms:
            case RiderRig::kLegs: {
                // Stripes along the limbs or bands across them, by the key.
                return SecondColour(pattern, round, v) ? second : main;
            }
            case RiderRig::kHelmet: {
                const bool visorBand = std::fabs(round - 0.27f) < 0.14f && v > 0.35f && v < 0.72f;
                if (visorBand) return visor;
                return std::fabs(round - 0.77f) < 0.05f ? main : Mix(helmet, Rgba{255, 255, 255, 255}, v > 0.8f ? 0.3f : 0.0f);
            }
            case RiderRig::kGloves: return Mix(dark, main, 0.25f);
            case RiderRig::kBoots: return v > 0.7f ? dark : Mix(dark, second, 0.3f);
            case RiderRig::kHump: return std::fabs(round - 0.5f) < 0.2f ? second : main;
            default: return main;
        }
    });
}

}  // namespace RiderTextures
