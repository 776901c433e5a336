// velkor_fonts DATA_FOLDER TEXT_FILE...: writes the game's font and its
// small twin ("fonts/eurostile_bold_26pt" and "fonts/small_eurostile_bold_26pt",
// ".font" and ".zones") below DATA_FOLDER, covering every code of the text
// sources given.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/fonts/button_icons.h"
#include "tools/fonts/font_atlas.h"
#include "tools/fonts/hud_textures.h"
#include "tools/fonts/zoned_pages.h"
#include "tools/fonts/font_corpus.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velkor_fonts DATA_FOLDER [TEXT_FILE...] | --corpus FOLDER\n");
        return 2;
    }
    std::string error;
    if (std::string(argv[1]) == "--corpus" && argc == 3) {
        if (FontTool::WriteCorpus(argv[2], &error)) return 0;
        std::fprintf(stderr, "velkor_fonts: %s\n", error.c_str());
        return 1;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    std::vector<std::string> texts(argv + 2, argv + argc);
    if (!FontTool::WriteGameFonts(folder, texts, &error) || !FontTool::WriteButtonIcons(folder, &error) ||
        !FontTool::WriteHudPages(folder, &error) || !FontTool::WriteHudTextures(folder, &error)) {
        std::fprintf(stderr, "velkor_fonts: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
