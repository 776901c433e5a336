#include "tools/bikes/bike_model.h"
#include "tools/bikes/bike_textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/files/le_bytes.h"
#include "tools/bikes/shape_kit.h"

namespace BikeModel {

namespace bike_model {

using BikeShapes::Level;
using BikeShapes::Paint;
using BikeShapes::Region;
using BikeShapes::Ring;
using BikeShapes::Rgb;

constexpr f32 kRake = 24.0f * std::numbers::pi_v<f32> / 180.0f;
constexpr f32 kSteeringLength = 0.66f;

Region R(const AtlasRegion& a) { return Region{a.u0, a.v0, a.u1, a.v1}; }

const Paint kNeutral{Rgb(128, 128, 128), Rgb(100, 104, 110)};

struct Detail {
    u32 bodyAround, wheelAround, tubeAround, screenColumns, screenRows;
    std::vector<u32> bodySections;
};
const Detail kDetail[3] = {
    {10, 14, 6, 4, 3, {0, 1, 2, 3, 4, 5, 6, 7}},
    {6, 10, 5, 2, 2, {0, 1, 2, 4, 5, 7}},
    {5, 5, 3, 1, 1, {0, 3, 7}},
};

// The fairing's sections from the nose back: z, centre height, half width,
// half height.
constexpr f32 kSections[8][4] = {
    {0.16f, 0.70f, 0.06f, 0.08f},  {0.04f, 0.68f, 0.17f, 0.19f}, {-0.16f, 0.66f, 0.22f, 0.24f},
    {-0.40f, 0.70f, 0.20f, 0.22f}, {-0.64f, 0.70f, 0.17f, 0.18f}, {-0.90f, 0.76f, 0.13f, 0.11f},
    {-1.18f, 0.84f, 0.10f, 0.08f}, {-1.42f, 0.90f, 0.04f, 0.035f},
};

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec3 Mul(const Vec3& a, f32 s) { return Vec3(a.x * s, a.y * s, a.z * s); }

std::vector<Vec3> Pivots(u32 exhausts) {
    const Vec3 frontAxle(0, kFrontRadius, 0);
    const Vec3 top = Add(frontAxle, Mul(Vec3(0, std::cos(kRake), -std::sin(kRake)), kSteeringLength));
    std::vector<Vec3> p = {
        Vec3(0, kRearRadius, -kWheelbase),  // rear axle at rest
        Vec3(0, 0.36f, -0.85f),             // swingarm pivot
        frontAxle,                          // the steering axis, where the front wheel slides
        top,                                // the steering axis, the handlebars' origin
        Vec3(0, 0, 0),                      // front tyre's foot
        Vec3(0, 0, -kWheelbase),            // rear tyre's foot
        Vec3(0, 0.80f, -0.78f),             // rider mount
    };
    const Vec3 outlet(0.16f, 0.52f, -1.32f);
    if (exhausts >= 1) p.push_back(outlet);
    if (exhausts >= 2) p.push_back(Vec3(-outlet.x, outlet.y, outlet.z));
    return p;
}

Vec3 ScreenPoint(f32 s, f32 t, const void*) {
    const f32 across = 2.0f * s - 1.0f;
    const f32 x = across * (0.16f - 0.06f * t);
    return Vec3(x, 0.86f + 0.17f * t, 0.11f - 0.20f * t + 0.04f * (1.0f - across * across));
}

void Body(Level& out, const std::vector<Vec3>& pivots, u32 level) {
    const Detail& d = kDetail[level];
    std::vector<Ring> rings;
    for (u32 i : d.bodySections) {
        const f32* s = kSections[i];
        rings.push_back(Ring{Vec3(0, s[1], s[0]), Vec3(-s[2], 0, 0), Vec3(0, s[3], 0), 0.7f});
    }
    // The rings run backwards (-z), so u x v must point backwards too:
    // (-x) x y = -z.
    BikeShapes::AddLoft(out, rings, d.bodyAround, R(kPaintRegion), kNeutral);
    BikeShapes::AddBox(out, Vec3(-0.15f, 0.18f, -0.72f), Vec3(0.15f, 0.52f, -0.18f), R(kEngineRegion), kNeutral);
    // The seat and the belly pan are too small to see from far away.
    if (level < 2) {
        BikeShapes::AddBox(out, Vec3(-0.12f, 0.84f, -1.02f), Vec3(0.12f, 0.92f, -0.64f), R(kSeatRegion), kNeutral);
        BikeShapes::AddBox(out, Vec3(-0.16f, 0.20f, -0.30f), Vec3(0.16f, 0.30f, 0.02f), R(kPaintRegion), kNeutral);
    }
    for (size_t e = 7; e < pivots.size(); ++e) {
        const Vec3 outlet = pivots[e];
        const Vec3 inlet(outlet.x * 0.8f, 0.33f, -0.75f);
        BikeShapes::AddBar(out, inlet, outlet, 0.045f, d.tubeAround, R(kChromeRegion), kNeutral);
    }
}

void Handlebars(Level& out, u32 level) {
    if (level == 2) {
        BikeShapes::AddBox(out, Vec3(-0.30f, -0.03f, -0.08f), Vec3(0.30f, 0.02f, 0.03f), R(kMetalRegion), kNeutral);
        return;
    }
    BikeShapes::AddBox(out, Vec3(-0.10f, -0.03f, -0.05f), Vec3(0.10f, 0.02f, 0.05f), R(kMetalRegion), kNeutral);
    const u32 around = level == 0 ? 6 : 4;
    for (f32 side : {-1.0f, 1.0f}) {
        BikeShapes::AddBar(out, Vec3(side * 0.08f, 0, 0), Vec3(side * 0.30f, -0.02f, -0.08f), 0.018f, around,
                           R(kRubberRegion), kNeutral);
    }
}

void Forks(Level& out, const std::vector<Vec3>& pivots, u32 level) {
    const Vec3 axis = Sub(pivots[2], pivots[3]);
    const f32 length = std::sqrt(Vec3::Dot(axis, axis));
    const Vec3 up = Mul(axis, -1.0f / length);
    for (f32 side : {-1.0f, 1.0f}) {
        const Vec3 foot(side * 0.085f, 0, 0);
        BikeShapes::AddBar(out, foot, Add(foot, Mul(up, 0.62f)), 0.028f, kDetail[level].tubeAround,
                           R(kChromeRegion), kNeutral);
    }
}

void Wheel(Level& out, f32 radius, f32 halfWidth, u32 level) {
    const u32 around = kDetail[level].wheelAround;
    const Vec3 u(0, radius, 0), v(0, 0, radius);
    std::vector<Ring> rings;
    if (level > 0) {
        rings = {Ring{Vec3(-halfWidth, 0, 0), u, v, 1.0f}, Ring{Vec3(halfWidth, 0, 0), u, v, 1.0f}};
    } else {
        rings = {Ring{Vec3(-halfWidth, 0, 0), Mul(u, 0.82f), Mul(v, 0.82f), 1.0f}, Ring{Vec3(0, 0, 0), u, v, 1.0f},
                 Ring{Vec3(halfWidth, 0, 0), Mul(u, 0.82f), Mul(v, 0.82f), 1.0f}};
    }
    BikeShapes::AddLoft(out, rings, around, R(kRubberRegion), kNeutral);
}

void Swingarm(Level& out, const std::vector<Vec3>& pivots, u32 level) {
    const Vec3 arm = Sub(pivots[0], pivots[1]);
    if (level == 2) {
        BikeShapes::AddBar(out, Vec3(0, 0, 0), arm, 0.11f, 4, R(kMetalRegion), kNeutral);
        return;
    }
    for (f32 side : {-1.0f, 1.0f}) {
        const Vec3 root(side * 0.10f, 0, 0);
        BikeShapes::AddBar(out, root, Add(root, arm), 0.032f, level == 0 ? 6 : 4, R(kMetalRegion), kNeutral);
    }
}

Level Build(Part part, const std::vector<Vec3>& pivots, u32 level) {
    Level out;
    switch (part) {
        case kBody: Body(out, pivots, level); break;
        case kWindscreen: {
            const Paint glass{Rgb(128, 128, 128), Rgb(110, 116, 128)};
            BikeShapes::AddSheet(out, ScreenPoint, nullptr, kDetail[level].screenColumns, kDetail[level].screenRows,
                                 Region{}, glass);
            break;
        }
        case kHandlebars: Handlebars(out, level); break;
        case kForks: Forks(out, pivots, level); break;
        case kFrontWheel: Wheel(out, kFrontRadius, 0.06f, level); break;
        case kSwingarm: Swingarm(out, pivots, level); break;
        case kRearWheel: Wheel(out, kRearRadius, 0.08f, level); break;
        default: break;
    }
    return out;
}

// Where a part's origin lies in model space.
Vec3 Origin(Part part, const std::vector<Vec3>& pivots) {
    switch (part) {
        case kHandlebars: return pivots[3];
        case kForks:
        case kFrontWheel: return pivots[2];
        case kSwingarm: return pivots[1];
        case kRearWheel: return pivots[0];
        default: return Vec3(0, 0, 0);
    }
}

}  // namespace bike_model

TexWriter::TexDesc PaintTexture(const Look& look) {
    // The base atlas with the paint laid on: the paint region takes the
    // fairing's colour with a band of the trim's colour along it, the other
    // regions stay as the atlas has them. The bike's vertex kind gives only
    // the first layer (and the fourth) the part's own coordinates (the
    // second and third follow the track's light map and the reflection), so
    // the paint is part of the first layer's picture, not a layer of its own.
    return TexWriter::MakeDesc(1, 256, 256, TexWriter::FullChain(256, 256), [look](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const f32 u = (f32(x) + 0.5f) / f32(w), v = (f32(y) + 0.5f) / f32(h);
        const u32 grain = u32(512 / w);
        TexWriter::Rgba c = BikeTextures::AtlasTexel(u, v, u32(x) * grain, u32(y) * grain, false);
        if (u < kPaintRegion.u1 && v < kPaintRegion.v1) {
            const u32 rgb = v > 0.28f && v < 0.36f ? look.trim : look.fairing;
            c.r = u8(u32(c.r) * ((rgb >> 16) & 0xFF) / 255);
            c.g = u8(u32(c.g) * ((rgb >> 8) & 0xFF) / 255);
            c.b = u8(u32(c.b) * (rgb & 0xFF) / 255);
        }
        return c;
    });
}

const std::vector<Look>& Looks() {
    using BikeShapes::Rgb;
    static const std::vector<Look> looks = {
        {"testbike", 1.00f, 1, Rgb(200, 30, 30), Rgb(240, 240, 240)},
        {"sprint", 0.97f, 2, Rgb(250, 200, 20), Rgb(30, 30, 30)},
        {"apex", 1.02f, 1, Rgb(30, 80, 210), Rgb(240, 240, 240)},
        {"corsa", 0.99f, 2, Rgb(240, 120, 20), Rgb(20, 20, 60)},
        {"ridge", 1.04f, 1, Rgb(40, 150, 60), Rgb(230, 230, 230)},
        {"pulse", 0.96f, 0, Rgb(140, 40, 170), Rgb(250, 220, 40)},
        {"arrow", 1.01f, 2, Rgb(230, 230, 235), Rgb(200, 20, 40)},
        {"vento", 0.98f, 1, Rgb(20, 170, 190), Rgb(20, 20, 20)},
        {"torrent", 1.03f, 2, Rgb(60, 60, 66), Rgb(230, 90, 20)},
    };
    return looks;
}

Built Make(const Look& look) {
    using namespace bike_model;
    Built out;
    out.pivots = Pivots(look.exhausts);
    out.bounds = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    MeshWriter::MeshDesc& recipe = out.mesh;
    recipe.levelCount = 3;
    recipe.groups.resize(kParts);
    for (u32 p = 0; p < kParts; ++p) {
        const Part part = Part(p);
        MeshWriter::Part mp;
        const bool screen = part == kWindscreen;
        // The painted atlas, then the damage over it, a pair of coordinates
        // each (the damage's the same as the paint's): the bike shader of
        // four stages, shine with damage, reads the damage's from a second
        // pair of its own.
        mp.flags = 0x04 | 0x02;
        mp.modes[0] = 1;
        mp.modes[1] = screen ? 0 : 3;
        mp.textures[0] = screen ? kWindscreenSlot : kPaintTexture;
        mp.textures[1] = screen ? -1 : kDamageSlot;
        MeshWriter::VertexBuffer vb;
        vb.flags = mp.flags;
        for (int k = 0; k < 4; ++k) vb.modes[k] = mp.modes[k];
        std::vector<u16> indices;
        std::vector<u32> wet;
        MeshWriter::Set set;
        const Vec3 origin = Origin(part, out.pivots);
        for (u32 level = 0; level < 3; ++level) {
            Level l = Build(part, out.pivots, level);
            for (MeshWriter::Vertex& v : l.vertices) {
                v.coords[1][0] = v.coords[0][0];
                v.coords[1][1] = v.coords[0][1];
                for (f32& c : v.position) c *= look.scale;
                for (int a = 0; a < 3; ++a) {
                    const f32 model = v.position[a] + (a == 0 ? origin.x : a == 1 ? origin.y : origin.z) * look.scale;
                    if (level == 0) {
                        out.bounds[size_t(a)] = std::min(out.bounds[size_t(a)], model);
                        out.bounds[size_t(a) + 3] = std::max(out.bounds[size_t(a) + 3], model);
                    }
                }
            }
            const u32 base = u32(vb.vertices.size()), first = u32(indices.size());
            for (u16 i : l.indices) indices.push_back(u16(base + i));
            vb.vertices.insert(vb.vertices.end(), l.vertices.begin(), l.vertices.end());
            wet.insert(wet.end(), l.wet.begin(), l.wet.end());
            set.levels[level].push_back(
                {p, p, 0, base, u32(l.vertices.size()), first, u32(l.indices.size())});
            out.triangles[level] += l.Triangles();
        }
        vb.colourBlocks.push_back(wet);
        mp.sets.push_back(set);
        recipe.groups[p].parts.push_back(mp);
        recipe.vertexBuffers.push_back(vb);
        recipe.indexBuffers.push_back(indices);
    }
    recipe.textures.push_back(PaintTexture(look));
    for (Vec3& p : out.pivots) p = Mul(p, look.scale);
    return out;
}

std::vector<u8> PivotsBytes(const std::vector<Vec3>& pivots) {
    std::vector<u8> out(4 + 12 * pivots.size());
    LeBytes::StoreU32(out.data(), u32(pivots.size()));
    for (size_t i = 0; i < pivots.size(); ++i) {
        LeBytes::StoreF32(&out[4 + 12 * i], pivots[i].x);
        LeBytes::StoreF32(&out[8 + 12 * i], pivots[i].y);
        LeBytes::StoreF32(&out[12 + 12 * i], pivots[i].z);
    }
    return out;
}

std::vector<u8> BoundsBytes(const std::array<f32, 6>& bounds) {
    std::vector<u8> out(24);
    for (size_t i = 0; i < 6; ++i) LeBytes::StoreF32(&out[4 * i], bounds[i]);
    return out;
}

}  // namespace BikeModel
