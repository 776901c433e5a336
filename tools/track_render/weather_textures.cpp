#include "tools/track_render/weather_textures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/track_render/pictures.h"

namespace TrackRender {

const char* const kWeatherWords[kWeathers] = {"sunny", "cloudy", "rainy"};

namespace weather_textures {

using TexWriter::MakeDesc;
using TexWriter::PixelFn;

constexpr u16 kWrap = 0x300;

// How the weather lights a picture: full sun, dull cloud, dark rain.
double Light(int weather) { return weather == 0 ? 1.0 : weather == 1 ? 0.85 : 0.68; }

TexWriter::TexDesc Tiled(u8 type, i32 size, PixelFn pixel, u16 flags = kWrap) {
    return MakeDesc(type, size, size, TexWriter::FullChain(size, size), std::move(pixel), flags);
}

// Trees and bushes, four kinds side by side (u), tops at v 0, feet at v 1:
// a conifer, a round broad-leaved tree, a poplar and a bush.
// Each channel times its gain, clamped.
Rgba Gain(Rgba c, const f32* gain) {
    auto g = [](u8 v, f32 k) { return u8(std::clamp(std::lround(v * double(k)), 0l, 255l)); };
    return Rgba{g(c.r, gain[0]), g(c.g, gain[1]), g(c.b, gain[2]), c.a};
}

Rgba FoliageTexel(double u, double v, double light) {
    const int kind = std::min(3, int(u * 4));
    const double x = u * 4 - kind;  // 0..1 across the kind's column
    const double dx = x - 0.5;
    bool leaf = false, trunk = false;
    switch (kind) {
        case 0:  // a cone of three tiers over a short trunk
            if (v > 0.86) {
                trunk = std::fabs(dx) < 0.05;
            } else {
                const double tier = std::fmod(v * 3.5, 1.0);
                leaf = std::fabs(dx) < (0.1 + v * 0.4) * (0.75 + tier * 0.25);
            }
            break;
        case 1: {  // a round crown over a trunk
            const double cy = 0.38, r = 0.36;
            leaf = dx * dx + (v - cy) * (v - cy) * 0.8 < r * r;
            trunk = !leaf && v > 0.5 && std::fabs(dx) < 0.06;
            break;
        }
        case 2: {  // a tall narrow poplar
            const double cy = 0.45;
            leaf = dx * dx * 9 + (v - cy) * (v - cy) * 1.4 < 0.2;
            trunk = !leaf && v > 0.8 && std::fabs(dx) < 0.04;
            break;
        }
        default: {  // a bush: a low lumpy dome
            const double cy = 0.62;
            leaf = v > 0.2 && dx * dx + (v - cy) * (v - cy) * 1.6 < 0.2;
            break;
        }
    }
    // Ragged edges: holes near the crown's rim.
    const double n = TileNoise(u, v, 32, 3, 61 + u32(kind));
    if (trunk) return Scale(Rgba{80, 60, 42, 255}, light * (0.8 + n * 0.4));
    if (!leaf || n < 0.18) return Rgba{0, 0, 0, 0};
    const Rgba dark = kind == 0 ? Rgba{22, 58, 34, 255} : Rgba{36, 78, 30, 255};
    const Rgba lit = kind == 0 ? Rgba{52, 102, 60, 255} : kind == 3 ? Rgba{92, 138, 52, 255} : Rgba{84, 140, 56, 255};
    // Lit from above and the left.
    return Scale(Mix(dark, lit, std::clamp(n * 0.8 + (0.5 - dx) * 0.3 - v * 0.2, 0.0, 1.0)), light);
}

// Four bands of buildings (v): garage doors, office windows, the control
// tower's glass and the start lights' panel; each band repeats along u.
Rgba BuildingTexel(double u, double v) {
    const int band = std::min(3, int(v * 4));
    const double y = v * 4 - band;  // 0 the band's top, 1 its foot
    const double n = TileNoise(u, v, 16, 2, 71);
    const Rgba wall = Mix(Rgba{200, 200, 196, 255}, Rgba{226, 226, 222, 255}, n);
    switch (band) {
        case 0: {  // roller doors of the garages under a fascia
            const double cell = std::fmod(u * 4, 1.0);
            if (y < 0.22 || cell < 0.08 || cell > 0.92) return wall;
            const bool slat = std::fmod(y * 24, 1.0) < 0.25;
            return slat ? Rgba{120, 124, 130, 255} : Rgba{165, 170, 176, 255};
        }
        case 1: {  // two floors of office windows
            const double cu = std::fmod(u * 8, 1.0), cv = std::fmod(y * 2, 1.0);
            if (cu < 0.2 || cv < 0.25 || cv > 0.85) return wall;
            return Mix(Rgba{40, 60, 90, 255}, Rgba{110, 140, 170, 255}, cv * 0.8 + n * 0.2);
        }
        case 2: {  // tinted glass between mullions
            const double cu = std::fmod(u * 8, 1.0);
            if (cu < 0.08 || y < 0.06 || y > 0.94) return Rgba{60, 62, 66, 255};
            return Mix(Rgba{30, 70, 80, 255}, Rgba{120, 170, 180, 255}, std::clamp(1 - y + n * 0.3 - 0.3, 0.0, 1.0));
        }
        default: {  // black panel with five pairs of red lights
            const double cu = std::fmod(u * 5, 1.0) - 0.5;
            const double r1 = cu * cu + (y - 0.33) * (y - 0.33), r2 = cu * cu + (y - 0.7) * (y - 0.7);
            if (r1 < 0.035 || r2 < 0.035) return Rgba{215, 30, 24, 255};
            return Rgba{18, 18, 20, 255};
        }
    }
}

// Four advertising boards (bands in v), each a coloured ground with a
// brand's blocky letters and a stripe, framed: from each band's edges the
// grey paint of the boards' backs (a sixteenth of the band, two rows of
// 32), then the frame's dark edge (two rows more).
Rgba BillboardTexel(double u, double v) {
    const int band = std::min(3, int(v * 4));
    const double y = v * 4 - band;
    static const Rgba kGround[4] = {{220, 40, 30, 255}, {250, 200, 20, 255}, {20, 70, 170, 255}, {30, 140, 60, 255}};
    static const Rgba kInk[4] = {{250, 250, 250, 255}, {30, 30, 30, 255}, {250, 250, 250, 255}, {250, 240, 80, 255}};
    if (y < 1.0 / 16 || y > 15.0 / 16) return Rgba{138, 140, 145, 255};
    if (y < 1.0 / 8 || y > 7.0 / 8 || u < 0.015 || u > 0.985) return Rgba{40, 40, 44, 255};
    // Letters: a row of blocks with holes, different for each board.
    const double lu = (u - 0.08) / 0.84;
    if (lu > 0 && lu < 1 && y > 0.22 && y < 0.64) {
        const int letter = int(lu * 7);
        const double fx = lu * 7 - letter, fy = (y - 0.22) / 0.42;
        const u32 bits = (u32(letter + 1) * 2654435761u) ^ (u32(band + 3) * 40503u);
        const int cx = std::min(2, int(fx / 0.8 * 3)), cy = std::min(4, int(fy * 5));
        const bool inLetter = fx < 0.8 && ((bits >> u32(cy * 3 + cx)) & 1u) != 0;
        if (inLetter && (cx != 1 || cy % 2 == 0 || band % 2 == 0)) return kInk[band];
    }
    if (y > 0.7 && y < 0.78) return kInk[band];
    return kGround[band];
}

}  // namespace weather_textures

double DetailValue(double u, double v) { return 128 + (TileNoise(u, v, 8, 3, 501) - 0.5) * 200; }

TexWriter::TexDesc DetailTexture() {
    using namespace weather_textures;
    return Tiled(1, 64, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const u8 g = u8(std::lround(std::clamp(DetailValue(Along(x, w), Along(y, h)), 0.0, 255.0)));
        return Rgba{g, g, g, 255};
    }, kWrap | kDetailFlag);
}

std::vector<TexWriter::TexDesc> WeatherTextures(int weather, const LandColours& land) {
    using namespace weather_textures;
    const double light = Light(weather);
    const bool wet = weather == 2;
    std::vector<TexWriter::TexDesc> list(kTrackTextureCount);
    list[kAsphalt] = Tiled(1, 128, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double u = Along(x, w), v = Along(y, h);
        // Soft patches under a fine grain of stones.
        const double n = TileNoise(u, v, 16, 3, 11) * 0.6 + TileNoise(u, v, 64, 1, 13) * 0.4;
        const u32 speck = (u32(x) * 73856093u) ^ (u32(y) * 19349663u);
        const double grain = double(speck % 97) / 96.0 - 0.5;
        Rgba c = Mix(Rgba{70, 70, 73, 255}, Rgba{108, 107, 105, 255}, std::clamp(n + grain * 0.45, 0.0, 1.0));
        if (wet) {
            // Darker, with pale puddle sheen where the noise is low.
            c = Scale(c, 0.6);
            const double puddle = TileNoise(u, v, 4, 2, 12);
            if (puddle < 0.35) c = Mix(c, Rgba{120, 130, 145, 255}, (0.35 - puddle) * 2);
        }
        return Scale(c, light);
    });
    list[kDetail] = DetailTexture();
    list[kKerb] = Tiled(1, 64, [=](u32, u32, i32 x, i32, i32 w, i32) {
        // Red and white blocks along u.
        const bool red = int(Along(x, w) * 4) % 2 == 0;
        return Scale(red ? Rgba{200, 30, 30, 255} : Rgba{235, 235, 235, 255}, light);
    });
    list[kGrass] = Tiled(1, 128, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double n = TileNoise(Along(x, w), Along(y, h), 16, 4, 21);
        const Rgba c = Gain(Mix(Rgba{46, 96, 34, 255}, Rgba{96, 150, 60, 255}, n), land.grass);
        return Scale(c, light * (wet ? 0.85 : 1.0));
    });
    list[kGravel] = Tiled(1, 64, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double n = TileNoise(Along(x, w), Along(y, h), 32, 2, 31);
        return Scale(Mix(Rgba{150, 130, 100, 255}, Rgba{210, 195, 165, 255}, n), light * (wet ? 0.8 : 1.0));
    });
    list[kConcrete] = Tiled(1, 64, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double n = TileNoise(Along(x, w), Along(y, h), 8, 2, 41);
        return Scale(Mix(Rgba{150, 150, 145, 255}, Rgba{185, 185, 178, 255}, n), light * (wet ? 0.8 : 1.0));
    });
    list[kBarrier] = Tiled(1, 64, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        // Stacked tyres: dark rings in rows, a white band at the top.
        const double u = Along(x, w), v = Along(y, h);
        if (v < 0.12) return Scale(Rgba{230, 230, 230, 255}, light);
        const double ring = std::fabs(std::sin(u * 3.14159265 * 8)) * std::fabs(std::sin(v * 3.14159265 * 4));
        return Scale(Mix(Rgba{20, 20, 22, 255}, Rgba{60, 60, 64, 255}, ring), light);
    });
    list[kCrowd] = MakeDesc(1, 128, 64, TexWriter::FullChain(128, 64), [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        // Rows of seats, each seat a spectator's shirt of its own colour.
        const double u = Along(x, w) * 32, v = Along(y, h) * 8;
        const i32 seat = i32(u), row = i32(v);
        const double fu = u - seat, fv = v - row;
        if (fv > 0.8) return Scale(Rgba{90, 90, 95, 255}, light);
        const u32 h2 = u32(seat) * 73856093u ^ u32(row) * 19349663u;
        // Shirts of a few team colours and plain ones, not a rainbow.
        static const Rgba kShirts[8] = {{200, 40, 36, 255},  {230, 230, 225, 255}, {40, 70, 160, 255},
                                        {235, 190, 40, 255}, {60, 60, 66, 255},    {150, 150, 155, 255},
                                        {40, 120, 60, 255},  {220, 110, 40, 255}};
        const Rgba shirt = Mix(kShirts[h2 % 8], Rgba{120, 120, 120, 255}, double((h2 >> 8) % 40) / 100.0);
        const bool head = fv < 0.3 && fu > 0.3 && fu < 0.7;
        return Scale(head ? Rgba{225, 180, 150, 255} : shirt, light);
    }, kWrap);
    list[kStand] = MakeDesc(1, 128, 64, TexWriter::FullChain(128, 64), [=](u32, u32, i32, i32 y, i32, i32 h) {
        // Four colours in bands (v), one a circuit's stand, each with two
        // rows of seats.
        static const Rgba kColours[4] = {{60, 90, 150, 255}, {170, 44, 40, 255}, {205, 175, 50, 255}, {60, 130, 80, 255}};
        const double v = Along(y, h) * 4;
        const int band = std::min(3, int(v));
        const double fv = v * 2 - std::floor(v * 2);
        return Scale(fv > 0.8 ? Rgba{90, 90, 95, 255} : kColours[band], light);
    }, kWrap);
    list[kFence] = Tiled(2, 64, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        // Diagonal wire mesh; open between the wires.
        const double u = Along(x, w) * 8, v = Along(y, h) * 8;
        const double a = std::fabs((u + v) - std::round(u + v)), b = std::fabs((u - v) - std::round(u - v));
        const bool wire = a < 0.08 || b < 0.08;
        return wire ? Scale(Rgba{170, 175, 180, 255}, light) : Rgba{0, 0, 0, 0};
    });
    list[kPaint] = Tiled(1, 64, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        // White paint; the right half the start line's black and white chequer.
        const double u = Along(x, w), v = Along(y, h);
        const double wear = TileNoise(u, v, 16, 2, 51);
        Rgba white = Mix(Rgba{205, 205, 200, 255}, Rgba{245, 245, 242, 255}, wear);
        if (u >= 0.5 && (int((u - 0.5) * 8) + int(v * 8)) % 2 == 1) white = Rgba{28, 28, 30, 255};
        return Scale(white, light * (wet ? 0.85 : 1.0));
    });
    list[kFoliage] = Tiled(2, 128, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const Rgba c = FoliageTexel(Along(x, w), Along(y, h), light * (wet ? 0.85 : 1.0));
        return c.a ? Gain(c, land.foliage) : c;
    });
    list[kBuilding] = Tiled(1, 128, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        return Scale(BuildingTexel(Along(x, w), Along(y, h)), light * (wet ? 0.9 : 1.0));
    });
    list[kBillboard] = Tiled(1, 128, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        return Scale(BillboardTexel(Along(x, w), Along(y, h)), light * (wet ? 0.9 : 1.0));
    });
    // A dusk's light over everything it falls on (the detail noise is grey
    // on purpose: it only modulates the asphalt).
    const bool tinted = land.light[0] != 1 || land.light[1] != 1 || land.light[2] != 1;
    for (size_t k = 0; tinted && k < list.size(); ++k) {
        if (k == kDetail || !list[k].pixel) continue;
        list[k].pixel = [own = list[k].pixel, gains = std::array<f32, 3>{land.light[0], land.light[1], land.light[2]}](
                            u32 level, u32 face, i32 x, i32 y, i32 w, i32 h) {
            const Rgba c = own(level, face, x, y, w, h);
            return c.a ? Gain(c, gains.data()) : c;
        };
    }
    return list;
}

std::vector<u8> EncodeTextureList(const std::vector<TexWriter::TexDesc>& textures) {
    std::vector<u8> out;
    const u32 n = u32(textures.size());
    for (int k = 0; k < 4; ++k) out.push_back(u8(n >> (8 * k)));
    for (const TexWriter::TexDesc& t : textures) {
        const std::vector<u8> bytes = TexWriter::Encode(t);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

}  // namespace TrackRender
