// The music of each circuit: the music-name column of the 17 rows of the
// circuit table (the sixteen rounds of the season, then the training
// track), which stream kind 2 picks from and the music tool writes. Until
// the circuit table itself is built, the column is held here.
#pragma once

#include "core/types.h"

namespace CircuitMusic {

constexpr u32 kRows = 17;

// The music name of row (the file "music|<name>.ogg"); null for a row
// outside the table.
const char* NameOf(u32 row);

}  // namespace CircuitMusic
