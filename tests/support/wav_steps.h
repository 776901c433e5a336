// The sound of a game run as the steps it was made in: a WAV file that the
// game wrote with VELKOR_AUDIO=wav:FILE (44.1 kHz, 16-bit stereo) cut into
// steps of 735 frames, each measured on its left channel.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/types.h"

namespace TestSupport {

class WavSteps {
public:
    static constexpr size_t kStep = 735;

    explicit WavSteps(const std::string& wav) {
        if (wav.size() < 44) return;
        const size_t frames = (wav.size() - 44) / 4;
        left_.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            const size_t at = 44 + i * 4;
            left_[i] = f64(i16(u16(u8(wav[at])) | u16(u8(wav[at + 1])) << 8));
        }
    }

    size_t Count() const { return left_.size() / kStep; }

    // The step's samples without their mean.
    std::vector<f64> Step(size_t step) const {
        std::vector<f64> x(left_.begin() + i64(step * kStep), left_.begin() + i64((step + 1) * kStep));
        f64 mean = 0;
        for (f64 v : x) mean += v;
        mean /= f64(kStep);
        for (f64& v : x) v -= mean;
        return x;
    }

    f64 Rms(size_t step) const {
        f64 energy = 0;
        for (f64 v : Step(step)) energy += v * v;
        return std::sqrt(energy / f64(kStep));
    }

    // The share of the step's rms that a tone of the frequency holds
    // (Goertzel): near 1 for a pure tone, near 0 for anything else.
    f64 ToneShare(size_t step, f64 hz) const {
        const std::vector<f64> x = Step(step);
        f64 energy = 0;
        for (f64 v : x) energy += v * v;
        const f64 rms = std::sqrt(energy / f64(kStep));
        const f64 w = 2.0 * M_PI * hz / 44100.0, c = 2.0 * std::cos(w);
        f64 s1 = 0, s2 = 0;
        for (f64 v : x) {
            const f64 s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const f64 tone = std::sqrt(std::fmax(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) * 2.0 / f64(kStep);
        return rms > 0 ? tone / (rms * std::sqrt(2.0)) : 0.0;
    }

private:
    std::vector<f64> left_;
};

// Steps where a tone at one of the frequencies begins (share above 0.5 after
// a step without it).
inline std::vector<int> ToneOnsets(const WavSteps& wav, const std::vector<f64>& hz) {
    std::vector<int> out;
    bool before = false;
    for (size_t s = 0; s < wav.Count(); ++s) {
        bool now = false;
        if (wav.Rms(s) > 300) {
            for (f64 f : hz) now = now || wav.ToneShare(s, f) > 0.5;
        }
        if (now && !before) out.push_back(int(s));
        before = now;
    }
    return out;
}

}  // namespace TestSupport
