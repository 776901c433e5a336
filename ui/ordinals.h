// Places in words of the player's language: the ordinal text of a number
// ("1st", "2nd", ... in English) from the message tables.
#pragma once

#include "core/types.h"

namespace LocalisedText {

// The ordinal text of n (1 first); a number the tables hold no ordinal for
// is written as digits.
const char* FromIndex(i32 n);

}  // namespace LocalisedText
