// The race effects' pictures, below the data folder's "misc/": the sun's
// glow and streaks, the lens droplet and its bump map, the tread pages of
// the skid marks (grass and track) and the water trails, the particle
// blobs of each kind and the toon look's blob, and the gradients of the
// wet-road reflection. Each is one texture in the game's texture format.
#pragma once

#include <string>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace TrackRender {

struct EffectTexture {
    std::string path;  // below the data folder
    TexWriter::TexDesc texture;
};

std::vector<EffectTexture> EffectTextures();

// Writes them below dataFolder; false with why.
bool WriteEffectTextures(const std::string& dataFolder, std::string* why);

}  // namespace TrackRender
