// The HUD's plain textures, drawn in code: the soft ellipse, the final
// lap's chequered flag, the start lights' halo and the countdown's digits
// ("overlays/countdown_01.tex" .. "countdown_10.tex", the last twice as
// wide for its two figures).
#pragma once

#include <string>
#include <vector>

#include "tools/textures/tex_writer.h"

namespace FontTool {

struct HudTexture {
    std::string path;  // below the data folder
    TexWriter::TexDesc texture;
};

std::vector<HudTexture> HudTextures();
// Writes every texture below dataFolder; false with *error set.
bool WriteHudTextures(const std::string& dataFolder, std::string* error);

}  // namespace FontTool
