#include "tools/circuit/map_file.h"

#include <cmath>

#include "tools/circuit/circuit_generator.h"
#include "tools/circuit/top_view.h"
#include "tools/circuit/track_records.h"
#include "tools/textures/tex_writer.h"

namespace Circuit {

std::vector<u8> MapFileOf(const GeneratedCircuit& c) {
    const TopViewFrame frame = FrameOf(c);
    const double extent = frame.Extent();
    const Picture picture = TopView(c, kMapTexels);
    MapHead head;
    // A world point's map position is ((x + offset x) * scale / 640, ...):
    // the frame's corner at 0 and its longer side kMapPagePixels across.
    head.offsetX = f32(-frame.minX);
    head.offsetY = f32(-frame.minZ);
    head.scale = f32(kMapPagePixels / extent);
    const i32 w = i32(picture.width), h = i32(picture.height);
    head.texture = TexWriter::Encode(TexWriter::MakeSpec(10, w, h, 1, [&](u32, u32, i32 x, i32 y, i32, i32) {
        const u8* p = &picture.rgba[(size_t(y) * picture.width + size_t(x)) * 4];
        return TexWriter::Rgba{p[0], p[1], p[2], p[3]};
    }));
    // One segment: the whole view; then the rider dot.
    MapZoneRect view;
    view.uMax = f32(kMapPagePixels * (frame.maxX - frame.minX) / extent);
    view.vMax = f32(kMapPagePixels * (frame.maxZ - frame.minZ) / extent);
    MapZoneRect dot;
    dot.uMax = kMapDotPixels;
    dot.vMax = kMapDotPixels;
    head.zones = {view, dot};
    return TrackRecords::EncodeMap(head, c.places.sections);
}

std::vector<u8> StartLightsTexture() {
    constexpr i32 kW = 64, kH = 16;
    return TexWriter::Encode(TexWriter::MakeSpec(10, kW, kH, 1, [](u32, u32, i32 x, i32 y, i32, i32) {
        // Lamp k's centre at (6 + 13k, 8), radius 5.
        const i32 k = (x - 0) / 13;
        const double dx = x + 0.5 - (6.5 + 13 * k), dy = y + 0.5 - kH / 2.0;
        const bool lamp = k < 5 && dx * dx + dy * dy <= 25;
        return lamp ? TexWriter::Rgba{90, 10, 10, 255} : TexWriter::Rgba{0, 0, 0, 255};
    }));
}

}  // namespace Circuit
