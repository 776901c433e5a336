// The pictures of a generated circuit: the track map's ".map" (its bounds,
// an atlas that is the circuit's top view, and the track sections after
// them) and the start lights' "startlights.tex".
#pragma once

#include <vector>

#include "core/types.h"

namespace Circuit {

struct GeneratedCircuit;

// The map's page: the circuit's longer side takes this many pixels of the
// 640-wide page, and the atlas this many texels.
constexpr f32 kMapPagePixels = 160;
constexpr u32 kMapTexels = 128;
// The rider dot's size on the page.
constexpr f32 kMapDotPixels = 6;

std::vector<u8> MapFileOf(const GeneratedCircuit& circuit);

// A row of five dark lamps on black, 64 x 16 texels.
std::vector<u8> StartLightsTexture();

}  // namespace Circuit
