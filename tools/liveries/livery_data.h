// Every file of the custom liveries, under a data folder ("pcdata/"):
//   bikes_2002/custom/<base>.tex, .logol, .logor (nine bike bases);
//   riders/custom/<base>.tex (nine rider bases);
//   bikes_2002/custom/custom.font (digits), riders/custom/custom.font
//   (letters Z..A).
// A base's name is Livery::CustomName. Corpus writes small seeds of each
// reader's input for the fuzz target.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/types.h"

namespace LiveryData {

// Path (under the data folder) to bytes.
using Files = std::map<std::string, std::vector<u8>>;

bool Make(Files* out, std::string* error);
bool WriteAll(const std::string& dataFolder, std::string* error);
// Seeds of the livery fuzz target (file name to bytes): each reader's input
// behind its tag byte (0 source, 1 bike font, 2 rider font, 3 logo area,
// 4 records); empty when the files cannot be made.
Files Seeds();

}  // namespace LiveryData
