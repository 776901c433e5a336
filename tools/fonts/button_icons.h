// The pictures of the buttons and signs drawn inside text and on the
// frontend: round buttons with their label ("frontend/pc_a_button.tex" and
// the ten others), the network signal and transmitter and the small
// padlock, as 64 x 64 ".tex" files drawn in code, the labels rasterised
// from the Latin face.
#pragma once

#include <string>
#include <vector>

#include "tools/fonts/font_atlas.h"

namespace FontTool {

struct IconPicture {
    std::string path;  // below the data folder
    std::vector<u8> rgba;  // 64 x 64, rows from the top
};

constexpr i32 kIconSize = 64;

// The 14 pictures; false with *error set when the face cannot be opened.
bool ButtonIcons(const Faces& faces, std::vector<IconPicture>* icons, std::string* error);
// Writes them below dataFolder.
bool WriteButtonIcons(const std::string& dataFolder, std::string* error);

}  // namespace FontTool
