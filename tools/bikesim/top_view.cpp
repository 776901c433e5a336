/*
 * Paints a circuit and a ridden path into an RGBA buffer and writes it as a PNG. DrawTopView fits
 * a Frame round the centre line, fills the background, then stamps discs for the road and for the
 * path on top. WriteTopView passes the result on to the PNG writer.
 */
#include "tools/bikesim/top_view.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/png_writer.h"
#include "tools/track_collision/circuit.h"

namespace BikeSim {

namespace top_view {

constexpr f32 kMargin = 30.0f;  // metres round the road

// Maps world x to pixels rightwards and z downwards, with one scale for both so shapes are not
// stretched.
struct Frame {
    f32 minX = 0, minZ = 0, scale = 1;
    u32 width = kTopViewWidth, height = 1;
    f32 PixelX(f32 x) const { return (x - minX) * scale; }
    f32 PixelY(f32 z) const { return (z - minZ) * scale; }
};

void Disc(std::vector<u8>& rgba, const Frame& f, f32 cx, f32 cy, f32 radius, const u8 colour[3]) {
    // The disc's box is cut to the picture, so a disc partly or wholly outside writes nothing out
    // of bounds.
    const i32 x0 = std::max(0, i32(std::floor(cx - radius))), x1 = std::min(i32(f.width) - 1, i32(std::ceil(cx + radius)));
    const i32 y0 = std::max(0, i32(std::floor(cy - radius))), y1 = std::min(i32(f.height) - 1, i32(std::ceil(cy + radius)));
    for (i32 y = y0; y <= y1; ++y) {
        for (i32 x = x0; x <= x1; ++x) {
            const f32 dx = f32(x) + 0.5f - cx, dy = f32(y) + 0.5f - cy;
            if (dx * dx + dy * dy > radius * radius) continue;
            u8* p = &rgba[(size_t(y) * f.width + size_t(x)) * 4];
            p[0] = colour[0];
            p[1] = colour[1];
            p[2] = colour[2];
            p[3] = 255;
        }
    }
}

}  // namespace top_view

std::vector<u8> DrawTopView(const BikeScene::Circuit& circuit, const std::vector<PathPoint>& path, u32* height) {
    top_view::Frame f;
    f32 maxX = -1e30f, maxZ = -1e30f;
    f.minX = f.minZ = 1e30f;
    for (const TrackGen::CentreSample& s : circuit.line) {
        f.minX = std::min(f.minX, s.position.x);
        f.minZ = std::min(f.minZ, s.position.z);
        maxX = std::max(maxX, s.position.x);
        maxZ = std::max(maxZ, s.position.z);
    }
    // Without samples the bounds would stay at 1e30; zeros leave a 60 m square made of margins
    // alone.
    if (circuit.line.empty()) f.minX = f.minZ = maxX = maxZ = 0.0f;
    f.minX -= top_view::kMargin;
    f.minZ -= top_view::kMargin;
    maxX += top_view::kMargin;
    maxZ += top_view::kMargin;
    // The margins keep the divisor at 60 m or more. A box 1000 m wide gives 1.024 pixels a metre.
    f.scale = f32(f.width) / (maxX - f.minX);
    f.height = std::max(1u, u32(std::ceil((maxZ - f.minZ) * f.scale)));
    std::vector<u8> rgba(size_t(f.width) * f.height * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 40;
        rgba[i + 1] = 90;
        rgba[i + 2] = 40;
        rgba[i + 3] = 255;
    }
    static const u8 kRoad[3] = {110, 110, 110};
    for (const TrackGen::CentreSample& s : circuit.line) {
        // Overlapping discs, one per sample and as wide as the road, merge into a band.
        top_view::Disc(rgba, f, f.PixelX(s.position.x), f.PixelY(s.position.z), TrackGen::kRoadHalfWidth * f.scale, kRoad);
    }
    // Starting from 1 avoids dividing by zero when the bike never moved.
    f32 fastest = 1.0f;
    for (const PathPoint& p : path) fastest = std::max(fastest, p.mph);
    for (const PathPoint& p : path) {
        const f32 t = p.mph / fastest;
        const u8 colour[3] = {u8(p.crashed ? 255 : 255.0f * t), u8(p.crashed ? 255 : 60),
                              u8(p.crashed ? 255 : 255.0f * (1.0f - t))};
        // The radius is in pixels, so the path stays visible at any scale; later points cover
        // earlier ones.
        top_view::Disc(rgba, f, f.PixelX(p.position.x), f.PixelY(p.position.z), 1.6f, colour);
    }
    *height = f.height;
    return rgba;
}

bool WriteTopView(const std::string& file, const BikeScene::Circuit& circuit, const std::vector<PathPoint>& path) {
    u32 height = 0;
    const std::vector<u8> rgba = DrawTopView(circuit, path, &height);
    return Gfx::WritePng(file, kTopViewWidth, height, rgba);
}

}  // namespace BikeSim
