#include "net/net_copy_watch.h"

#include <algorithm>

namespace {

constexpr i32 kMostTime = INT32_MAX / 2;

i32 Capped(i64 time) { return time > kMostTime ? kMostTime : i32(time); }

}  // namespace

i32 NetCopyWatch::LastFrame() const {
    if (arriving_.frame != kNone) return arriving_.frame;
    if (shown_.frame != kNone) return shown_.frame;
    return countedFrame_;
}

void NetCopyWatch::TakeState(u16 from, i32 frame) {
    stateFrame = frame;
    framesQuiet = 0;
    // At or past the line the count is over; before the start a finishing
    // time counts nothing.
    if (seenFinished || seenPast || frame < 0) {
        if (machine == 0) machine = from;
        return;
    }
    const i32 last = LastFrame();
    if (from != machine || last == kNone) {
        // Its first state, or the first of a machine that took the bike
        // over (whose time is its own machine's): half its frame.
        machine = from;
        countedFrame_ = kNone;
        leastTime = leastFinish = kNone;
        shown_ = Span();
        arriving_ = {frame / 2, frame};
        return;
    }
    if (frame <= last) return;
    const i64 gap = i64(frame) - i64(last);
    arriving_.time = Capped(i64(arriving_.time) + std::max<i64>(kStepsApart, gap / 2));
    arriving_.frame = frame;
}

void NetCopyWatch::Watch(bool done, f32 metresToFinish) {
    if (framesQuiet < INT32_MAX) ++framesQuiet;
    // A copy no state has moved stands where the race put it.
    if (stateFrame == kNone || seenFinished || seenPast) return;
    const bool near = metresToFinish >= 0.0f;
    if (done) {
        seenFinished = 1;
    } else if (seenNearLine && !near) {
        seenPast = 1;
    }
    if (seenFinished || seenPast) {
        // The states that brought it there came after the finish.
        shown_ = arriving_ = Span();
        return;
    }
    if (near) seenNearLine = 1;
    if (shown_.frame != kNone) {
        leastTime = Capped(i64(leastTime == kNone ? 0 : leastTime) + shown_.time);
        countedFrame_ = shown_.frame;
    }
    shown_ = arriving_;
    arriving_ = Span();
    if (leastTime == kNone) return;
    // The rest of the lap at the fastest a bike rides, in steps.
    const f64 ride = near ? std::min(f64(metresToFinish) / f64(kFastestBike) * 60.0, 36000.0) : 0.0;
    leastFinish = Capped(i64(leastTime) + i64(ride));
}

bool NetCopyWatch::Early() const {
    return seenNearLine && !seenFinished && !seenPast && framesQuiet < kQuietFrames;
}
