// A network race's results as the race screens read them: for each bike
// (its rider record) whether its rider is out of the race, its finish
// value (the host's confirmed race time, tag share or stunt score) and
// whether that value is final. Every machine shows the host's results,
// not what its own copies of the remote bikes did.
#pragma once

#include "core/types.h"

namespace NetResults {

struct Result {
    bool out = false;  // the rider's machine left, or nobody sends the bike
    i32 value = -1;    // -1: no value yet
    bool final = false;
};

// Where the results come from: the active session's rider records (a test
// replaces it). False when the bike has no record.
extern bool (*source)(i32 bikeIndex, Result* result);

// True while the race is a network race whose results come from a session.
bool Active();
// The bike's result; false outside a network race or without a record.
bool Get(i32 bikeIndex, Result* result);

}  // namespace NetResults
