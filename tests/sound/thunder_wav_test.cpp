// Thunder through the WAV sink: a rainy race on a circuit with lightning,
// its groups made frequent, written in lockstep and read back. Thunder is a
// low roll the same rain without lightning groups lacks, and the two claps of a pair come
// one from each side, so the left and right levels differ while it rolls.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/types.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_limits.h"
#include "tests/tools/racesim_fixture.h"

namespace thunder_wav_test {

constexpr u32 kRate = 44100;

struct Stereo {
    std::vector<f32> left, right;
};

class ThunderWav : public racesim_fixture::RaceSimRun {
protected:
    // groupFreq: the chance a step, of 65536, that a group starts.
    Stereo Race(const std::string& name, i32 groupFreq) {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim", "--track",
                                         "circuit09_2002", "--bikes", "1", "--phases", "none", "--max-steps", "420",
                                         "--set", "sound/stream/enable=off", "--set", "sound/bike/EnableEngine=0",
                                         "--set", "game/weather=rainy",
                                         "--set", "display/lightning/group_freq=" + std::to_string(groupFreq),
                                         "--set", "display/lightning/flash_freq=65535",
                                         "--set", "display/lightning/force=200"};
        argv.insert(argv.end(), std::begin(racesim_fixture::kCrowdSilenced), std::end(racesim_fixture::kCrowdSilenced));
        TestSupport::ChildProcess child;
        EXPECT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_LOCKSTEP=3",
                                                               "VELKOR_AUDIO=wav:" + folder_ + name}),
                                folder_ + name + ".txt", folder_ + name + ".err"));
        EXPECT_EQ(child.Wait(TestSupport::kRunLimit), 0);
        std::ifstream in(folder_ + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Stereo s;
        for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
            s.left.push_back(f32(i16(u16(u8(bytes[at])) | u16(u8(bytes[at + 1])) << 8)));
            s.right.push_back(f32(i16(u16(u8(bytes[at + 2])) | u16(u8(bytes[at + 3])) << 8)));
        }
        return s;
    }
};

// The energy between 20 and 200 Hz of a channel over the whole file.
f64 LowBand(const std::vector<f32>& x) {
    f64 energy = 0.0;
    const size_t n = x.size();
    if (n == 0) return 0.0;
    for (u32 f = 20; f <= 200; f += 20) {
        const f64 k = 2.0 * std::cos(2.0 * M_PI * f64(f) / f64(kRate));
        f64 s1 = 0.0, s2 = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const f64 s0 = x[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        energy += (s1 * s1 + s2 * s2 - k * s1 * s2) / (f64(n) * f64(n));
    }
    return energy;
}

TEST_F(ThunderWav, ARainyGroupRollsFromBothSides) {
    const Stereo rain = Race("storm.wav", 65535);
    const Stereo dry = Race("rain.wav", 1);
    ASSERT_GT(rain.left.size(), kRate * 4);
    const f64 rainLow = LowBand(rain.left) + LowBand(rain.right);
    const f64 dryLow = LowBand(dry.left) + LowBand(dry.right);
    EXPECT_GT(rainLow, 4.0 * dryLow + 1e-6) << rainLow << " " << dryLow;
    // The claps' mixes differ: the sides do not carry the same signal.
    f64 diff = 0.0, sum = 0.0;
    for (size_t i = 0; i < rain.left.size(); ++i) {
        diff += std::fabs(rain.left[i] - rain.right[i]);
        sum += std::fabs(rain.left[i]) + std::fabs(rain.right[i]);
    }
    EXPECT_GT(diff, 0.05 * sum) << diff << " " << sum;
}

}  // namespace thunder_wav_test
