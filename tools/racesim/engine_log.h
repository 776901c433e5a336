// The race program's engine log: a line a race step of the engine heard
// through the first camera's bike, for tests that read a race's sound
// against the revs it was made from:
//   step frame revs maxrevs gear kmh throttle pitch model
// step is the main loop's step counter (the WAV sink writes one step of
// sound a main-loop step), frame the race frame, revs and maxrevs the
// bike's shown revs and its ceiling (what the sound divides), gear its
// shown gear, kmh its speed, throttle 0..255, pitch the accelerating
// loop's pitch its sound object set (0 while no object hears the bike),
// model the engine-model code of its parameters.
#pragma once

#include <cstdio>
#include <string>

#include "core/types.h"

namespace RaceSim {

class EngineLog {
public:
    // False with why when the file cannot be made.
    bool Open(const std::string& path, std::string* why);
    void Line();
    ~EngineLog();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace RaceSim
