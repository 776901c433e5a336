#include "sound/circuit_music.h"

namespace CircuitMusic {

namespace {

const char* const kNames[kRows] = {
    "circuit01", "circuit02", "circuit03", "circuit04", "circuit05", "circuit06",
    "circuit07", "circuit08", "circuit09", "circuit10", "circuit11", "circuit12",
    "circuit13", "circuit14", "circuit15", "circuit16", "training",
};

}  // namespace

const char* NameOf(u32 row) { return row < kRows ? kNames[row] : nullptr; }

}  // namespace CircuitMusic
