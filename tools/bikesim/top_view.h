// The circuit seen from above with a ridden path on it, as a PNG file: the
// road grey, the path coloured by speed (blue slow, red fast) and white
// where the bike was down.
#pragma once

#include <string>
#include <vector>

#include "tools/bike_scene/bike_scene.h"
#include "tools/bikesim/lap_run.h"

namespace BikeSim {

constexpr u32 kTopViewWidth = 1024;

// The picture's pixels (RGBA) and height.
std::vector<u8> DrawTopView(const BikeScene::Circuit& circuit, const std::vector<PathPoint>& path, u32* height);
bool WriteTopView(const std::string& file, const BikeScene::Circuit& circuit, const std::vector<PathPoint>& path);

}  // namespace BikeSim
