// The race lengths a player chooses from, in setting order: 1, 2, 3, 4, 5,
// 10, 15 and 20 laps, then the circuit's full race distance. One table for
// every chooser (the set-ups, the race options, the career's options) and
// for the laps a race start writes.
#pragma once

#include "core/types.h"
#include "ui/value_items.h"

namespace RaceLengths {

constexpr i32 kCount = 9;
constexpr i32 kFullDistance = 8;
// The setting a new profile starts with (3 laps).
constexpr i32 kDefault = 2;

// The choosers' options (value = setting), ended by the end marker.
extern const EnumOption kOptions[kCount + 1];

// Laps of a setting: the full distance takes fullLaps; a setting outside
// the table rides the default's laps.
i32 Laps(i32 setting, i32 fullLaps);

}  // namespace RaceLengths
