// The sample textures: procedural pictures (a checkerboard, a gradient with
// alpha, noise paper, digits) written as one file per source type, a
// paletted file, a cube map, an environment-map texture, wrap variants, a
// 1024x64 strip with a full mip chain, DXT files whose levels go below 4,
// and the three cheat pictures. The tests work out every texel from the same
// descriptions.
#pragma once

#include <string>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace SampleTextures {

// The procedural pictures; each is a function of the level's own size, so a
// level is the picture drawn small, not a filtered copy.
TexWriter::Rgba Checkerboard(i32 x, i32 y, i32 w, i32 h);
TexWriter::Rgba GradientAlpha(i32 x, i32 y, i32 w, i32 h);
TexWriter::Rgba NoisePaper(u32 seed, i32 x, i32 y);
// The digit `digit` drawn in a 3x5 font scaled to the picture, ink on paper.
TexWriter::Rgba Digit(u32 digit, i32 x, i32 y, i32 w, i32 h, TexWriter::Rgba ink, TexWriter::Rgba paper);

struct Sample {
    std::string path;  // below the data folder, such as "textures/sample/type_dxt1.tex"
    TexWriter::TexDesc recipe;
};

// Every sample texture.
std::vector<Sample> All();

// Writes them below dataFolder (which ends with "/"); false with *error set.
bool WriteAll(const std::string& dataFolder, std::string* error);

}  // namespace SampleTextures
