#include "tools/track_render/weather_textures.h"

#include <algorithm>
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

}  // namespace weather_textures

double DetailValue(double u, double v) { return 128 + (TileNoise(u, v, 8, 3, 501) - 0.5) * 200; }

TexWriter::TexDesc DetailTexture() {
    using namespace weather_textures;
    return Tiled(1, 64, [](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const u8 g = u8(std::lround(std::clamp(DetailValue(Along(x, w), Along(y, h)), 0.0, 255.0)));
        return Rgba{g, g, g, 255};
    }, kWrap | kDetailFlag);
}

std::vector<TexWriter::TexDesc> WeatherTextures(int weather) {
    using namespace weather_textures;
    const double light = Light(weather);
    const bool wet = weather == 2;
    std::vector<TexWriter::TexDesc> list(kTrackTextureCount);
    list[kAsphalt] = Tiled(1, 128, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        const double u = Along(x, w), v = Along(y, h);
        const double n = TileNoise(u, v, 16, 3, 11);
        Rgba c = Mix(Rgba{70, 70, 74, 255}, Rgba{112, 110, 108, 255}, n);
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
        const Rgba c = Mix(Rgba{46, 96, 34, 255}, Rgba{96, 150, 60, 255}, n);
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
        const Rgba shirt{u8(60 + h2 % 190), u8(60 + (h2 >> 8) % 190), u8(60 + (h2 >> 16) % 190), 255};
        const bool head = fv < 0.3 && fu > 0.3 && fu < 0.7;
        return Scale(head ? Rgba{225, 180, 150, 255} : shirt, light);
    }, kWrap);
    list[kStand] = MakeDesc(1, 128, 64, TexWriter::FullChain(128, 64), [=](u32, u32, i32, i32 y, i32, i32 h) {
        const double fv = Along(y, h) * 8 - std::floor(Along(y, h) * 8);
        return Scale(fv > 0.8 ? Rgba{90, 90, 95, 255} : Rgba{60, 90, 150, 255}, light);
    }, kWrap);
    list[kFence] = Tiled(2, 64, [=](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        // Diagonal wire mesh; open between the wires.
        const double u = Along(x, w) * 8, v = Along(y, h) * 8;
        const double a = std::fabs((u + v) - std::round(u + v)), b = std::fabs((u - v) - std::round(u - v));
        const bool wire = a < 0.08 || b < 0.08;
        return wire ? Scale(Rgba{170, 175, 180, 255}, light) : Rgba{0, 0, 0, 0};
    });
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
