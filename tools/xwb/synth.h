// Turning a sample's recipe into 16-bit PCM: the layers added, shaped by the
// envelope and the tremolo, limited to full scale. The same recipe always
// gives the same bytes: noise comes from a generator seeded by the sample's
// name.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/xwb/recipe.h"

namespace Xwb {

// Frames of the sample (interleaved when stereo). wav layers are read from
// paths relative to folder. False with error set when a file cannot be read.
bool Synthesise(const SampleRecipe& sample, const std::string& folder, std::vector<i16>* pcm, std::string* error);

}  // namespace Xwb
