// Seeds of the bike files' fuzz target: a kind byte (0 bounds, 1 pivots,
// 2 cockpit pivots, 3 rev points, 4 speed display points), then a file:
// each kind's generated file, and cut, padded and miscounted copies.
#pragma once

#include <string>

namespace BikeCorpus {

enum Kind : unsigned char { kBounds, kPivots, kCockpitPivots, kRevPoints, kSpeedoPoints, kKinds };

// Writes the seeds into folder; false with why.
bool Write(const std::string& folder, std::string* why);
// How many of the seeds the readers take.
constexpr int kSeedsThatRead = 9;

}  // namespace BikeCorpus
