// The least time the host's copy of a bike allows: for senders that ride
// at the full step rate, run slow and catch their clocks up, stall and jump,
// send less often or lose states on the way, it never passes the time the
// sender's bike really took, and for a sender at the full rate it comes
// near that time, so that a finish reported at a fraction of it is refused.
#include <gtest/gtest.h>

#include "net/net_copy_watch.h"

namespace net_copy_watch_test {

constexpr f32 kLap = 1500.0f;       // metres to the line
constexpr f32 kPerStep = 0.5f;      // metres a step (30 m/s)
constexpr i32 kSteps = 3000;        // steps to the line
constexpr u16 kSender = 8;

struct Sender {
    const char* what;
    // Frames the sender's clock moves in step k (two while it catches up
    // with its peers) and the frames of a jump after a stall then.
    i32 (*frames)(i32 k);
    i32 (*jump)(i32 k);
    i32 stepsApart;  // steps between its states
    u32 lossPercent;
    f64 atLeast;     // the least time as a share of the true time
};

i32 One(i32) { return 1; }
i32 Two(i32) { return 2; }
i32 Uneven(i32 k) { return k % 3 == 0 ? 1 : 2; }
i32 None(i32) { return 0; }
i32 StallAtHalfway(i32 k) { return k == kSteps / 2 ? 600 : 0; }

// What the host makes of the sender's states, one host frame a sender
// step: each state taken as it comes, and shown by the copy a frame later.
struct Outcome {
    i32 time = -1;  // the sender's finishing time: steps and frames jumped
    i32 least = NetCopyWatch::kNone;
};

Outcome Ride(const Sender& sender) {
    NetCopyWatch copy;
    Outcome out;
    i32 frame = 0, time = 0;
    f32 at = 0.0f, shown = -1.0f, arriving = -1.0f;
    u32 seed = 12345;
    for (i32 k = 1; k <= kSteps + 600; ++k) {
        const i32 jump = sender.jump(k);
        frame += sender.frames(k) + jump;
        time += 1 + jump;
        at += kPerStep;
        if (out.time < 0 && at >= kLap) out.time = time;
        if (k % sender.stepsApart == 0) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 100 >= sender.lossPercent) {
                copy.TakeState(kSender, frame);
                arriving = at;
            }
        }
        // The copy shows the states of the frame before.
        const bool done = shown >= kLap;
        const f32 metres = !done && shown >= 0.75f * kLap ? kLap - shown : -1.0f;
        copy.Watch(done, metres);
        shown = arriving;
    }
    out.least = copy.leastFinish;
    return out;
}

TEST(NetCopyWatch, TheLeastTimeNeverPassesAnHonestSendersAndNearsAFullRateOnes) {
    const Sender senders[] = {
        {"at the full step rate", One, None, NetCopyWatch::kStepsApart, 0, 0.99},
        {"at the full step rate, 30% of its states lost", One, None, NetCopyWatch::kStepsApart, 30, 0.7},
        {"at the full step rate, a state every six steps", One, None, 6, 0, 0.49},
        {"at half the step rate, its clock catching up", Two, None, NetCopyWatch::kStepsApart, 0, 0.99},
        {"at half the step rate, 60% of its states lost", Two, None, NetCopyWatch::kStepsApart, 60, 0.99},
        {"catching up two steps in three", Uneven, None, NetCopyWatch::kStepsApart, 10, 0.95},
        {"stalled half-way, its clock jumping 600 frames", One, StallAtHalfway, NetCopyWatch::kStepsApart, 10, 0.8},
    };
    for (const Sender& s : senders) {
        const Outcome o = Ride(s);
        ASSERT_GT(o.time, 0) << s.what;
        ASSERT_NE(o.least, NetCopyWatch::kNone) << s.what;
        EXPECT_LE(o.least, o.time) << s.what;
        EXPECT_GE(o.least, i32(s.atLeast * o.time)) << s.what << ": least " << o.least << " of " << o.time;
    }
}

// The states a machine sent before the bike changed hands say nothing of
// the time of the machine that rides it home: the count starts again.
TEST(NetCopyWatch, AnotherSendersStatesStartTheCountAgain) {
    NetCopyWatch copy;
    for (i32 f = 0; f <= 3000; f += NetCopyWatch::kStepsApart) {
        copy.TakeState(kSender, f);
        copy.Watch(false, -1.0f);
    }
    copy.Watch(false, -1.0f);
    EXPECT_GE(copy.leastFinish, 2990);
    copy.TakeState(12, 3010);
    EXPECT_EQ(copy.leastFinish, NetCopyWatch::kNone) << "nothing counted of the new sender yet";
    copy.Watch(false, -1.0f);
    copy.Watch(false, -1.0f);
    EXPECT_EQ(copy.leastFinish, 3010 / 2) << "half its first state's frame";
    EXPECT_EQ(copy.machine, 12);
}

}  // namespace net_copy_watch_test
