// Writing ".xwb" wave banks (the layout is in sound/wave_bank_format.h).
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/xwb/recipe.h"

namespace Xwb {

struct BankSample {
    u32 rate = 22050;
    bool stereo = false;
    std::vector<i16> pcm;  // interleaved when stereo
};

// The bank's bytes: header, entries in order, then the samples' data one
// after the other. False with error set when the bank would not load: more
// samples than sample numbers, an empty sample, too much wave data.
bool BuildBank(const std::string& name, const std::vector<BankSample>& samples, std::vector<u8>* out,
               std::string* error);

// Synthesises every sample of the recipe and builds the bank; wav layers are
// read relative to folder.
bool MakeBank(const BankRecipe& recipe, const std::string& folder, std::vector<u8>* out, std::string* error);

// Reads the recipe file, makes the bank and writes it to outPath (through a
// temporary file renamed over the old one).
bool MakeBankFile(const std::string& recipePath, const std::string& outPath, std::string* error);

}  // namespace Xwb
