// Short synthesised tunes for the tests and the fuzz seeds: a few bars of
// melody over a bass line and a beat, made from a name (which seeds the
// key, the tempo and the notes), so every file sounds its own and the same
// name always gives the same samples. The ends ramp in and out over a few
// milliseconds, so a tune loops without a click. (The game's music is
// composed by tools/music/compose.h.)
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Music {

struct TuneShape {
    f64 seconds = 4.0;
    u32 channels = 2;
    u32 rate = 44100;
};

// Interleaved signed 16-bit frames of the tune: seconds x rate frames.
std::vector<i16> MakeTune(const std::string& name, const TuneShape& shape);

}  // namespace Music
