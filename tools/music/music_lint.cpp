/*
 * Measures how much a piece resembles itself after a delay and reports a fault when it is too
 * short or comes back too closely. Features mixes the samples to mono, thins them out and turns
 * overlapping windows, by way of Fft, into short vectors of pitch and loudness. Lint then takes
 * the Distance between vectors a lag apart and judges the smallest averages against the median
 * over the lags, so the limits adapt to how varied the piece is. Nothing is kept between calls.
 */
#include "tools/music/music_lint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>

namespace Music {

namespace {

constexpr u32 kDecimate = 4;  // 44.1 kHz heard at 11 kHz
constexpr u32 kWindow = 1024;
constexpr u32 kHop = 512;
constexpr u32 kFeatures = 16;  // 12 pitch classes, 4 bands
constexpr f64 kWindowSeconds = 10.0;

void Fft(std::vector<std::complex<f64>>& a) {
    const size_t n = a.size();
    // Puts the elements in bit-reversed order; j counts as i does, but carries from the top bit
    // down (for n = 8, i = 1, 2, 3 gives j = 4, 2, 6). Swapping only when i < j keeps a pair from
    // being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const f64 angle = -2.0 * M_PI / f64(len);
        const std::complex<f64> turn(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<f64> w(1.0, 0.0);
            for (size_t j = 0; j < len / 2; ++j) {
                const std::complex<f64> u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= turn;
            }
        }
    }
}

using Feature = std::array<f32, kFeatures>;

// The features of each hop: chroma and band loudness, each part scaled to
// sum to one (silence gives zeros).
std::vector<Feature> Features(const std::vector<i16>& pcm, u32 channels, u32 rate) {
    std::vector<f32> mono;
    const size_t frames = channels ? pcm.size() / channels : 0;
    mono.reserve(frames / kDecimate + 1);
    for (size_t i = 0; i + kDecimate <= frames; i += kDecimate) {
        f32 sum = 0.0f;
        for (u32 k = 0; k < kDecimate; ++k) {
            for (u32 c = 0; c < channels; ++c) sum += pcm[(i + k) * channels + c];
        }
        mono.push_back(sum / f32(kDecimate * channels));
    }
    const f64 heard = f64(rate) / kDecimate;
    // Which pitch class (or none) and which band each bin belongs to.
    std::vector<i32> pitchClass(kWindow / 2, -1), band(kWindow / 2, -1);
    // Bin 0, the constant offset, keeps band -1, so the summing loop below must start at 1 as well
    // or it would index bands[-1].
    for (u32 k = 1; k < kWindow / 2; ++k) {
        const f64 f = f64(k) * heard / kWindow;
        if (f >= 55.0 && f <= 2000.0) {
            // The nearest semitone, with 440 Hz as 69: bin 41 is about 441 Hz, rounds to 69 and
            // gives class 9, A when C is 0.
            const i32 midi = i32(std::lround(12.0 * std::log2(f / 440.0) + 69.0));
            pitchClass[k] = ((midi % 12) + 12) % 12;
        }
        band[k] = f < 200.0 ? 0 : f < 800.0 ? 1 : f < 2500.0 ? 2 : 3;
    }
    std::vector<f64> hann(kWindow);
    // Fades both ends of the window, so that a note cut off at its edge does not smear over the
    // other bins.
    for (u32 i = 0; i < kWindow; ++i) hann[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kWindow);
    std::vector<Feature> features;
    std::vector<std::complex<f64>> buffer(kWindow);
    for (size_t at = 0; at + kWindow <= mono.size(); at += kHop) {
        for (u32 i = 0; i < kWindow; ++i) buffer[i] = mono[at + i] * hann[i];
        Fft(buffer);
        f64 chroma[12] = {}, bands[4] = {};
        for (u32 k = 1; k < kWindow / 2; ++k) {
            const f64 m = std::sqrt(std::norm(buffer[k]));
            if (pitchClass[k] >= 0) chroma[pitchClass[k]] += m;
            bands[band[k]] += m * m;
        }
        Feature f{};
        f64 chromaSum = 0.0, bandSum = 0.0;
        for (f64 c : chroma) chromaSum += c;
        for (f64& b : bands) {
            // The logarithm keeps one loud band from drowning the others, and log1p maps zero to
            // zero, so silence still sums to zero.
            b = std::log1p(b * 1e-6);
            bandSum += b;
        }
        for (u32 i = 0; i < 12; ++i) f[i] = chromaSum > 0.0 ? f32(chroma[i] / chromaSum) : 0.0f;
        for (u32 i = 0; i < 4; ++i) f[12 + i] = bandSum > 0.0 ? f32(bands[i] / bandSum) : 0.0f;
        features.push_back(f);
    }
    return features;
}

// Sum of absolute differences. Chroma and bands each sum to one at most, so each adds at most 2
// and the result lies in 0..4.
f64 Distance(const Feature& a, const Feature& b) {
    f64 d = 0.0;
    for (u32 i = 0; i < kFeatures; ++i) d += std::fabs(f64(a[i]) - b[i]);
    return d;
}

}  // namespace

LintReport Lint(const std::vector<i16>& pcm, u32 channels, u32 rate, f64 minSeconds) {
    LintReport r;
    if (channels == 0 || rate == 0) {
        r.fault = "no channels or no rate";
        return r;
    }
    r.seconds = f64(pcm.size() / channels) / rate;
    char text[200];
    if (r.seconds < minSeconds) {
        std::snprintf(text, sizeof text, "%.1f s long, shorter than %.0f s", r.seconds, minSeconds);
        r.fault = text;
        return r;
    }
    const std::vector<Feature> f = Features(pcm, channels, rate);
    const f64 hop = f64(kHop * kDecimate) / rate;
    const size_t n = f.size();
    const size_t firstLag = size_t(std::ceil(2.0 / hop));
    // Capped at half the piece so that at least half the features have a partner. At 44.1 kHz a 92
    // s piece has 1980 features, so its lags run from 44 to 990, about 46 s; a full minute needs a
    // piece of about two minutes.
    const size_t lastLag = std::min(n / 2, size_t(60.0 / hop));
    const size_t window = size_t(kWindowSeconds / hop);
    if (lastLag <= firstLag || window >= n) {
        r.fault = "too short to hear its repeats";
        return r;
    }
    // Per lag: the whole piece's mean distance, and the nearest window's.
    std::vector<f64> whole(lastLag + 1, 0.0), nearest(lastLag + 1, 0.0), nearestAt(lastLag + 1, 0.0);
    // prefix[t] is the sum of the first t distances at the current lag, so a window's sum is one
    // subtraction. Each lag overwrites the entries it reads.
    std::vector<f64> prefix(n + 1);
    for (size_t lag = firstLag; lag <= lastLag; ++lag) {
        const size_t pairs = n - lag;
        prefix[0] = 0.0;
        for (size_t t = 0; t < pairs; ++t) prefix[t + 1] = prefix[t] + Distance(f[t], f[t + lag]);
        whole[lag] = prefix[pairs] / f64(pairs);
        // Stays this large when no window fits beside the lag, so that lag cannot win below.
        nearest[lag] = 1e300;
        // Windows start a tenth of their length apart: 21 features of 215 at 44.1 kHz, about a
        // second.
        for (size_t t = 0; t + window <= pairs; t += window / 10) {
            const f64 d = (prefix[t + window] - prefix[t]) / f64(window);
            if (d < nearest[lag]) {
                nearest[lag] = d;
                nearestAt[lag] = f64(t) * hop;
            }
        }
    }
    // A copy, because nth_element reorders it while whole must stay indexed by lag. The unused
    // zeros below firstLag would pull the median down.
    std::vector<f64> sorted(whole.begin() + long(firstLag), whole.end());
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    // The floor avoids dividing by zero: in pure silence every distance is 0, so the ratios are 0
    // and the piece is reported as repeating.
    const f64 median = std::max(sorted[sorted.size() / 2], 1e-9);
    r.wholeDistance = r.windowDistance = 1e300;
    for (size_t lag = firstLag; lag <= lastLag; ++lag) {
        if (whole[lag] / median < r.wholeDistance) {
            r.wholeDistance = whole[lag] / median;
            r.wholeLag = f64(lag) * hop;
        }
        if (nearest[lag] / median < r.windowDistance) {
            r.windowDistance = nearest[lag] / median;
            r.windowLag = f64(lag) * hop;
            r.windowStart = nearestAt[lag];
        }
    }
    // With a median of 0.8, a lag whose mean is 0.3 scores 0.375 and fails. The whole piece is
    // tested first, so its message wins when both limits are broken.
    if (r.wholeDistance < kLintWholeLimit) {
        std::snprintf(text, sizeof text, "repeats itself every %.1f s (distance %.2f of the median)", r.wholeLag,
                      r.wholeDistance);
        r.fault = text;
    } else if (r.windowDistance < kLintWindowLimit) {
        std::snprintf(text, sizeof text, "the %.0f s from %.1f s come back %.1f s later (distance %.2f of the median)",
                      kWindowSeconds, r.windowStart, r.windowLag, r.windowDistance);
        r.fault = text;
    }
    return r;
}

}  // namespace Music
