// Our bikes' parameter files, made from code: the generic file every bike
// runs first, the computer riders' file, and one file per model: "testbike"
// (a litre superbike, the model every computer rider rides), "sprint" (a
// lighter, higher-revving middleweight), and seven grown from those two
// ("apex", "corsa", "ridge", "pulse", "arrow", "vento", "torrent") with
// their own size, weight, power, gearing, drag and lean.
//
// The values aim at a plausible superbike: 0 to 60 mph in about 3 s, a top
// speed of 150 to 180 mph, a greatest lean of 50 to 55 degrees, brakes near
// 1.1 g. Each file's values are checked against their variables' ranges as
// the file is made.
#pragma once

#include <string>
#include <vector>

#include "tools/bike_params/params_file.h"

namespace BikeParamsGen {

// The models, "testbike" first.
const std::vector<std::string>& Models();

// Every file: "generic.params", "ai.params", then one "<model>.params" per
// model.
std::vector<ParamsFile> MakeFiles();

// Writes every file into folder (which ends with "/"); false (with why) on
// a check that failed or a file that could not be written.
bool WriteFiles(const std::string& folder, std::string* why);

}  // namespace BikeParamsGen
