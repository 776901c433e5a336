/*
 * Synthesises a tune whose tempo, key, notes and hi-hat noise come from one generator seeded by
 * the name. The melody is drawn up as a list of notes first, then melody, bass and drums are
 * summed into a floating-point mix, which is ramped at both ends, scaled by its peak and rounded
 * to 16 bits. Since all draws share one state, adding, removing or reordering one changes what
 * follows it, and so the samples a name gives.
 */
#include "tools/music/tune.h"

#include <algorithm>
#include <cmath>

namespace Music {

namespace {

constexpr f64 kPi = 3.14159265358979323846;
const int kPentatonic[5] = {0, 2, 4, 7, 9};

// The cast to u8 keeps the hash the same whether char is signed or not; the product wraps at 64
// bits.
u64 NameSeed(const std::string& name) {
    u64 h = 14695981039346656037ull;
    for (char c : name) h = (h ^ u8(c)) * 1099511628211ull;
    return h;
}

// A small generator of our own for the notes and the hi-hat's noise.
struct TuneRandom {
    u64 state;
    u32 Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits, as the low bits of such a generator repeat after short periods.
        // Unit divides by 2^31, so it stays below 1.
        return u32(state >> 33);
    }
    f64 Unit() { return f64(Next()) / 2147483648.0; }
};

f64 NoteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

struct TuneNote {
    f64 start;  // seconds
    f64 length;
    f64 frequency;
    f64 pan;  // 0 left .. 1 right
};

}  // namespace

std::vector<i16> MakeTune(const std::string& name, const TuneShape& shape) {
    TuneRandom random{NameSeed(name)};
    const u32 channels = shape.channels == 0 ? 1 : shape.channels;
    const u32 rate = shape.rate == 0 ? 44100 : shape.rate;
    const u64 frames = u64(shape.seconds * rate);
    // 96 to 143 beats a minute, so a beat lasts between 0.625 and about 0.42 s.
    const f64 beat = 60.0 / (96.0 + f64(random.Next() % 48));
    const int root = 57 + int(random.Next() % 12);

    // The melody: on every half beat a note of the scale, or a rest.
    std::vector<TuneNote> melody;
    int degree = int(random.Next() % 5);
    for (f64 t = 0.0; t < shape.seconds; t += beat / 2.0) {
        if (random.Unit() < 0.2) continue;
        // Moves by -2 to 2 steps. The two checks below keep the degree in 0..9, two octaves of the
        // scale: 9 + 2 = 11 becomes 6, and 0 - 2 becomes 3. Degree 7 then sounds root + 12 + 4.
        degree += int(random.Next() % 5) - 2;
        if (degree < 0) degree += 5;
        if (degree > 9) degree -= 5;
        const int midi = root + 12 * (degree / 5) + kPentatonic[degree % 5];
        // Braces evaluate left to right, so the length is drawn before the pan.
        melody.push_back({t, beat * (random.Unit() < 0.3 ? 1.0 : 0.5), NoteFrequency(midi), 0.2 + 0.6 * random.Unit()});
    }

    std::vector<f64> mix(size_t(frames) * channels, 0.0);
    auto add = [&](u64 frame, f64 value, f64 pan) {
        // Notes and drums may run past the end of the tune; the excess is dropped here.
        if (frame >= frames) return;
        if (channels == 1) {
            mix[size_t(frame)] += value;
            return;
        }
        for (u32 c = 0; c < channels; ++c) {
            const f64 weight = c == 0 ? 1.0 - pan : c == 1 ? pan : 0.5;
            mix[size_t(frame) * channels + c] += value * weight;
        }
    };
    for (const TuneNote& n : melody) {
        const u64 first = u64(n.start * rate);
        const u64 count = u64(n.length * rate);
        for (u64 i = 0; i < count; ++i) {
            const f64 t = f64(i) / rate;
            const f64 envelope = std::min(1.0, t / 0.005) * std::exp(-t * 4.0);
            const f64 phase = 2.0 * kPi * n.frequency * t;
            add(first + i, 0.35 * envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase)), n.pan);
        }
    }
    // The bass: the root and the fifth on alternate beats; a kick on each
    // beat and a hi-hat between.
    int beatIndex = 0;
    for (f64 t = 0.0; t < shape.seconds; t += beat, ++beatIndex) {
        const f64 frequency = NoteFrequency(root - 24 + (beatIndex % 2 ? 7 : 0));
        const u64 first = u64(t * rate);
        const u64 count = u64(beat * rate);
        for (u64 i = 0; i < count; ++i) {
            const f64 s = f64(i) / rate;
            const f64 x = std::fmod(frequency * s, 1.0);
            // Runs from 1 at x = 0 down to -1 at x = 0.5 and back.
            const f64 triangle = 4.0 * std::fabs(x - 0.5) - 1.0;
            add(first + i, 0.3 * triangle * std::min(1.0, s / 0.01) * std::exp(-s * 2.0), 0.5);
            if (s < 0.12) add(first + i, 0.5 * std::sin(2.0 * kPi * (55.0 + 60.0 * std::exp(-s * 30.0)) * s) *
                                             std::exp(-s * 25.0), 0.5);
            const u64 hat = first + count / 2 + i;
            if (s < 0.03) add(hat, 0.08 * (random.Unit() * 2.0 - 1.0) * std::exp(-s * 120.0), 0.6);
        }
    }

    // Ends ramped over 5 ms; the peak brought to 70% of full scale.
    const u64 ramp = rate / 200;
    // Not zero, so that a silent mix does not divide by zero below.
    f64 peak = 1e-9;
    for (u64 f = 0; f < frames; ++f) {
        f64 g = 1.0;
        // The first and last frames come out as 0. A rate under 200 makes the ramp 0, and then
        // neither division is reached.
        if (f < ramp) g = f64(f) / ramp;
        if (frames - 1 - f < ramp) g = std::min(g, f64(frames - 1 - f) / ramp);
        for (u32 c = 0; c < channels; ++c) {
            f64& v = mix[size_t(f) * channels + c];
            v *= g;
            peak = std::max(peak, std::fabs(v));
        }
    }
    std::vector<i16> pcm(mix.size());
    const f64 scale = 0.7 * 32767.0 / peak;
    // The loudest sample lands at about 22937, well inside 16 bits.
    for (size_t i = 0; i < mix.size(); ++i) pcm[i] = i16(std::lround(mix[i] * scale));
    return pcm;
}

}  // namespace Music
