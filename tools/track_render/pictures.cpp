/*
 * Makes noise by hashing the corners of a grid to fixed values and blending between them, with no
 * stored state, so the same place and seed give the same result on every run.
 */
#include "tools/track_render/pictures.h"

#include <algorithm>
#include <cmath>

namespace TrackRender {

namespace pictures {

double Lattice(i64 x, i64 y, u32 seed) {
    u32 h = u32(x) * 0x8DA6B343u ^ u32(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

double Octave(double u, double v, u32 cells, u32 seed) {
    const double x = u * cells, y = v * cells;
    const double fx = std::floor(x), fy = std::floor(y);
    const i64 x0 = i64(fx), y0 = i64(fy);
    auto at = [&](i64 i, i64 j) {
        const i64 m = i64(cells);
        // The second modulo brings negatives into range: with 4 cells, corner -1 becomes 3 and
        // corner 4 becomes 0, so opposite edges share their values. cells must not be 0.
        return Lattice(((i % m) + m) % m, ((j % m) + m) % m, seed);
    };
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

u8 Clamp(double v) { return u8(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace pictures

double TileNoise(double u, double v, u32 cells, u32 octaves, u32 seed) {
    double sum = 0, weight = 1, total = 0;
    for (u32 o = 0; o < octaves; ++o) {
        sum += pictures::Octave(u, v, cells << o, seed + o * 7919) * weight;
        total += weight;
        weight *= 0.5;
    }
    // Dividing by the weights' sum keeps the result in 0..1: three octaves weigh 1 + 0.5 + 0.25 =
    // 1.75. No octaves give 0.
    return total > 0 ? sum / total : 0;
}

Rgba Mix(Rgba a, Rgba b, double t) {
    using pictures::Clamp;
    return Rgba{Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t),
                Clamp(a.a + (b.a - a.a) * t)};
}

Rgba Scale(Rgba c, double k) {
    using pictures::Clamp;
    return Rgba{Clamp(c.r * k), Clamp(c.g * k), Clamp(c.b * k), c.a};
}

}  // namespace TrackRender
