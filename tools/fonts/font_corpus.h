// Seeds of the font fuzz target: small fonts of our tool (a few codes on a
// 64 or 128 atlas, with and without the half level) and damaged copies
// (cut short, zone counts too large, range tables empty or unsorted), each
// as one input: the ".font" bytes' length (u32), the ".font" bytes, then
// the ".zones" bytes.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace FontTool {

std::vector<std::pair<std::string, std::vector<u8>>> CorpusSeeds(std::string* error);
// Writes the seeds into folder; false with *error set.
bool WriteCorpus(const std::string& folder, std::string* error);

}  // namespace FontTool
