// Zoned-texture pages (".tpage") drawn in code: a picture with its zones,
// written in the same layout as the font. So far the dial speedometer's
// page, "overlays/speedo.tpage": zone 0 the dial, zone 1 the needle (its
// pivot at the bottom centre), zone 2 a shift light.
#pragma once

#include <string>
#include <vector>

#include "tools/fonts/font_atlas.h"

namespace FontTool {

struct ZonedPage {
    std::string path;  // below the data folder
    TexWriter::TexDesc texture;
    std::vector<Zone> zones;
};

std::vector<ZonedPage> HudPages();
// Writes every page below dataFolder; false with *error set.
bool WriteHudPages(const std::string& dataFolder, std::string* error);

}  // namespace FontTool
