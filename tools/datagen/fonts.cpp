// The game's fonts, rasterised by our font tool from the Debian fonts into
// "pcdata/fonts/", covering every code of the six text sources, and the
// button pictures drawn inside text ("pcdata/frontend/") and the HUD's
// zoned pages and plain textures ("pcdata/overlays/").
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/generator.h"
#include "tools/fonts/button_icons.h"
#include "tools/fonts/font_atlas.h"
#include "tools/fonts/hud_textures.h"
#include "tools/fonts/zoned_pages.h"

namespace {

bool WriteGameFontFiles(const std::string& root) {
    std::vector<std::string> texts;
    for (const char* language : {"English", "French", "German", "Italian", "Spanish", "Japanese"}) {
        texts.push_back(std::string(VELKOR_TEXT_SOURCE_DIR) + "/" + language + ".txt");
    }
    std::string error;
    if (!FontTool::WriteGameFonts(root + "pcdata/", texts, &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    if (!FontTool::WriteButtonIcons(root + "pcdata/", &error) || !FontTool::WriteHudPages(root + "pcdata/", &error) ||
        !FontTool::WriteHudTextures(root + "pcdata/", &error)) {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return false;
    }
    return true;
}

DataGen::Generator g_gameFonts("fonts", WriteGameFontFiles);

}  // namespace
