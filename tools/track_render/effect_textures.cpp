#include "tools/track_render/effect_textures.h"

#include <algorithm>
#include <cmath>

#include "tools/track_render/pictures.h"

namespace TrackRender {

namespace effect_textures {

using TexWriter::MakeDesc;

// Distance from the centre, 0 there and 1 at the middle of an edge.
double Radius(i32 x, i32 y, i32 w, i32 h) {
    const double u = Along(x, w) * 2 - 1, v = Along(y, h) * 2 - 1;
    return std::sqrt(u * u + v * v);
}

u8 Byte(double v) { return u8(std::lround(std::clamp(v, 0.0, 255.0))); }

// A soft round blob of colour c, alpha falling to 0 at the edge.
TexWriter::TexDesc Blob(Rgba c, double softness, u32 grain) {
    return MakeDesc(10, 32, 32, TexWriter::FullChain(32, 32), [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double r = Radius(x, y, w, h);
        double a = std::clamp((1 - r) / softness, 0.0, 1.0);
        if (grain) a *= 0.6 + 0.4 * TileNoise(Along(x, w), Along(y, h), 4, 2, grain);
        return Rgba{c.r, c.g, c.b, Byte(255 * a)};
    });
}

// A tread page: rows of blocks across (u) repeating along the trail (v).
TexWriter::TexDesc Tread(Rgba mark, int blocks, u32 seed) {
    return MakeDesc(2, 64, 64, TexWriter::FullChain(64, 64), [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double u = Along(x, w), v = Along(y, h);
        const double edge = std::min(u, 1 - u) * 8;  // fades at the sides
        const bool block = int(v * blocks * 2 + (int(u * 4) % 2) * 0.5) % 2 == 0;
        const double n = 0.7 + 0.3 * TileNoise(u, v, 8, 2, seed);
        const double a = std::clamp(edge, 0.0, 1.0) * (block ? 0.9 : 0.45) * n;
        return Rgba{mark.r, mark.g, mark.b, Byte(255 * a)};
    }, 0x200);
}

}  // namespace effect_textures

std::vector<EffectTexture> EffectTextures() {
    using namespace effect_textures;
    std::vector<EffectTexture> out;
    // The sun's glow: a warm halo; the streaks: a bright cross with rays.
    out.push_back({"misc/glare.tex", MakeDesc(10, 64, 64, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double r = Radius(x, y, w, h);
        const double a = std::pow(std::clamp(1 - r, 0.0, 1.0), 2.0);
        return Rgba{255, 240, 200, Byte(255 * a)};
    })});
    out.push_back({"misc/flare.tex", MakeDesc(10, 64, 64, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double u = std::fabs(Along(x, w) * 2 - 1), v = std::fabs(Along(y, h) * 2 - 1);
        const double cross = std::max(std::clamp(1 - v * 12, 0.0, 1.0) * (1 - u),
                                      std::clamp(1 - u * 12, 0.0, 1.0) * (1 - v));
        const double core = std::clamp(1 - Radius(x, y, w, h) * 3, 0.0, 1.0);
        return Rgba{255, 250, 235, Byte(255 * std::max(cross, core))};
    })});
    // The lens droplet: a clear bead with a bright rim (drawn alone where
    // the picture cannot be refracted). Its refraction map: red and blue
    // the point of the picture round the drop that each texel shows, 0..1
    // across and down (the bead turns it upside down and shows the middle
    // magnified, the rim squeezed), green how much of the texel the bead
    // covers, falling to nothing over its rim.
    out.push_back({"misc/droplet.tex", MakeDesc(10, 32, 32, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double r = Radius(x, y, w, h);
        const double a = r < 1 ? 0.35 + 0.5 * std::pow(r, 4.0) : 0;
        return Rgba{210, 225, 240, Byte(255 * a)};
    })});
    out.push_back({"misc/droplet.bumpmap", MakeDesc(10, 32, 32, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double u = Along(x, w) * 2 - 1, v = Along(y, h) * 2 - 1, r = std::sqrt(u * u + v * v);
        if (r >= 1) return Rgba{128, 0, 128, 255};
        // The bent ray's reach: asin(r) over a right angle, 0.64 r in the
        // middle and the whole rectangle at the rim.
        const double reach = r > 1e-6 ? std::asin(r) / 1.5707963 / r : 0.6366198;
        const double cover = std::clamp((1 - r) / 0.3, 0.0, 1.0);
        return Rgba{Byte(127.5 - 127.5 * u * reach), Byte(255 * cover), Byte(127.5 - 127.5 * v * reach), 255};
    })});
    // The tread pages and the water trail's spray page.
    out.push_back({"misc/skid-track.tpage", Tread({20, 20, 20, 255}, 8, 91)});
    out.push_back({"misc/skid-grass.tpage", Tread({70, 50, 30, 255}, 5, 92)});
    out.push_back({"misc/watertrail.tpage", MakeDesc(10, 64, 64, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double u = Along(x, w), v = Along(y, h);
        const double across = std::sin(u * 3.14159265);
        const double n = TileNoise(u, v, 8, 3, 93);
        return Rgba{215, 225, 235, Byte(255 * across * across * (0.4 + 0.6 * n) * (1 - v * 0.5))};
    }, 0x200)});
    // The particle blobs: grass, gravel, smoke, spark, spray, dust; then the toon look's.
    out.push_back({"misc/grass1.particle", Blob({80, 140, 50, 255}, 0.3, 101)});
    out.push_back({"misc/gravel1.particle", Blob({170, 150, 120, 255}, 0.15, 102)});
    out.push_back({"misc/smoke1.particle", Blob({200, 200, 200, 255}, 1.0, 103)});
    out.push_back({"misc/spark1.particle", Blob({255, 210, 120, 255}, 0.6, 0)});
    out.push_back({"misc/spray1.particle", Blob({220, 230, 240, 255}, 0.8, 105)});
    out.push_back({"misc/dust1.particle", Blob({190, 170, 130, 255}, 1.0, 106)});
    out.push_back({"misc/toon1.particle", MakeDesc(10, 32, 32, 1, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double r = Radius(x, y, w, h);
        return r < 0.8 ? Rgba{255, 255, 255, 255} : r < 1 ? Rgba{0, 0, 0, 255} : Rgba{0, 0, 0, 0};
    })});
    // The wet-road reflection's gradients: strong at the bottom of the
    // screen, none at the top; the second the reverse.
    out.push_back({"misc/reflection.tex", MakeDesc(10, 4, 64, 1, [](u32, u32, i32, i32 y, i32, i32 h) {
        const u8 g = Byte(255 * Along(y, h));
        return Rgba{g, g, g, g};
    })});
    out.push_back({"misc/ireflection.tex", MakeDesc(10, 4, 64, 1, [](u32, u32, i32, i32 y, i32, i32 h) {
        const u8 g = Byte(255 * (1 - Along(y, h)));
        return Rgba{g, g, g, g};
    })});
    return out;
}

bool WriteEffectTextures(const std::string& dataFolder, std::string* why) {
    for (const EffectTexture& e : EffectTextures()) {
        if (!TexWriter::Write(e.texture, dataFolder + e.path, why)) return false;
    }
    return true;
}

}  // namespace TrackRender
