#include "tools/circuit/map_file.h"

#include <algorithm>
#include <cmath>

#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/top_view.h"
#include "tools/circuit/track_records.h"
#include "tools/textures/tex_writer.h"

namespace Circuit {

namespace map_file {

struct PagePoint {
    f32 x = 0, y = 0;
};

f32 SegmentDistance(f32 px, f32 py, const PagePoint& a, const PagePoint& b) {
    const f32 dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const f32 t = len2 > 0.0f ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

// The stroke's light core and dark rim radii, in page pixels.
constexpr f32 kCore = 1.6f, kRim = 3.0f;

}  // namespace map_file

std::vector<u8> MapFileOf(const GeneratedCircuit& c) {
    using namespace map_file;
    const TopViewFrame frame = FrameOf(c);
    const double extent = frame.Extent();
    const double pixels = kMapPagePixels / extent;
    MapHead head;
    // A world point's page pixel is (x + offset x) * scale. Seen from above
    // with x to the right, z runs up the page: a negative scale turns the
    // circuit half round so that the page's y runs down (the frame's far
    // corner at the margin, its longer side kMapPagePixels across).
    head.scale = f32(-pixels);
    head.offsetX = f32(-frame.maxX - kMapMargin / pixels);
    head.offsetY = f32(-frame.maxZ - kMapMargin / pixels);
    const std::vector<SplineSample>& samples = c.spline.samples;
    const size_t n = samples.size();
    std::vector<PagePoint> line(n);
    for (size_t i = 0; i < n; ++i) {
        line[i] = {(samples[i].centre.x + head.offsetX) * head.scale, (samples[i].centre.z + head.offsetY) * head.scale};
    }
    // The pieces of the line: one a track section (the whole loop when there
    // are none), each from its first point to the next section's first.
    struct Piece {
        size_t first = 0, count = 0;
    };
    std::vector<Piece> pieces;
    const std::vector<TrackSection>& sections = c.places.sections;
    for (size_t k = 0; k < sections.size() && n > 0; ++k) {
        const size_t a = sections[k].first % n, b = (sections[k].last % n + 1) % n;
        pieces.push_back({a, (b + n - a) % n + 1});
    }
    if (pieces.empty() && n > 0) pieces.push_back({0, n + 1});
    std::vector<f32> core(size_t(kMapTexels) * kMapTexels, 0.0f), rim(core.size(), 0.0f);
    for (const Piece& piece : pieces) {
        MapZoneRect zone;
        zone.uMin = zone.vMin = 1e9f;
        zone.uMax = zone.vMax = -1e9f;
        for (size_t j = 0; j + 1 < piece.count; ++j) {
            const PagePoint& a = line[(piece.first + j) % n];
            const PagePoint& b = line[(piece.first + j + 1) % n];
            zone.uMin = std::min({zone.uMin, a.x - kRim, b.x - kRim});
            zone.uMax = std::max({zone.uMax, a.x + kRim, b.x + kRim});
            zone.vMin = std::min({zone.vMin, a.y - kRim, b.y - kRim});
            zone.vMax = std::max({zone.vMax, a.y + kRim, b.y + kRim});
            const i32 x0 = std::max(0, i32(std::floor(std::min(a.x, b.x) - kRim - 1)));
            const i32 x1 = std::min(i32(kMapTexels) - 1, i32(std::ceil(std::max(a.x, b.x) + kRim + 1)));
            const i32 y0 = std::max(0, i32(std::floor(std::min(a.y, b.y) - kRim - 1)));
            const i32 y1 = std::min(i32(kMapTexels) - 1, i32(std::ceil(std::max(a.y, b.y) + kRim + 1)));
            for (i32 y = y0; y <= y1; ++y) {
                for (i32 x = x0; x <= x1; ++x) {
                    const f32 d = SegmentDistance(f32(x) + 0.5f, f32(y) + 0.5f, a, b);
                    f32& c0 = core[size_t(y) * kMapTexels + size_t(x)];
                    f32& r0 = rim[size_t(y) * kMapTexels + size_t(x)];
                    c0 = std::max(c0, std::clamp(kCore - d + 0.5f, 0.0f, 1.0f));
                    r0 = std::max(r0, std::clamp(kRim - d + 0.5f, 0.0f, 1.0f));
                }
            }
        }
        zone.uMin = std::floor(std::max(zone.uMin, 0.0f));
        zone.vMin = std::floor(std::max(zone.vMin, 0.0f));
        zone.uMax = std::ceil(std::min(zone.uMax, f32(kMapTexels)));
        zone.vMax = std::ceil(std::min(zone.vMax, f32(kMapTexels)));
        head.zones.push_back(zone);
    }
    // The rider dot in the page's bottom-right corner.
    const f32 dot0 = f32(kMapTexels) - kMapDotPixels - 2, dot1 = dot0 + kMapDotPixels;
    const f32 centre = (dot0 + dot1) * 0.5f, radius = kMapDotPixels * 0.5f - 0.5f;
    head.texture = TexWriter::Encode(TexWriter::MakeDesc(10, i32(kMapTexels), i32(kMapTexels), 1,
                                                         [&](u32, u32, i32 x, i32 y, i32 w, i32) {
        // The mip levels take the nearest texel of the full page.
        const i32 s = i32(kMapTexels) / std::max(1, w);
        const size_t at = size_t(y * s) * kMapTexels + size_t(x * s);
        const f32 dot = std::clamp(radius - std::hypot(f32(x * s) + 0.5f - centre, f32(y * s) + 0.5f - centre) + 0.5f,
                                   0.0f, 1.0f);
        if (dot > 0.0f) return TexWriter::Rgba{255, 255, 255, u8(std::lround(255.0f * dot))};
        const u8 g = u8(std::lround(255.0f * core[at]));
        return TexWriter::Rgba{g, g, g, u8(std::lround(255.0f * std::max(core[at], rim[at] * 0.85f)))};
    }));
    MapZoneRect dotZone;
    dotZone.uMin = dotZone.vMin = dot0;
    dotZone.uMax = dotZone.vMax = dot1;
    head.zones.push_back(dotZone);
    return TrackRecords::EncodeMap(head, c.places.sections);
}

std::vector<u8> StartLightsTexture() {
    constexpr i32 kW = 64, kH = 16;
    return TexWriter::Encode(TexWriter::MakeDesc(10, kW, kH, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
        // Lamp k's centre at (6 + 13k, 8), radius 5.
        const i32 k = (x - 0) / 13;
        const double dx = x + 0.5 - (6.5 + 13 * k), dy = y + 0.5 - kH / 2.0;
        const bool lamp = k < 5 && dx * dx + dy * dy <= 25;
        return lamp ? TexWriter::Rgba{90, 10, 10, 255} : TexWriter::Rgba{0, 0, 0, 255};
    }));
}

}  // namespace Circuit
