// Y'CbCr pictures (video-range BT.601) to 5:6:5 texture rows, as the movie
// player copies each decoded frame.
#pragma once

#include <cstdint>

namespace Plat {

// One plane of a picture: rows stride bytes apart.
struct YuvPlane {
    const std::uint8_t* data;
    std::int32_t stride;
};

// Converts width x height pixels from (x, y) of the luma plane, the chroma
// planes subsampled horizontally by xShift and vertically by yShift bits
// (0 or 1 each), into
// little-endian 5:6:5 words, rows pitch bytes apart. 4:2:0 (both shifts 1)
// takes a vectorised path that gives the same words as the plain one: SSE2,
// or AVX2 or AVX-512BW where the processor has them.
void YuvToRgb565(const YuvPlane& luma, const YuvPlane& cb, const YuvPlane& cr, std::uint32_t x, std::uint32_t y,
                 std::uint32_t width, std::uint32_t height, int xShift, int yShift, std::uint8_t* destination,
                 std::uint32_t pitch);

// The plain per-pixel conversion of one pixel, the rule every path follows:
// floor(298 (Y' - 16) / 4) plus each channel's chroma term in quarter steps
// (floor(409 Cr' / 4); -25 Cb' - 52 Cr'; 129 Cb'), rounded to a sixty-fourth
// and clamped, with Cb' and Cr' the chroma less 128.
std::uint16_t YuvPixelTo565(int luma, int cb, int cr);

// The widest 4:2:0 path this processor takes: "AVX-512BW", "AVX2", "SSE2" or
// "plain".
const char* YuvToRgb565Path();

}  // namespace Plat
