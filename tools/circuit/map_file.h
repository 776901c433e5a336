// The pictures of a generated circuit: the track map's ".map" (its bounds,
// an atlas, and the track sections after them) and the start lights'
// "startlights.tex". The atlas's texture is the top-left corner of a
// 640-pixel-wide page, a texel a pixel: the centre line drawn as a light
// stroke with a dark rim, the circuit's longer side kMapPagePixels across
// from kMapMargin; zones 0 .. n-2 are the line cut at the track sections'
// ends (the box round each piece, in page pixels), the last zone the rider
// dot, drawn in the page's bottom-right corner.
#pragma once

#include <vector>

#include "core/types.h"

namespace Circuit {

struct GeneratedCircuit;

// The map's page: the circuit's longer side takes this many pixels of the
// 640-wide page, from this margin; the atlas holds kMapTexels square.
constexpr f32 kMapPagePixels = 160;
constexpr f32 kMapMargin = 8;
constexpr u32 kMapTexels = 256;
// The rider dot's size on the page.
constexpr f32 kMapDotPixels = 10;

std::vector<u8> MapFileOf(const GeneratedCircuit& circuit);

// A row of five dark lamps on black, 64 x 16 texels.
std::vector<u8> StartLightsTexture();

}  // namespace Circuit
