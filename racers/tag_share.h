// A rider's tag score as the tag row shows it: a share of what is there to
// own, by "game/tag/mode".
#pragma once

#include "core/types.h"

namespace Tag {

// "ownership": the value itself; "kingofthehill": the value over the
// track's section count; "monopoly": over the other bikes (bike count - 1),
// 0 with fewer than two bikes. 0 for any other mode, and where there is
// nothing to divide by. Integer division.
i32 ShareOf(i32 value);

}  // namespace Tag
