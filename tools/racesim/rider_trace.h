// The race program's rider trace (--trace-rider N): a line for every
// animation row the rider of bike N goes through, with the step it began,
// and a first line saying whether rider data was found; while the rider is
// off its bike, every half second how far its lowest sphere lies above the
// ground under it.
#pragma once

#include <cstdio>

#include "core/types.h"

namespace RaceSim {

class RiderTrace {
public:
    RiderTrace(i32 bike, std::FILE* out) : bike_(bike), out_(out) {}
    // The header: the rider data found (skeleton, clips) or that none is there.
    void Begin();
    // After the riders' step: a line when the row changed.
    void Step(i32 step);
    // The count of rows seen.
    i32 Rows() const { return rows_; }

private:
    i32 bike_;
    std::FILE* out_;
    const void* last_ = nullptr;
    bool started_ = false;
    i32 rows_ = 0;
    i32 fallSteps_ = -1;  // steps since the rider left its bike; -1 on it
};

}  // namespace RaceSim
