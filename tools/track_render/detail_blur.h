// The speed blur's set for a circuit: the road's detail noise smeared
// along each of 64 directions (bin i along the angle i x pi / 64; the
// blur is the same both ways, so half a turn covers them all), and the
// detail colour, the noise's mean grey.
#pragma once

#include <vector>

#include "core/types.h"
#include "tools/textures/tex_writer.h"

namespace TrackRender {

constexpr u32 kBlurBins = 64;
constexpr i32 kBlurEdge = 32;

// The variant of bin.
TexWriter::TexDesc DetailBlurTexture(u32 bin);
// ".detail_blur": the count, then the 64 variants.
std::vector<u8> EncodeDetailBlur();
// ".detail_color": three floats, red, green, blue 0..255.
std::vector<u8> EncodeDetailColour();

}  // namespace TrackRender
