// How many spectators stand on each side of each spline sample: the byte
// pair the crowd's sound follows (0 none, 255 a full grandstand).
#pragma once

#include <vector>

#include "tools/circuit/cross_section.h"
#include "tools/circuit/spline_builder.h"

namespace Circuit {

// The grandstand beside the start straight (on the side away from the pit
// lane) is the loudest; the pit wall opposite it, the outside of each turn
// and, more thinly, the fences everywhere else have their people too.
void SetCrowdLevels(const CrossSections& sections, const std::vector<TurnSpan>& turns, SplinePlan* plan);

}  // namespace Circuit
