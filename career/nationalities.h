// The 42 nationalities a rider can have: a localised country name and a
// three-letter code, in the order of the nationality indexes of the riders'
// statistics (0..41).
#pragma once

#include "core/types.h"

namespace Nationalities {

constexpr i32 kCount = 42;

struct Nationality {
    const char* name = "";  // localised, once Init has run
    const char* code = "";
};

// Builds the table (after the message texts are loaded).
void Init();
// The entry of an index; index 0's for an index outside 0..41.
const Nationality& Get(i32 index);

}  // namespace Nationalities
