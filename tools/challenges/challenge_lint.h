// The lint of the challenge folders: each folder of the challenge table
// read back through the game's own readers. The boxes stand on their
// circuit's ground, their axes are horizontal and unit, every arrow a box
// names exists, the start file holds a grid slot, the object file decodes,
// and every "game.cfg" line sets a registered variable within its range.
#pragma once

#include <string>
#include <vector>

namespace ChallengeLint {

// programFolder holds pcdata/; one line per fault in problems. True when
// none was found.
bool Run(const std::string& programFolder, std::vector<std::string>* problems);

}  // namespace ChallengeLint
