// The scripted pass-by: one bike at 50 m/s along the start straight past a
// fixed camera (kind 8) standing 10 m to its side, heard through the race's
// sound (the bike sound objects, the listeners, the mixer) and written by
// the lockstep WAV sink; then the file is read back and measured.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"

namespace RaceSim {

struct PassbyFigures {
    f32 closestSecond = 0.0f;     // where the closest point is heard in the file
    f32 peakSecond = 0.0f;        // where the level (left + right RMS) peaks
    f32 before = 0.0f, after = 0.0f;  // the engine's fundamental, Hz
    f32 measuredRatio = 0.0f, expectedRatio = 0.0f;
    f32 balanceStart = 0.0f, balanceEnd = 0.0f;  // (left - right) / (left + right)
};

// Before the game starts: the WAV sink in lockstep writing to path.
void PreparePassbyAudio(const std::string& path);
// In the race just entered: drives the pass-by step by step.
bool DrivePassby(std::string* why);
// After the game stopped: reads path back, prints the 100 ms table and the
// figures to out.
bool MeasurePassby(const std::string& path, std::FILE* out, PassbyFigures* figures, std::string* why);

}  // namespace RaceSim
