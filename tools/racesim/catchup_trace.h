// The race program's catch-up trace (--trace-catchup): at the start a line
// per group of the computer riders ("group G: slots A-B members N speed S
// accel A") and each rider's start delay, then, each time the leader begins
// a lap, every computer rider's speed and acceleration multipliers; at the
// end the winner's grid slot.
#pragma once

#include <cstdio>

#include "core/types.h"

namespace RaceSim {

class CatchupTrace {
public:
    explicit CatchupTrace(std::FILE* out) : out_(out) {}
    // The groups and the start delays.
    void Begin();
    // After a step: the multipliers when the leader's lap changed.
    void Step();
    // At the end: the winner's bike and grid slot.
    void End();

private:
    std::FILE* out_;
    i32 lap_ = -1;
};

}  // namespace RaceSim
