// The livery lint: every file our livery generator writes, read back
// through the game's livery loaders (full form and preview form), and
// checked:
//   - every level of each source has its size (a full chain, 512 for the
//     bikes, 256 for the riders), and the preview keeps one half-size level;
//   - each logo area's vertices lie in its rectangle and the rectangle in
//     the texture;
//   - every glyph of both fonts has its levels' codes, and the widest text
//     laid out at each placement stays inside the texture;
//   - each placement of a base lies on a painted panel: every block under
//     its widest text has both end points at saturation 16 or more.
#pragma once

#include <string>
#include <vector>

namespace LiveryLint {

struct Report {
    std::vector<std::string> problems;
};

// prefix: the mount the files are read through, e.g. "data(noassert)|".
Report Run(const char* prefix);

}  // namespace LiveryLint
