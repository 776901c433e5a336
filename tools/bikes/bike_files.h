// Everything the race loads for its bikes beside the parameter files,
// written below a "bikes_2002/" folder: per model "bikes/<model>.mesh",
// ".bounds" and ".pivots"; the shared textures; "cockpit/cockpit.mesh",
// ".pivots", ".revpoints" and ".speedopoints"; "shadow/shadow.stencil",
// "shadow.planar" and "shadow_distant.planar".
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace BikeFiles {

struct FileBytes {
    std::string name;  // below "bikes_2002/"
    std::vector<u8> bytes;
};

// Every file, in a fixed order; the same bytes on every run.
std::vector<FileBytes> Make();

// Writes every file below folder (which ends with "/"); false with why.
bool WriteAll(const std::string& folder, std::string* why);

}  // namespace BikeFiles
