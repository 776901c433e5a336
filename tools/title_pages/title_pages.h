// Our title pages and logo videos: the attract sequence's legal page (a
// United States and a European variant), the publisher's and developer's
// logos and the title with the game's name, drawn from code (shapes and
// DejaVu Sans Bold text through FreeType) and written as the four quarter
// textures the sequence loads ("pcdata/title/NAME.title1" .. "4": top left,
// top right, bottom left, bottom right); and the two logo videos and the
// title video, made of the same pictures by our movie encoder.
//
// A page is 512 texels tall: 512 across for the legal pages, 1024 for the
// others. The sequence shows it a texel to a unit of its 640 by 480 view,
// centred: the top and bottom sixteenth of a quarter are cut (everything
// worth seeing lies between 1/32 and 31/32 of the height), the legal page
// has black bands beside it and a wide page shows its middle 640 texels.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/textures/tex_writer.h"
#include "tools/video/movie_writer.h"

namespace TitlePages {

struct PageShape {
    const char* name;  // "legals_us", "legals_europe", "halvex", "pellar", "velkor"
    i32 width, height;  // texels
};
const std::vector<PageShape>& Pages();

struct Image {
    i32 width = 0, height = 0;
    std::vector<TexWriter::Rgba> pixels;  // rows from the top
};

// Draws the page; false with *error when the font cannot be read or the
// name is unknown.
bool Draw(const std::string& name, Image* out, std::string* error);
// Quarter q (0..3) of the page as a texture of type R5G6B5.
TexWriter::TexDesc Quarter(const Image& page, i32 q);
// Writes every page's quarters below the program folder root.
bool WritePages(const std::string& root, std::string* error);

// The videos made here, by their paths below the program folder.
std::vector<std::string> VideoFiles();
// The frames of a logo or the title video: the page growing out of the
// dark over the clip, 320 x 240, 75 frames.
bool Clip(const std::string& name, std::vector<Movie::Picture>* frames, std::string* error);
bool WriteVideos(const std::string& root, std::string* error);

}  // namespace TitlePages
