// The player's engine heard over a lap: the race program rides a lap with
// one player on the autopilot, its sound written through the WAV sink with
// the revs and gears of the player's bike logged each step; the same lap
// again with the engines switched off leaves everything but the engine as
// it was, so the difference of the two files is the engine alone. Its
// fundamental follows the pitch the engine model gives the logged revs and
// gear, rises through each gear and falls at each change up, and at speed
// the engine sits within 6 dB of the crowd and the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/types.h"
#include "sound/engine_models.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_limits.h"
#include "tests/tools/racesim_fixture.h"

namespace race_engine_wav_test {

constexpr u32 kRate = 44100;
constexpr u32 kFramesPerStep = kRate / 60;
// The output's latency (four parts of 1024 frames): main-loop step n is
// heard from this frame on.
constexpr u32 kLatencyFrames = 4 * 1024;
size_t FrameOfStep(i32 step) { return size_t(step) * kFramesPerStep + kLatencyFrames; }

// The sanitizer build rides part of the lap: the same paths, fewer steps.
#if defined(__SANITIZE_ADDRESS__)
constexpr i32 kSteps = 2400;
#else
constexpr i32 kSteps = 0;  // the whole lap
#endif

struct Step {
    i32 step = 0, gear = 0, throttle = 0, model = 0;
    f64 revs = 0, maxRevs = 0, kmh = 0, pitch = 0;
};

std::vector<Step> ReadLog(const std::string& text) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Step s;
        if (std::sscanf(line.c_str(), "%d %*d %lf %lf %d %lf %d %lf %d", &s.step, &s.revs, &s.maxRevs, &s.gear, &s.kmh,
                        &s.throttle, &s.pitch, &s.model) == 8) {
            steps.push_back(s);
        }
    }
    return steps;
}

std::vector<f32> Mono(const std::string& bytes) {
    std::vector<f32> mono;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        const i16 l = i16(u16(u8(bytes[at])) | u16(u8(bytes[at + 1])) << 8);
        const i16 r = i16(u16(u8(bytes[at + 2])) | u16(u8(bytes[at + 3])) << 8);
        mono.push_back((f32(l) + f32(r)) * 0.5f);
    }
    return mono;
}

// The magnitude spectrum of kSize points (radix 2, plain arrays: the test
// programs are built without optimisation).
constexpr size_t kSize = 8192;
std::vector<f64> Spectrum(const std::vector<f64>& input) {
    static std::vector<f64> cosines, sines;
    if (cosines.empty()) {
        for (size_t k = 0; k < kSize / 2; ++k) {
            cosines.push_back(std::cos(2.0 * M_PI * f64(k) / kSize));
            sines.push_back(-std::sin(2.0 * M_PI * f64(k) / kSize));
        }
    }
    std::vector<f64> re(input), im(kSize, 0.0);
    re.resize(kSize, 0.0);
    for (size_t i = 1, j = 0; i < kSize; ++i) {
        size_t bit = kSize >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= kSize; len <<= 1) {
        const size_t stride = kSize / len;
        for (size_t i = 0; i < kSize; i += len) {
            for (size_t j = 0; j < len / 2; ++j) {
                const f64 wr = cosines[j * stride], wi = sines[j * stride];
                const size_t a = i + j, b = a + len / 2;
                const f64 vr = re[b] * wr - im[b] * wi, vi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - vr;
                im[b] = im[a] - vi;
                re[a] += vr;
                im[a] += vi;
            }
        }
    }
    std::vector<f64> m(kSize / 2);
    for (size_t k = 0; k < kSize / 2; ++k) m[k] = std::sqrt(re[k] * re[k] + im[k] * im[k]);
    return m;
}

// The fundamental of n samples from start: the frequency in lo..hi whose
// first six harmonics hold the most of the spectrum.
f64 Fundamental(const std::vector<f32>& x, size_t start, size_t n, f64 lo, f64 hi) {
    std::vector<f64> windowed(n, 0.0);
    for (size_t i = 0; i < n && start + i < x.size(); ++i) {
        windowed[i] = x[start + i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * f64(i) / f64(n)));
    }
    const std::vector<f64> m = Spectrum(windowed);
    f64 best = lo, bestSum = -1.0;
    for (f64 f = lo; f <= hi; f += 0.1) {
        f64 sum = 0.0;
        for (int h = 1; h <= 6; ++h) {
            const f64 bin = f * h * kSize / kRate;
            const size_t k = size_t(bin);
            if (k + 1 < m.size()) sum += m[k] + (m[k + 1] - m[k]) * (bin - f64(k));
        }
        if (sum > bestSum) {
            bestSum = sum;
            best = f;
        }
    }
    return best;
}

f64 Rms(const std::vector<f32>& x, size_t start, size_t n) {
    f64 sum = 0.0;
    for (size_t i = start; i < start + n && i < x.size(); ++i) sum += f64(x[i]) * x[i];
    return std::sqrt(sum / f64(n));
}

class RaceEngineWav : public racesim_fixture::RaceSimRun {
protected:
    // A lap of circuit01 by one player on the autopilot, alone, the chase
    // view held on it; the sound to wav, the engine's steps to log.
    std::string Lap(const std::string& wav, const std::string& log, bool engine) {
        std::vector<std::string> argv = {std::string(VELKOR_BINARY_DIR) + "/velkor_racesim",
                                         "--players", "1", "--bikes", "1", "--laps", "1", "--phases", "none",
                                         "--camera", "0", "--engine-log", folder_ + log, "--max-steps",
                                         std::to_string(kSteps)};
        if (!engine) argv.insert(argv.end(), {"--set", "sound/bike/EnableEngine=0"});
        TestSupport::ChildProcess child;
        EXPECT_TRUE(child.Start(argv,
                                TestSupport::ChildEnvironment({"VELKOR_HEADLESS=1", "VELKOR_LOCKSTEP=3",
                                                               "VELKOR_AUDIO=wav:" + folder_ + wav}),
                                folder_ + wav + ".txt", folder_ + wav + ".err"));
        EXPECT_EQ(child.Wait(TestSupport::kRunLimit), 0) << Read(folder_ + wav + ".err");
        return Read(folder_ + wav);
    }
};

TEST_F(RaceEngineWav, TheEngineFollowsTheRevsThroughTheGearsAndSitsInTheMix) {
    const std::vector<f32> all = Mono(Lap("engine.wav", "engine.txt", true));
    const std::vector<f32> rest = Mono(Lap("no_engine.wav", "no_engine.txt", false));
    const std::vector<Step> log = ReadLog(Read(folder_ + "engine.txt"));
    ASSERT_GT(log.size(), 1000u);
    ASSERT_EQ(all.size(), rest.size());
    std::vector<f32> engine(all.size());
    for (size_t i = 0; i < all.size(); ++i) engine[i] = all[i] - rest[i];

    // The bike's ceiling comes from its parameters, the row from its model.
    ASSERT_GT(log.back().maxRevs, 5000.0);
    const EngineModels::Row& row = EngineModels::ForCode(log.back().model);
    auto modelPitch = [&](const Step& s) {
        const i32 gi = std::max(s.gear - 1, 0);
        const f64 gearFactor = 1.0 + gi * row[EngineModels::kGearPitch];
        const f64 revs = std::clamp(s.revs / s.maxRevs, 0.0, 1.0);
        return row[EngineModels::kAccelPitchSlope] * gearFactor * revs + row[EngineModels::kAccelPitchOffset];
    };

    // Windows of six steps on the throttle, in a gear held for half a
    // second (its pitch factor settled), whose pitch moves by less than 2%.
    constexpr i32 kWindow = 6;
    std::vector<f64> ratios, heard;
    i32 gearSince = 0;
    // A window every half second at most: enough to hear the whole lap.
    for (size_t i = 1; i + kWindow < log.size(); ++i) {
        if (log[i].gear != log[i - 1].gear) gearSince = i32(i);
        if (i32(i) - gearSince < 30) continue;
        f64 lo = 1e9, hi = 0.0, sum = 0.0;
        bool on = true;
        for (i32 k = 0; k < kWindow; ++k) {
            const Step& s = log[i + size_t(k)];
            on = on && s.throttle > 0 && s.gear == log[i].gear && s.kmh > 20.0;
            const f64 p = modelPitch(s);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
            sum += p;
        }
        if (!on || hi > lo * 1.02) continue;
        const size_t start = FrameOfStep(log[i].step);
        const size_t n = kWindow * kFramesPerStep;
        if (start + n > engine.size() || Rms(engine, start, n) < 100.0) continue;
        const f64 f = Fundamental(engine, start, n, 25.0, 150.0);
        ratios.push_back(f / (sum / kWindow));
        heard.push_back(f);
        i += 30 - 1;
    }
    ASSERT_GE(ratios.size(), kSteps ? 30u : 60u);
    std::vector<f64> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const f64 median = sorted[sorted.size() / 2];
    size_t near = 0;
    for (f64 r : ratios) near += std::fabs(r / median - 1.0) < 0.03 ? 1 : 0;
    std::sort(heard.begin(), heard.end());
    const f64 spread = heard[heard.size() * 95 / 100] / heard[heard.size() * 5 / 100];
    std::printf("windows %zu, within 3%%: %zu, median Hz per pitch %.2f, heard %.1f .. %.1f Hz\n", ratios.size(), near,
                median, heard.front(), heard.back());
    EXPECT_GE(near, ratios.size() * 9 / 10) << "the engine's pitch does not follow the revs";
    EXPECT_GT(spread, 1.2) << "the engine hardly changes its pitch over the lap";

    // Each change up: the pitch heard before it against that after it.
    i32 shifts = 0, falls = 0;
    for (size_t i = 20; i + 20 < log.size(); ++i) {
        if (log[i].gear != log[i - 1].gear + 1 || log[i - 1].gear < 1) continue;
        if (log[i - 12].throttle == 0 || log[i + 12].throttle == 0) continue;
        const f64 before = Fundamental(engine, FrameOfStep(log[i - 10].step), 6 * kFramesPerStep, 25.0, 150.0);
        const f64 after = Fundamental(engine, FrameOfStep(log[i + 8].step), 6 * kFramesPerStep, 25.0, 150.0);
        ++shifts;
        falls += after < before * 0.98 ? 1 : 0;
        std::printf("gear %d -> %d at step %d: %.1f Hz -> %.1f Hz\n", log[i - 1].gear, log[i].gear, log[i].step, before,
                    after);
    }
    EXPECT_GE(shifts, 2);
    EXPECT_EQ(falls, shifts) << "a change up does not bring the pitch down";

    // Each gear held for a second on the throttle with the revs rising:
    // the pitch rises with them.
    i32 stints = 0, rises = 0;
    for (size_t i = 1; i < log.size();) {
        size_t j = i;
        while (j < log.size() && log[j].gear == log[i].gear && log[j].throttle > 0) ++j;
        if (j - i >= 60 && log[i].gear >= 1 && log[j - 1].revs > log[i + 20].revs * 1.1) {
            const f64 first = Fundamental(engine, FrameOfStep(log[i + 20].step), 6 * kFramesPerStep, 25.0, 150.0);
            const f64 last = Fundamental(engine, FrameOfStep(log[j - 8].step), 6 * kFramesPerStep, 25.0, 150.0);
            ++stints;
            rises += last > first * 1.03 ? 1 : 0;
        }
        i = j + 1;
    }
    EXPECT_GE(stints, 2);
    EXPECT_EQ(rises, stints) << "the pitch does not rise with the revs in a gear";

    // At speed, the engine beside the crowd and the music.
    f64 engineEnergy = 0.0, restEnergy = 0.0;
    for (const Step& s : log) {
        if (s.kmh < 150.0) continue;
        const size_t start = FrameOfStep(s.step);
        const f64 e = Rms(engine, start, kFramesPerStep), r = Rms(rest, start, kFramesPerStep);
        engineEnergy += e * e;
        restEnergy += r * r;
    }
    ASSERT_GT(restEnergy, 0.0);
    const f64 db = 10.0 * std::log10(engineEnergy / restEnergy);
    std::printf("at speed the engine is %.1f dB against the crowd and the music\n", db);
    EXPECT_LE(std::fabs(db), 6.0);
}

}  // namespace race_engine_wav_test
