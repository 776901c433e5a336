// Seeds for the fuzz target of the bike parameter reader: our own files,
// and copies damaged in the ways a parameter file goes wrong (values out of
// range or not numbers, overlong lines and lists, broken blend clauses,
// zero ranges and empty tables, odd line ends, binary bytes). A seed's name
// starts with "good" when every line in it is well formed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace BikeParamsGen {

// (file name, bytes) of every seed.
std::vector<std::pair<std::string, std::string>> CorpusSeeds();

// Writes the seeds into folder (which ends with "/"); false with why.
bool WriteCorpus(const std::string& folder, std::string* why);

}  // namespace BikeParamsGen
