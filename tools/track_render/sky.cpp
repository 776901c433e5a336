#include "tools/track_render/sky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "track/circuit_table.h"
#include "tools/track_render/pictures.h"

namespace TrackRender {

namespace sky {

constexpr double kPi = 3.14159265358979;
constexpr int kAround = 16, kRings = 6;

struct Palette {
    Rgba zenith, horizon, cloud;
    double cover;  // share of the sky under cloud
};

Palette PaletteOf(int weather, bool dusk = false) {
    // Low red light: a deep blue-violet overhead, an orange horizon and
    // clouds lit pink from below.
    if (dusk && weather < 2) return {{58, 62, 120, 255}, {238, 148, 88, 255}, {226, 150, 128, 255}, 0.4};
    switch (weather) {
        case 0: return {{40, 95, 200, 255}, {165, 200, 235, 255}, {245, 245, 250, 255}, 0.25};
        case 1: return {{110, 120, 135, 255}, {180, 185, 190, 255}, {215, 215, 220, 255}, 0.65};
        default: return {{55, 60, 68, 255}, {120, 125, 130, 255}, {85, 88, 95, 255}, 0.9};
    }
}

// The ground seen in the reflections.
const Rgba kGround{70, 85, 60, 255};

// The dome is squashed to half its height: a direction at elevation a seen
// from its centre meets the dome where the dome's own angle is this.
double DomeAngle(double apparent) { return std::atan(2.0 * std::tan(apparent)); }
double Apparent(double domeAngle) { return std::atan(0.5 * std::tan(domeAngle)); }

// Degrees between the picture's point (dome angle up, heading 0..1) and the sun.
double SunDistance(const SkyLook& look, double domeAngle, double heading) {
    const double a = Apparent(std::min(domeAngle, kPi / 2 - 1e-6)), h = heading * 2 * kPi;
    const double sa = look.sunElevation, sh = look.sunHeading * 2 * kPi;
    const double dot = std::cos(a) * std::cos(sa) * std::cos(h - sh) + std::sin(a) * std::sin(sa);
    return std::acos(std::clamp(dot, -1.0, 1.0)) * 180.0 / kPi;
}

}  // namespace sky

SkyLook SkyLookOf(int row, int weather, const Vec3& sunVector) {
    SkyLook look;
    look.kind = row % kSkyKinds;
    const CircuitRow* r = CircuitTable::Row(row);
    if (!r || weather < 0 || weather > 2) return look;
    const EnvironmentPreset& p = r->presets[weather];
    // Red light asks for a dusk.
    look.dusk = weather < 2 && p.diffuse[0] > 1.35f * p.diffuse[2];
    // The clear day's haze colours the lower sky.
    if (weather == 0 && !look.dusk) {
        look.hazed = true;
        look.haze[0] = p.fogR;
        look.haze[1] = p.fogG;
        look.haze[2] = p.fogB;
    }
    look.sun = p.sun.on != 0;
    const double height = double(sunVector.y) * (p.sun.on ? p.sun.heightMod : 1.0f);
    const double flat = std::sqrt(double(sunVector.x) * sunVector.x + double(sunVector.z) * sunVector.z);
    look.sunElevation = std::atan2(height, flat);
    // The race turns the dome by the sky's rotation: a heading h of the
    // picture faces h + rotation in the world.
    const double world = std::atan2(double(sunVector.x), double(sunVector.z));
    double h = (world - p.skyRotate) / (2 * sky::kPi);
    h -= std::floor(h);
    look.sunHeading = h;
    if (look.sunElevation <= 0.0) look.sun = false;
    return look;
}

TexWriter::Rgba SkyColour(int weather, double elevation, double heading, const SkyLook& look) {
    using namespace sky;
    const Palette p = PaletteOf(weather, look.dusk);
    if (elevation < 0) return Scale(kGround, weather == 0 ? 1.0 : weather == 1 ? 0.85 : 0.65);
    const double e = std::clamp(elevation, 0.0, 1.0);
    Rgba horizon = p.horizon;
    if (look.hazed) horizon = Mix(horizon, Rgba{look.haze[0], look.haze[1], look.haze[2], 255}, 0.6);
    Rgba c = Mix(horizon, p.zenith, std::sqrt(e));
    // The sun's glow round its disc, brighter low in a dusk.
    const double domeAngle = e * kPi / 2;
    const double away = look.sun ? SunDistance(look, domeAngle, heading) : 1e9;
    const Rgba glowColour = look.dusk ? Rgba{255, 196, 120, 255} : Rgba{255, 248, 226, 255};
    const double glowReach = look.dusk ? 26.0 : 16.0, glowStrength = weather == 0 ? 0.75 : 0.45;
    if (away < glowReach * 3) c = Mix(c, glowColour, glowStrength * std::exp(-away / glowReach * 2.2));
    // Clouds: noise round the dome, thinning towards the zenith; each kind
    // its own size of cloud (cells round the dome), cover and sharpness.
    static const struct {
        u32 cells;
        double cover, edge;
    } kKinds[kSkyKinds] = {{16, 0.0, 4}, {8, 0.08, 3}, {32, -0.05, 6}};
    const int kind = std::clamp(look.kind, 0, kSkyKinds - 1);
    const auto& k = kKinds[kind];
    const double n = TileNoise(heading, e * 0.25, k.cells, 4, 71 + u32(weather) + 13 * u32(kind));
    double cloud = std::clamp((n - (1 - p.cover - k.cover)) * k.edge, 0.0, 1.0) * (1 - e * 0.6);
    // Lit from above: the undersides darker.
    const Rgba underside = Scale(p.cloud, look.dusk ? 0.7 : 0.82);
    const Rgba tone = Mix(underside, p.cloud, std::clamp((n - (1 - p.cover - k.cover)) * 3, 0.0, 1.0));
    c = Mix(c, tone, cloud);
    // The disc itself, veiled where a cloud passes over it.
    constexpr double kDisc = 2.4;
    if (away < kDisc + 1.0) {
        const double disc = std::clamp(kDisc + 1.0 - away, 0.0, 1.0) * (1 - cloud * (weather == 0 ? 0.6 : 0.85));
        const Rgba core = look.dusk ? Rgba{255, 224, 170, 255} : Rgba{255, 254, 244, 255};
        c = Mix(c, core, disc);
    }
    return c;
}

std::array<f32, 3> SkyHorizon(int weather, bool dusk) {
    const sky::Palette p = sky::PaletteOf(weather, dusk);
    return {f32(p.horizon.r), f32(p.horizon.g), f32(p.horizon.b)};
}

TexWriter::TexDesc SkyTexture(int weather, const SkyLook& look) {
    return TexWriter::MakeDesc(1, 256, 64, TexWriter::FullChain(256, 64), [weather, look](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        return SkyColour(weather, 1 - Along(y, h), Along(x, w), look);
    }, 0x100);
}

MeshWriter::MeshDesc SkyDome(int weather, const SkyLook& look) {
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
            vx.coords[0][0] = f32(u);  // the picture once round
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
        vx.coords[0][0] = f32(double(a) / kAround);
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
    mesh.textures.push_back(SkyTexture(weather, look));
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

std::vector<u8> EncodeSkyColour(int weather, bool dusk) {
    std::vector<u8> out;
    for (f32 v : SkyHorizon(weather, dusk)) {
        u32 bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, 4);
        for (int k = 0; k < 4; ++k) out.push_back(u8(bits >> (8 * k)));
    }
    return out;
}

}  // namespace TrackRender
