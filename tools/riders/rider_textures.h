// The riders' suit textures, one for each texture key of the rider roster
// ("riders/textures/KEY.tex"): the texture's strips (see body_mesh.h) give
// the team leathers in the rider's livery colour from the roster (the one
// the roster's portraits show) with white panels (black on a light livery)
// (side panels, contrasting shoulders, stripes down the arms and legs,
// knee and elbow sliders, seams), the helmet's design with a dark visor
// and its highlight, gloves with a knuckle plate, boots with shin plates
// and ankle sliders, and the back hump. DXT1 with a full chain of levels.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace RiderTextures {

constexpr i32 kSize = 128;

// The roster's texture keys.
const std::vector<std::string>& Keys();
TexWriter::TexDesc Suit(u32 keyIndex);
// Whether a limb's texel (round: 0..1 round the tube, v: 0..1 along it)
// lies on the second colour in pattern 0..3: a stripe along the limb, bands
// across it, two thin stripes, or the lower part.
inline bool SecondColour(u32 pattern, f32 round, f32 v) {
    return pattern == 0   ? std::fabs(round - 0.5f) < 0.12f
           : pattern == 1 ? std::fmod(v * 4.0f, 1.0f) < 0.25f
           : pattern == 2 ? std::fabs(round - 0.25f) < 0.08f || std::fabs(round - 0.75f) < 0.08f
                          : v > 0.6f;
}

}  // namespace RiderTextures
