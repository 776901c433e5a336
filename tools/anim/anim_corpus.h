// Seeds of the skeleton and clip fuzz targets: our test figure's files and
// copies damaged in count, size, parent, partner and stream.
//
// Skeleton seeds are ".skeleton" files. Clip seeds start with a kind byte
// (bit 0: 0 plain, 1 packed) followed by the file, read for the test
// figure's skeleton.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/types.h"

namespace AnimCorpus {

std::map<std::string, std::vector<u8>> SkeletonSeeds();
std::map<std::string, std::vector<u8>> ClipSeeds();

}  // namespace AnimCorpus
