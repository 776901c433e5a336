// The music's own lint: a piece of the game's music must last long enough
// and must not repeat itself within a minute.
//
// The piece is heard as a sequence of features, one every 46 ms: its chroma
// (how much of each of the twelve pitch classes sounds) and its loudness in
// four bands. For every lag from two seconds to a minute the distance
// between the piece and itself shifted by the lag is measured, over the
// whole piece and over every ten-second window of it, relative to the
// median distance over all those lags. A piece that loops every few
// seconds comes back to itself at its period (a distance near 0); one
// whose sections come back with new notes never does.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Music {

struct LintReport {
    f64 seconds = 0;
    // The lag (seconds, 2..60) at which the whole piece comes nearest to
    // itself, and that distance relative to the median.
    f64 wholeLag = 0, wholeDistance = 0;
    // The same for the ten-second window that comes nearest, and where
    // that window starts.
    f64 windowLag = 0, windowDistance = 0, windowStart = 0;
    // Empty when the piece passes, else what is wrong.
    std::string fault;
};

// The distances below which the piece is taken to repeat itself.
constexpr f64 kLintWholeLimit = 0.5;
constexpr f64 kLintWindowLimit = 0.3;

// Lints interleaved 16-bit frames.
LintReport Lint(const std::vector<i16>& pcm, u32 channels, u32 rate, f64 minSeconds);

}  // namespace Music
