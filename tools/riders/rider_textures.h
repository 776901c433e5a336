// The riders' suit textures, one for each texture key of the rider roster
// ("riders/textures/KEY.tex"): the texture's strips (see body_mesh.h) give
// the team leathers in the rider's livery colour from the roster (the one
// the roster's portraits show) with white panels (black on a light livery)
// (side panels, contrasting shoulders, stripes down the arms and legs,
// knee and elbow sliders, seams), the helmet's design with a dark visor
// and its highlight, gloves with a knuckle plate, boots with shin plates
// and ankle sliders, and the back hump with the rider's race number (from
// the roster) on its back and on both its sides. Four times as wide as
// tall: the strips run round the tubes, and the number needs the texels
// round the hump. DXT1 with a full chain of levels.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace RiderTextures {

constexpr i32 kSize = 128;  // the height, and the width the stripes are drawn for
constexpr i32 kWidth = 4 * kSize;

// The roster's texture keys.
const std::vector<std::string>& Keys();
TexWriter::TexDesc Suit(u32 keyIndex);
// The same suit carrying another race number.
TexWriter::TexDesc Suit(u32 keyIndex, i32 number);
// Whether a limb's texel (round: 0..1 round the tube, v: 0..1 along it)
// lies on the second colour in pattern 0..3: a stripe along the limb, bands
// across it, two thin stripes, or the lower part.
// Whether the hump's texel (round and v as below) lies on a digit of the
// race number (0..99): on the back, round the middle of the hump's far
// side, and on both sides; the digits upright with the head above them.
bool OnRaceNumber(i32 number, f32 round, f32 v);
inline bool SecondColour(u32 pattern, f32 round, f32 v) {
    return pattern == 0   ? std::fabs(round - 0.5f) < 0.12f
           : pattern == 1 ? std::fmod(v * 4.0f, 1.0f) < 0.25f
           : pattern == 2 ? std::fabs(round - 0.25f) < 0.08f || std::fabs(round - 0.75f) < 0.08f
                          : v > 0.6f;
}

}  // namespace RiderTextures
