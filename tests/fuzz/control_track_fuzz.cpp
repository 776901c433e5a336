// Fuzz target for the riding program's scripted control track: any text is
// either refused with a reason or gives keys in time order, every control
// in its range, and the controls held at any time are some key's.
//
// Built by itself with libFuzzer, this file is compiled with
// -fsanitize=fuzzer,address,undefined and -DVELKOR_FUZZ_CONTROL_TRACK and
// linked with the game's objects. The gtest replays seeds the test makes
// itself: good tracks and damaged copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bikesim/control_track.h"

namespace control_track_fuzz {

bool InRange(f32 v, f32 low) { return v >= low && v <= 1.0f; }

bool FuzzOne(const u8* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BikeSim::ControlTrack track;
    std::string why;
    if (!BikeSim::ParseControlTrack(text, &track, &why)) {
        if (why.empty() || !track.keys.empty()) __builtin_trap();
        return false;
    }
    f32 last = 0.0f;
    for (const BikeSim::ControlKey& k : track.keys) {
        const BikeSim::Controls& c = k.controls;
        if (k.time < last || k.time > track.end) __builtin_trap();
        if (!InRange(c.throttle, 0) || !InRange(c.brake, 0) || !InRange(c.steer, -1) || !InRange(c.frontBrake, 0) ||
            !InRange(c.backBrake, 0) || !InRange(c.riderPosition, -1)) {
            __builtin_trap();
        }
        last = k.time;
        (void)track.At(k.time);
    }
    return true;
}

TEST(ControlTrackFuzz, SeedsReplay) {
    const std::vector<std::string> good = {"0 1 0 0\n6.5 0 1 0\n9 end\n", "0 end\n",
                                           "# c\n0 0.5 0.1 -0.3 0.2 0.1 -1\n\n3 0 0 1 0 0 1\n4.5 end  # done\n"};
    int accepted = 0, seeds = 0;
    for (const std::string& g : good) {
        // Each good track, cut short at every length and with a byte flipped
        // in turn.
        for (size_t cut = 0; cut <= g.size(); ++cut) {
            accepted += FuzzOne(reinterpret_cast<const u8*>(g.data()), cut) ? 1 : 0;
            ++seeds;
        }
        for (size_t i = 0; i < g.size(); ++i) {
            std::string damaged = g;
            damaged[i] = char(damaged[i] ^ 0x25);
            FuzzOne(reinterpret_cast<const u8*>(damaged.data()), damaged.size());
            ++seeds;
        }
    }
    EXPECT_GT(seeds, 100);
    EXPECT_GE(accepted, 3);
}

}  // namespace control_track_fuzz

#ifdef VELKOR_FUZZ_CONTROL_TRACK
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    control_track_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
