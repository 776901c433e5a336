// The HUD's warning signs: "overlays/arrows.tpage" (a 256-texel page) and
// "overlays/arrows_small.tpage" (the same at 128, for three or four views),
// six zones in a row of three: 0 hairpin, 1 slipstream, 2 sharp turn; then
// 3 medium turn, 4 gentle turn, 5 wrong way. Turns bend to the left (the
// track's positive side); the overlay mirrors them for right-handers. White on clear: the overlay tints.
// Also the qualifying helmet, "overlays/overlay_alpha_helmet.tex".
#pragma once

#include "tools/fonts/zoned_pages.h"

namespace FontTool {

std::vector<ZonedPage> ArrowPages();
TexWriter::TexDesc HelmetTexture();

}  // namespace FontTool
