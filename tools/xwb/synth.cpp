#include "tools/xwb/synth.h"

#include <cmath>

#include "tools/xwb/wav_file.h"

namespace Xwb {

namespace {

constexpr f64 kPi = 3.14159265358979323846;
// A looping sample's last stretch fades into what follows its end, so the
// loop point joins without a click.
constexpr f64 kLoopFadeSeconds = 0.01;

// A small generator of our own: the same numbers on every machine.
struct Noise {
    u64 state;
    explicit Noise(const std::string& seed, size_t layer) : state(1469598103934665603ull ^ layer) {
        for (char c : seed) state = (state ^ u8(c)) * 1099511628211ull;
    }
    f64 Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return f64(i64(state >> 11) - (i64(1) << 52)) / f64(i64(1) << 52);
    }
};

f64 WaveAt(Wave wave, f64 phase) {
    const f64 p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return std::sin(2.0 * kPi * p);
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Saw: return 2.0 * p - 1.0;
    case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    }
    return 0.0;
}

f64 EnvelopeAt(const Envelope& e, f64 t, f64 length) {
    if (!e.set) return 1.0;
    if (t < e.attack) return t / e.attack;
    t -= e.attack;
    if (t < e.decay) return 1.0 + (e.sustain - 1.0) * (t / e.decay);
    const f64 releaseStart = length - e.release;
    const f64 now = t + e.attack;
    if (e.release > 0.0 && now > releaseStart) return e.sustain * std::fmax(0.0, (length - now) / e.release);
    return e.sustain;
}

// A whole number of cycles over the loop, so a looping tone repeats exactly.
f64 SnapToLoop(f64 frequency, f64 seconds) {
    const f64 cycles = std::round(frequency * seconds);
    return (cycles < 1.0 ? 1.0 : cycles) / seconds;
}

// Adds a layer into the float frames (two channels, first and second).
// frames may run past the sample's end (a loop's fade); loopSeconds is the
// loop's length, 0 for a sample that plays once.
bool AddLayer(const SampleRecipe& s, const Layer& layer, size_t index, const std::string& folder, u32 frames,
              f64 loopSeconds, std::vector<f64>& left, std::vector<f64>& right, std::string* error) {
    const f64 rate = s.rate;
    const u32 first = u32(std::fmin(f64(frames), std::round(layer.at * rate)));
    u32 end = frames;
    if (layer.duration > 0.0) end = u32(std::fmin(f64(frames), first + std::round(layer.duration * rate)));
    const f64 leftGain = layer.gain * std::fmin(1.0, 1.0 - layer.pan);
    const f64 rightGain = layer.gain * std::fmin(1.0, 1.0 + layer.pan);

    if (layer.kind == Layer::Kind::Wav) {
        WavData wav;
        const std::string path = folder.empty() ? layer.file : folder + "/" + layer.file;
        if (!ReadWavFile(path, &wav, error)) return false;
        const u32 wavFrames = wav.Frames();
        for (u32 i = first; i < end; ++i) {
            const u64 source = u64(i - first) * wav.rate / s.rate;  // nearest earlier frame
            if (source >= wavFrames) break;
            const f64 a = wav.samples[source * wav.channels] / 32768.0;
            const f64 b = wav.samples[source * wav.channels + wav.channels - 1] / 32768.0;
            left[i] += a * layer.gain;
            right[i] += b * layer.gain;
        }
        return true;
    }

    Noise noise(s.name, index);
    const f64 cut = layer.lowpass > 0.0 ? 1.0 - std::exp(-2.0 * kPi * layer.lowpass / rate) : 1.0;
    f64 filtered = 0.0;
    f64 phase = 0.0;
    f64 f0 = layer.frequency;
    f64 f1 = layer.frequencyEnd;
    if (loopSeconds > 0.0 && layer.kind == Layer::Kind::Tone && f0 == f1) f0 = f1 = SnapToLoop(f0, loopSeconds);
    for (u32 i = first; i < end; ++i) {
        f64 v;
        if (layer.kind == Layer::Kind::Noise) {
            filtered += cut * (noise.Next() - filtered);
            v = filtered;
        } else {
            v = WaveAt(layer.wave, phase);
            const f64 t = f64(i - first) / f64(end - first);
            phase += f0 * std::pow(f1 / f0, t) / rate;
        }
        left[i] += v * leftGain;
        right[i] += v * rightGain;
    }
    return true;
}

}  // namespace

bool Synthesise(const SampleRecipe& s, const std::string& folder, std::vector<i16>* pcm, std::string* error) {
    const u32 frames = u32(std::round(s.seconds * s.rate));
    // A loop is made one fade longer: the extra frames are what follows the
    // end, faded into the start.
    const u32 fade = s.loop ? u32(std::fmin(std::round(kLoopFadeSeconds * s.rate), frames / 2)) : 0;
    const u32 made = frames + fade;
    std::vector<f64> left(made, 0.0), right(made, 0.0);
    const f64 loopSeconds = s.loop ? f64(frames) / s.rate : 0.0;
    for (size_t i = 0; i < s.layers.size(); ++i) {
        if (!AddLayer(s, s.layers[i], i, folder, made, loopSeconds, left, right, error)) {
            *error = s.name + ": " + *error;
            return false;
        }
    }
    for (u32 i = 0; i < fade; ++i) {
        const f64 w = f64(i) / f64(fade);
        left[i] = left[i] * w + left[frames + i] * (1.0 - w);
        right[i] = right[i] * w + right[frames + i] * (1.0 - w);
    }
    pcm->assign(size_t(frames) * (s.stereo ? 2 : 1), 0);
    for (u32 i = 0; i < frames; ++i) {
        const f64 t = f64(i) / s.rate;
        f64 shape = EnvelopeAt(s.envelope, t, s.seconds);
        if (s.tremoloHz > 0.0) shape *= 1.0 - s.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * kPi * s.tremoloHz * t));
        const auto toPcm = [shape](f64 v) {
            const f64 x = std::fmax(-1.0, std::fmin(1.0, v * shape));
            return i16(std::lround(x * 32767.0));
        };
        if (s.stereo) {
            (*pcm)[2 * i] = toPcm(left[i]);
            (*pcm)[2 * i + 1] = toPcm(right[i]);
        } else {
            (*pcm)[i] = toPcm(0.5 * (left[i] + right[i]));
        }
    }
    return true;
}

}  // namespace Xwb
