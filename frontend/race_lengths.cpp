/*
 * Turns a race length setting into laps and supplies the choosers' options. The laps, names and
 * options share one index, so a new length needs the same position in each.
 */
#include "frontend/race_lengths.h"

#include "core/text/text_ids.h"

namespace RaceLengths {

namespace {

// The final 0 is not returned: Laps answers kFullDistance before reading the table.
constexpr i32 kLaps[kCount] = {1, 2, 3, 4, 5, 10, 15, 20, 0};

constexpr TextId Name(i32 i) { return TextId(TextIds::Setup::kRaceLengthFirst + u32(i)); }

}  // namespace

const EnumOption kOptions[kCount + 1] = {
    {Name(0), nullptr, 0}, {Name(1), nullptr, 1}, {Name(2), nullptr, 2}, {Name(3), nullptr, 3},
    {Name(4), nullptr, 4}, {Name(5), nullptr, 5}, {Name(6), nullptr, 6}, {Name(7), nullptr, 7},
    {Name(8), nullptr, 8}, {},
};

i32 Laps(i32 setting, i32 fullLaps) {
    if (setting == kFullDistance) return fullLaps;
    if (setting < 0 || setting >= kCount) return kLaps[kDefault];
    return kLaps[setting];
}

}  // namespace RaceLengths
