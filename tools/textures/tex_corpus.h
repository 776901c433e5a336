// Seeds for the ".tex" reader's fuzz target: a settings byte, then small
// files of every source type, a palette, a cube map, an environment map,
// DXT levels below 4, and files with each header fault and cut short.
#pragma once

#include <string>

namespace TexWriter {

// Writes the seeds into folder (made when missing); false with *error set.
bool WriteCorpus(const std::string& folder, std::string* error);

}  // namespace TexWriter
