#include "tools/track_render/sky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/track_render/pictures.h"

namespace TrackRender {

namespace sky {

constexpr double kPi = 3.14159265358979;
constexpr int kAround = 16, kRings = 6;

struct Palette {
    Rgba zenith, horizon, cloud;
    double cover;  // share of the sky under cloud
};

Palette PaletteOf(int weather) {
    switch (weather) {
        case 0: return {{40, 95, 200, 255}, {165, 200, 235, 255}, {245, 245, 250, 255}, 0.25};
        case 1: return {{110, 120, 135, 255}, {180, 185, 190, 255}, {215, 215, 220, 255}, 0.65};
        default: return {{55, 60, 68, 255}, {120, 125, 130, 255}, {85, 88, 95, 255}, 0.9};
    }
}

// The ground seen in the reflections.
const Rgba kGround{70, 85, 60, 255};

}  // namespace sky

TexWriter::Rgba SkyColour(int weather, double elevation, double heading, int kind) {
    using namespace sky;
    const Palette p = PaletteOf(weather);
    if (elevation < 0) return Scale(kGround, weather == 0 ? 1.0 : weather == 1 ? 0.85 : 0.65);
    const double e = std::clamp(elevation, 0.0, 1.0);
    Rgba c = Mix(p.horizon, p.zenith, std::sqrt(e));
    // Clouds: noise round the dome, thinning towards the zenith; each kind
    // its own size of cloud (cells round the dome), cover and sharpness.
    static const struct {
        u32 cells;
        double cover, edge;
    } kKinds[kSkyKinds] = {{8, 0.0, 4}, {4, 0.08, 3}, {16, -0.05, 6}};
    const auto& k = kKinds[std::clamp(kind, 0, kSkyKinds - 1)];
    const double n = TileNoise(heading, e * 0.5, k.cells, 4, 71 + u32(weather) + 13 * u32(kind));
    double cloud = std::clamp((n - (1 - p.cover - k.cover)) * k.edge, 0.0, 1.0) * (1 - e * 0.6);
    // Lit from above: the undersides darker.
    const Rgba underside = Scale(p.cloud, 0.82);
    const Rgba tone = Mix(underside, p.cloud, std::clamp((n - (1 - p.cover - k.cover)) * 3, 0.0, 1.0));
    return Mix(c, tone, cloud);
}

std::array<f32, 3> SkyHorizon(int weather) {
    const sky::Palette p = sky::PaletteOf(weather);
    return {f32(p.horizon.r), f32(p.horizon.g), f32(p.horizon.b)};
}

TexWriter::TexDesc SkyTexture(int weather, int kind) {
    return TexWriter::MakeDesc(1, 128, 64, TexWriter::FullChain(128, 64), [weather, kind](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        return SkyColour(weather, 1 - Along(y, h), Along(x, w), kind);
    }, 0x100);
}

MeshWriter::MeshDesc SkyDome(int weather, int kind) {
    using namespace sky;
    MeshWriter::MeshDesc mesh;
    mesh.levelCount = 1;
    MeshWriter::VertexBuffer vb;
    vb.flags = 1;
    vb.modes[0] = 1;
    for (int r = 0; r <= kRings; ++r) {
        const double v = double(r) / kRings;  // 0 the zenith, 1 the horizon
        const double elevation = (1 - v) * kPi / 2;
        for (int a = 0; a <= kAround; ++a) {
            const double u = double(a) / kAround;
            const double heading = u * 2 * kPi;
            MeshWriter::Vertex vx;
            vx.position[0] = f32(std::cos(elevation) * std::sin(heading) * kSkyRadius);
            vx.position[1] = f32(std::sin(elevation) * kSkyRadius * 0.5);
            vx.position[2] = f32(std::cos(elevation) * std::cos(heading) * kSkyRadius);
            vx.coords[0][0] = f32(u * 2);  // the picture twice round
            vx.coords[0][1] = f32(std::min(v, 0.99));
            vb.vertices.push_back(vx);
        }
    }
    // A skirt below the horizon in the horizon's colour hides the ground's edge.
    const u32 skirt = u32(vb.vertices.size());
    for (int a = 0; a <= kAround; ++a) {
        const double heading = double(a) / kAround * 2 * kPi;
        MeshWriter::Vertex vx;
        vx.position[0] = f32(std::sin(heading) * kSkyRadius);
        vx.position[1] = -60.0f;
        vx.position[2] = f32(std::cos(heading) * kSkyRadius);
        vx.coords[0][0] = f32(double(a) / kAround * 2);
        vx.coords[0][1] = 0.99f;
        vb.vertices.push_back(vx);
    }
    std::vector<u16> indices;
    auto quad = [&](u32 a, u32 b, u32 c, u32 d) {  // seen from inside
        for (u32 i : {a, c, b, b, c, d}) indices.push_back(u16(i));
    };
    for (int r = 0; r < kRings; ++r) {
        for (int a = 0; a < kAround; ++a) {
            const u32 i = u32(r * (kAround + 1) + a);
            quad(i, i + 1, i + kAround + 1, i + kAround + 2);
        }
    }
    const u32 horizon = u32(kRings * (kAround + 1));
    for (int a = 0; a < kAround; ++a) quad(horizon + a, horizon + a + 1, skirt + a, skirt + a + 1);
    MeshWriter::Part part;
    part.flags = 1;
    part.modes[0] = 1;
    part.textures[0] = 0;
    MeshWriter::Set set;
    set.levels[0].push_back({0, 0, 0, 0, u32(vb.vertices.size()), 0, u32(indices.size())});
    part.sets.push_back(set);
    mesh.groups.push_back({{part}});
    mesh.vertexBuffers.push_back(std::move(vb));
    mesh.indexBuffers.push_back(std::move(indices));
    mesh.textures.push_back(SkyTexture(weather, kind));
    return mesh;
}

TexWriter::TexDesc SkyCube(int weather, i32 edge) {
    return TexWriter::MakeDesc(7, edge, edge, 1, [weather](u32, u32 face, i32 x, i32 y, i32 w, i32 h) {
        // Face order +x, -x, +y, -y, +z, -z; s and t from -1 to 1 across.
        const double s = Along(x, w) * 2 - 1, t = Along(y, h) * 2 - 1;
        double d[3];
        switch (face) {
            case 0: d[0] = 1, d[1] = -t, d[2] = -s; break;
            case 1: d[0] = -1, d[1] = -t, d[2] = s; break;
            case 2: d[0] = s, d[1] = 1, d[2] = t; break;
            case 3: d[0] = s, d[1] = -1, d[2] = -t; break;
            case 4: d[0] = s, d[1] = -t, d[2] = 1; break;
            default: d[0] = -s, d[1] = -t, d[2] = -1; break;
        }
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double heading = std::atan2(d[0], d[2]) / (2 * sky::kPi) + 0.5;
        return SkyColour(weather, d[1] / len, heading);
    }, 0x1000);
}

std::vector<u8> EncodeSkyColour(int weather) {
    std::vector<u8> out;
    for (f32 v : SkyHorizon(weather)) {
        u32 bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, 4);
        for (int k = 0; k < 4; ++k) out.push_back(u8(bits >> (8 * k)));
    }
    return out;
}

}  // namespace TrackRender
