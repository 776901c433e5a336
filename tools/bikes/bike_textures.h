// The textures every bike shares, drawn in code and written as DXT through
// our encoder: the base atlas (512 x 512, DXT1, its regions those of
// bike_model.h) dry and wet, the damage scratches dry and wet (256 x 256,
// DXT5: grey 128 leaves the paint as it is under the doubling layer, the
// scratches lighten and darken it), and the windscreen's tinted gradient
// (128 x 128, DXT5, clearer at the bottom).
#pragma once

#include <string>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace BikeTextures {

struct File {
    std::string name;  // below "bikes_2002/"
    TexWriter::TexDesc recipe;
};

std::vector<File> All();

// A texel of the base atlas at (u, v) in 0..1; (x, y) seed its grain (texel
// coordinates of the 512 x 512 atlas).
TexWriter::Rgba AtlasTexel(f32 u, f32 v, u32 x, u32 y, bool wet);

}  // namespace BikeTextures
