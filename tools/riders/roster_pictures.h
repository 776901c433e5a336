// The frontend's pictures of the roster riders, from the roster's rows
// (career/roster_table.h): "frontend/KEY.tex", the rider's face (head and
// shoulders in the suit's colour before a backdrop of the team's colour),
// and "frontend/logo_KEY.tex", the rider's badge (the race number in block
// digits on a shield of the livery's colour). A8R8G8B8, one level each.
#pragma once

#include <string>

#include "tools/textures/tex_writer.h"

namespace RosterPictures {

constexpr i32 kFaceSize = 128;
constexpr i32 kLogoWidth = 128;
constexpr i32 kLogoHeight = 64;
constexpr const char* kFolder = "frontend/";

// Row 0..21 of the roster.
TexWriter::TexDesc Face(i32 row);
TexWriter::TexDesc Logo(i32 row);
// The two files of a row below the data folder.
std::string FacePath(i32 row);
std::string LogoPath(i32 row);

}  // namespace RosterPictures
