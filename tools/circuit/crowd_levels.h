// How many spectators stand on each side of each spline sample: the byte
// pair the crowd's sound follows (0 none, 255 a full grandstand).
#pragma once

#include <vector>

#include "tools/circuit/cross_section.h"
#include "tools/circuit/scenery_style.h"
#include "tools/circuit/spline_builder.h"

namespace Circuit {

// The start line's grandstands (across the track, on the pit roof or both,
// as stands says) are the loudest, their noise fading along the lap beyond
// their ends; the pit wall by the start, the outside of each turn and, more
// thinly, the fences everywhere else have their people too.
void SetCrowdLevels(const CrossSections& sections, const std::vector<TurnSpan>& turns,
                    const std::vector<StandSpan>& stands, SplinePlan* plan);

}  // namespace Circuit
