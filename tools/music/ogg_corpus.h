// The seed inputs of the Ogg reader's fuzz target (tests/fuzz/corpus/ogg_stream):
// short files that play, files the game refuses (another rate, three
// channels, a chained file whose second part changes format) and damaged
// streams (truncated, bytes flipped, headers broken, no audio, garbage).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/types.h"

namespace Music {

// (file name, bytes), in a fixed order; empty when the encoder failed.
std::vector<std::pair<std::string, std::vector<u8>>> OggCorpus();

}  // namespace Music
