// The music of each circuit: the music-name column of the circuit table's
// 17 rows (the sixteen rounds of the season, then the training track), which
// stream kind 2 picks from, the race plays and the music tool writes.
#pragma once

#include "core/types.h"

namespace CircuitMusic {

constexpr u32 kRows = 17;

// The music name of row (the file "music|<name>.ogg"); null for a row
// outside the table.
const char* NameOf(u32 row);

}  // namespace CircuitMusic
