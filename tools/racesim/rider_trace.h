// The race program's rider trace (--trace-rider N): a line for every
// animation row the rider of bike N goes through, with the step it began
// (with no row, the row whose last frame the rider's pose holds), and a
// first line saying whether rider data was found; while the rider is off
// its bike, every half second how far its lowest sphere lies above the
// ground under it and how far its pose lies from the bind pose (the
// largest entry of a bone's skinning matrix away from the identity's: 0
// in the bind pose).
#pragma once

#include <cstdio>

#include "core/types.h"

class Rider;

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
    // How far the rider's pose lies from the bind pose (see above).
    static f32 FromBindPose(::Rider* rider);

private:
    i32 bike_;
    std::FILE* out_;
    const void* last_ = nullptr;
    const void* held_ = nullptr;  // the last row before a row ended
    bool started_ = false;
    i32 rows_ = 0;
    i32 fallSteps_ = -1;  // steps since the rider left its bike; -1 on it
};

}  // namespace RaceSim
