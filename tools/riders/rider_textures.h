// The riders' suit textures, one for each texture key of the rider roster
// ("riders/textures/KEY.tex"): the texture's strips (see body_mesh.h) give
// the suit's torso, arms and legs in the key's main colour with stripes of
// its second colour, the helmet with its visor, gloves, boots and the back
// hump. DXT1 with a full chain of levels.
#pragma once

#include <string>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace RiderTextures {

constexpr i32 kSize = 128;

// The roster's texture keys.
const std::vector<std::string>& Keys();
TexWriter::TexSpec Suit(u32 keyIndex);

}  // namespace RiderTextures
