// The pose sheet: every key pose of the rider (and the grid character's
// stance) drawn headless through the OpenGL device with the generated high
// detail mesh, seen from the front left, each in a cell of one picture, in
// the order of the key pose library, for a look at what the clips are made
// of.
#pragma once

#include <string>
#include <vector>

namespace PoseSheet {

constexpr unsigned kColumns = 8;
constexpr unsigned kCellWidth = 160, kCellHeight = 120;

// Draws the sheet from the meshes and skeletons below mountPrefix and
// writes it as a PNG; false with *error set. names receives the poses in
// cell order.
bool Write(const std::string& mountPrefix, const std::string& pngPath, std::vector<std::string>* names, std::string* error);

}  // namespace PoseSheet
