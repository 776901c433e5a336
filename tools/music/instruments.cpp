/*
 * Turns a score into 16-bit samples that can loop, with what rings past the end carried on into
 * the start. Render clears the buses, then Play synthesises each note into one scratch buffer and
 * adds it either to the dry left and right buses or, for the leads, keys and bell, to the echo's
 * send bus. Echo runs once after the last note and mixes the send bus, dry and delayed, into left
 * and right. Only then is the peak known, and Render scales to it. The buses and scratch live on
 * per thread between calls, so their old contents must be overwritten each time.
 */
#include "tools/music/instruments.h"

#include <algorithm>
#include <cmath>

namespace Music {

namespace {

constexpr f64 kTwoPi = 6.283185307179586;

// Equal temperament from a MIDI pitch, which may be fractional: 69 gives 440 Hz, 57 gives 440 *
// 2^-1 = 220 Hz.
f64 Hertz(f64 midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

// A table sine: the phase is in turns.
struct SineTable {
    // Must stay a power of two, since the lookup wraps with a mask of kSize - 1. The one extra
    // entry lets v[i + 1] be read when i is 4095.
    static constexpr u32 kSize = 4096;
    f32 v[kSize + 1];
    SineTable() {
        for (u32 i = 0; i <= kSize; ++i) v[i] = f32(std::sin(kTwoPi * f64(i) / kSize));
    }
    f32 operator()(f64 turns) const {
        const f64 x = turns * kSize;
        // The cast truncates towards zero, so negative phases need the step down to get a floor.
        // At -0.25 turns x is -1024, the mask gives 3072 and the result is -1, as it should be.
        // The keys' phase modulation can reach below zero.
        i64 whole = i64(x);
        if (x < f64(whole)) --whole;
        const f32 f = f32(x - f64(whole));
        const u32 i = u32(whole) & (kSize - 1);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
const SineTable& Sine() {
    // Built on the first call; the language makes that initialisation happen once even when
    // several threads render.
    static const SineTable table;
    return table;
}

// The step correction that takes the edge off a jump in a naive wave.
f64 PolyBlep(f64 t, f64 dt) {
    // t is the phase since the jump and dt the step per sample, both in turns. The result is
    // nonzero only within one step of the jump: from -1 at t = 0 it rises to 0 at t = dt, and
    // before the wrap it climbs from 0 towards 1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Each wave method reads the current phase and then advances it, so a call yields exactly one
// sample and must be made once per sample. The phase has to stay in 0..1, which PolyBlep relies
// on.
struct Oscillator {
    f64 phase = 0;  // turns, 0..1
    f64 Saw(f64 dt) {
        // The naive saw drops from 1 to -1 at the wrap. At phase 0 the correction is -1, so the
        // result is -1 + 1 = 0, the middle of the jump.
        const f64 v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        Advance(dt);
        return v;
    }
    f64 Pulse(f64 dt, f64 width) {
        f64 v = phase < width ? 1.0 : -1.0;
        v += PolyBlep(phase, dt);
        // The pulse rises at phase 0 and falls at width, so the second correction needs the phase
        // measured from the fall. With width 0.3, phase 0.3 shifts to 0 and phase 0.1 to 0.8.
        f64 shifted = phase + 1.0 - width;
        if (shifted >= 1.0) shifted -= 1.0;
        v -= PolyBlep(shifted, dt);
        Advance(dt);
        return v;
    }
    f64 Triangle(f64 dt) {
        // Runs from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jump, so it takes no
        // step correction.
        const f64 v = 1.0 - 4.0 * std::fabs(phase - 0.5);
        Advance(dt);
        return v;
    }
    f32 SineWave(f64 dt) {
        const f32 v = Sine()(phase);
        Advance(dt);
        return v;
    }
    // Steps are below one turn a sample.
    void Advance(f64 dt) {
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
};

// One pole: lowpass by a coefficient from the cutoff.
struct OnePole {
    f64 y = 0;
    static f64 Coefficient(f64 cutoff, f64 rate) {
        // Capping the cutoff at 0.45 of the rate holds the coefficient to about 0.94 at most, so
        // the filter keeps some smoothing however high a cutoff is asked for.
        return 1.0 - std::exp(-kTwoPi * std::min(cutoff, rate * 0.45) / rate);
    }
    // Moves y the fraction a of the way to x. Callers get a highpass by subtracting the result
    // from x.
    f64 Low(f64 x, f64 a) { return y += a * (x - y); }
};

// A small generator of our own for the noise of drums.
struct Noise {
    // Must not be zero: the shifts and xors would keep it zero and the output would stay at -1.
    u32 state;
    f64 Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return f64(state) / 2147483648.0 - 1.0;
    }
};

struct Buses {
    std::vector<f32> left, right;  // dry; only left when the piece is mono
    std::vector<f32> send;         // to the echo, in the middle
    // Must be set, above zero, and match the sizes of the buses in use before Add is called, which
    // takes a remainder by it.
    u64 frames = 0;
    // Adds a note's mono samples from frame first on, panned, carried
    // round the end to the start.
    void Add(bool toEcho, u64 first, const std::vector<f32>& note, f64 gl, f64 gr) {
        const bool mono = right.empty();
        f32* l = toEcho ? send.data() : left.data();
        f32* r = toEcho || mono ? nullptr : right.data();
        // A single bus takes the mean of the two pan gains: a centred note gets 0.707, a
        // hard-panned one 0.5. For the echo's send, pan therefore changes the level and not the
        // position.
        const f32 fl = toEcho || mono ? f32(0.5 * (gl + gr)) : f32(gl), fr = f32(gr);
        u64 at = first % frames;
        for (size_t i = 0; i < note.size();) {
            // Splits the note where the buffer ends. With 1000 frames, a 250-sample note at 900
            // adds 100 samples there and 150 from frame 0. A note longer than the piece goes round
            // more than once.
            const size_t run = size_t(std::min<u64>(note.size() - i, frames - at));
            for (size_t k = 0; k < run; ++k) l[at + k] += note[i + k] * fl;
            if (r) {
                for (size_t k = 0; k < run; ++k) r[at + k] += note[i + k] * fr;
            }
            i += run;
            at = 0;
        }
    }
};

// How long an instrument rings after its key goes up.
f64 Tail(Instrument i) {
    // For the instruments shaped by a Gate, the tail must be at least as long as the release given
    // in Synthesise, or the note is cut off before it has faded to zero.
    switch (i) {
        case Instrument::kSawLead: return 0.15;
        case Instrument::kPulseLead: return 0.1;
        case Instrument::kKeys: return 0.35;
        case Instrument::kBell: return 0.9;
        case Instrument::kSawBass: return 0.05;
        case Instrument::kRoundBass: return 0.1;
        case Instrument::kPad: return 0.7;
        case Instrument::kSoftPad: return 0.9;
        case Instrument::kArp: return 0.05;
        default: return 0.0;
    }
}

// Drums ring for a fixed time whatever the note's length.
f64 DrumLength(Instrument i) {
    switch (i) {
        case Instrument::kKick: return 0.45;
        case Instrument::kSnare: return 0.3;
        case Instrument::kClap: return 0.35;
        case Instrument::kClosedHat: return 0.08;
        case Instrument::kOpenHat: return 0.45;
        case Instrument::kShaker: return 0.12;
        case Instrument::kTom: return 0.4;
        case Instrument::kCrash: return 2.2;
        // Negative marks an instrument that is not a drum, and Play then uses the note's length
        // plus its tail.
        default: return -1.0;
    }
}

// These go to the send bus alone; Echo adds their dry sound to the output as well.
bool ToEcho(Instrument i) {
    return i == Instrument::kSawLead || i == Instrument::kPulseLead || i == Instrument::kKeys || i == Instrument::kBell;
}

// An exponential fall by rate per second, one multiplication a sample.
struct Decay {
    // Next returns the value before the fall, so the first sample gets 1. Reading value without
    // calling Next holds the level still, which the gated instruments do after key-up to leave the
    // fade to the release.
    f64 value = 1.0, factor;
    Decay(f64 perSecond, f64 rate) : factor(std::exp(-perSecond / rate)) {}
    f64 Next() {
        const f64 v = value;
        value *= factor;
        return v;
    }
};

// The attack ramp and the linear release after the key goes up.
struct Gate {
    u64 attack, keyUp, release;
    f64 At(u64 i) const {
        if (i >= attack && i < keyUp) return 1.0;
        // If the key goes up during the attack, the ramp keeps climbing while the release falls,
        // so the level does not jump. With attack 100, key-up at 40 and release 200, sample 40
        // gives 0.4 and sample 80 gives 0.8 * 0.8 = 0.64.
        const f64 a = i < attack ? f64(i) / f64(attack) : 1.0;
        if (i < keyUp) return a;
        const f64 r = release ? 1.0 - f64(i - keyUp) / f64(release) : 0.0;
        return r > 0.0 ? a * r : 0.0;
    }
};

// Two oscillators for each tone of a note's chord (its pitch and the
// further pitches sounded with it), at the tone's frequency times first and
// second, their phases spread so that the chord's tones do not start
// together.
struct ChordVoices {
    // Room for four tones of two oscillators each. A tone's pair sits at an even index and the one
    // after it, which the soft pad relies on when it walks in twos. Entries from count on have no
    // step set.
    Oscillator voices[8];
    f64 steps[8];
    u32 count = 0;
    ChordVoices(const Note& n, f64 rate, f64 first, f64 second, f64 spread, f64 apart) {
        for (u32 t = 0; t < 4; ++t) {
            const f32 pitch = t == 0 ? n.pitch : n.chord[t - 1];
            // A pitch of zero or less marks an unused tone. It is skipped without leaving a gap in
            // the arrays.
            if (pitch <= 0.0f) continue;
            const f64 d = Hertz(pitch) / rate;
            steps[count] = d * first;
            voices[count++].phase = spread * t;
            steps[count] = d * second;
            // The starting phases must stay below one turn. The largest in use is 0.13 * 3 + 0.5 =
            // 0.89, for the pad's fourth tone.
            voices[count++].phase = spread * t + apart;
        }
    }
};

// The note's mono samples.
void Synthesise(const Note& n, u32 index, f64 rate, std::vector<f32>& out) {
    // The caller sets the length by sizing out. Every case must write each sample, as the buffer
    // still holds earlier notes.
    const u64 count = out.size();
    const f64 v = n.velocity;
    const f64 f = Hertz(n.pitch);
    const f64 dt = f / rate;
    const u64 keyUp = u64(n.length * rate);
    Oscillator a, b, c;
    // Detuned pairs start apart, so that chords do not all begin in phase.
    b.phase = 0.37;
    c.phase = 0.71;
    OnePole p1, p2;
    // Seeding from the note's index and pitch makes repeated drum hits differ, while the same
    // score gives the same noise on each render.
    Noise noise{0x9E3779B9u ^ (index * 2654435761u) ^ u32(n.pitch * 131.0f)};
    auto gate = [&](f64 attack, f64 release) {
        // An attack of at least one sample means a gated note starts from zero.
        return Gate{std::max<u64>(1, u64(attack * rate)), keyUp, u64(release * rate)};
    };
    // Coefficient needs an exponential, so moving filters refresh it every 32 samples, about 0.7
    // ms at 44100 Hz. Sample 0 is a refresh, which is why k can start at 0.
    constexpr u64 kControl = 32;  // samples between filter updates
    switch (n.instrument) {
        case Instrument::kSawLead: {
            const Gate g = gate(0.006, 0.12);
            Decay body(3.3, rate), bright(6.0, rate);
            f64 k = 0.0, vibrato = 1.0;
            for (u64 i = 0; i < count; ++i) {
                const f64 level = 0.55 + 0.45 * (i < keyUp ? body.Next() : body.value);
                const f64 open = bright.Next();
                if (i % kControl == 0) {
                    const f64 t = f64(i) / rate;
                    vibrato = t > 0.15 ? 1.0 + 0.004 * Sine()(5.3 * t) : 1.0;
                    // Velocity opens the filter as well as raising the level: it starts at 900 +
                    // 3200 * v Hz, 2500 Hz for v = 0.5, and closes towards 900.
                    k = OnePole::Coefficient(900.0 + 3200.0 * open * v, rate);
                }
                // The two saws sit 0.35% either side of the pitch. At 440 Hz they are about 3 Hz
                // apart and beat slowly.
                const f64 s = a.Saw(dt * 1.0035 * vibrato) + b.Saw(dt * 0.9965 * vibrato);
                out[i] = f32(0.22 * v * g.At(i) * level * p2.Low(p1.Low(s, k), k));
            }
            break;
        }
        case Instrument::kPulseLead: {
            const Gate g = gate(0.003, 0.1);
            Decay body(5.0, rate);
            const f64 k = OnePole::Coefficient(2600.0, rate);
            for (u64 i = 0; i < count; ++i) {
                const f64 level = 0.35 + 0.65 * (i < keyUp ? body.Next() : body.value);
                out[i] = f32(0.2 * v * g.At(i) * level * p1.Low(a.Pulse(dt, 0.3), k));
            }
            break;
        }
        case Instrument::kKeys: {
            const Gate g = gate(0.004, 0.35);
            Decay body(1.6, rate), index2(3.0, rate);
            const f64 twoPi = kTwoPi;
            for (u64 i = 0; i < count; ++i) {
                const f64 level = i < keyUp ? body.Next() : body.value;
                // The depth of the phase modulation in radians, falling from 1.8 to 0.2 so the
                // tone mellows as it rings. Dividing by two pi below turns it into the table's
                // turns, 0.29 at most.
                const f64 depth = 1.6 * index2.Next() + 0.2;
                const f64 modulator = b.SineWave(2.0 * dt);
                a.Advance(dt);
                out[i] = f32(0.3 * v * g.At(i) * level * Sine()(a.phase + depth * modulator / twoPi));
            }
            break;
        }
        case Instrument::kBell: {
            // The bell has no gate: key-up does not alter its fall, and the note's length only
            // decides when it stops. The upper partial, at 2.76 times the pitch, is not a harmonic
            // and fades faster than the fundamental.
            Decay body(1.2, rate), shimmer(4.0, rate);
            for (u64 i = 0; i < count; ++i) {
                const f64 attack = i < u64(0.002 * rate) ? f64(i) / (0.002 * rate) : 1.0;
                const f64 y = a.SineWave(dt) + 0.4 * shimmer.Next() * b.SineWave(2.76 * dt);
                out[i] = f32(0.18 * v * attack * body.Next() * y);
            }
            break;
        }
        case Instrument::kSawBass: {
            const Gate g = gate(0.004, 0.05);
            Decay body(4.0, rate), bright(9.0, rate);
            f64 k = 0.0;
            for (u64 i = 0; i < count; ++i) {
                const f64 level = 0.75 + 0.25 * (i < keyUp ? body.Next() : body.value);
                const f64 open = bright.Next();
                if (i % kControl == 0) k = OnePole::Coefficient(180.0 + 1200.0 * open * v, rate);
                // The sine at the note's pitch bypasses the filter, so the fundamental keeps its
                // weight as the cutoff closes towards 180 Hz.
                const f64 y = p2.Low(p1.Low(a.Saw(dt), k), k) + 0.6 * b.SineWave(dt);
                out[i] = f32(0.38 * v * g.At(i) * level * y);
            }
            break;
        }
        case Instrument::kRoundBass: {
            const Gate g = gate(0.01, 0.1);
            const f64 k = OnePole::Coefficient(700.0, rate);
            for (u64 i = 0; i < count; ++i) {
                const f64 y = p1.Low(a.Triangle(dt), k) + 0.5 * b.SineWave(dt);
                out[i] = f32(0.4 * v * g.At(i) * y);
            }
            break;
        }
        case Instrument::kPad: {
            // Each tone of the chord two detuned saws; the chord filtered
            // once.
            const Gate g = gate(0.35, 0.7);
            ChordVoices saws(n, rate, 1.006, 0.994, 0.13, 0.5);
            f64 k = 0.0;
            for (u64 i = 0; i < count; ++i) {
                // The cutoff drifts between 400 and 900 Hz, one cycle in about 3.3 seconds.
                if (i % kControl == 0) k = OnePole::Coefficient(650.0 + 250.0 * Sine()(0.3 * f64(i) / rate), rate);
                f64 s = 0.0;
                for (u32 o = 0; o < saws.count; ++o) s += saws.voices[o].Saw(saws.steps[o]);
                out[i] = f32(0.09 * v * g.At(i) * p2.Low(p1.Low(s, k), k));
            }
            break;
        }
        case Instrument::kSoftPad: {
            // Each tone a sine and, softer, its octave a little sharp.
            const Gate g = gate(0.5, 0.9);
            ChordVoices sines(n, rate, 1.0, 2.003, 0.17, 0.3);
            for (u64 i = 0; i < count; ++i) {
                f64 s = 0.0;
                for (u32 o = 0; o < sines.count; o += 2) {
                    s += sines.voices[o].SineWave(sines.steps[o]) + 0.25 * sines.voices[o + 1].SineWave(sines.steps[o + 1]);
                }
                out[i] = f32(0.1 * v * g.At(i) * s);
            }
            break;
        }
        case Instrument::kArp: {
            const f64 k = OnePole::Coefficient(2200.0, rate);
            Decay body(14.0, rate);
            const u64 attack = u64(0.002 * rate);
            for (u64 i = 0; i < count; ++i) {
                // At a very low rate the attack rounds to 0 samples; the test then fails from the
                // start and nothing is divided by zero.
                const f64 ramp = i < attack ? f64(i) / f64(attack) : 1.0;
                out[i] = f32(0.12 * v * ramp * body.Next() * p1.Low(a.Pulse(dt, 0.5), k));
            }
            break;
        }
        case Instrument::kKick: {
            Decay sweep(28.0, rate), body(7.0, rate), click(400.0, rate);
            for (u64 i = 0; i < count; ++i) {
                // The kick has its own pitch, not the note's: it drops from 140 Hz towards 45, and
                // is near 68 Hz after 50 ms.
                const f64 pitch = 45.0 + 95.0 * sweep.Next();
                const f64 y = a.SineWave(pitch / rate) * body.Next() + 0.2 * noise.Next() * click.Next();
                out[i] = f32(0.85 * v * y);
            }
            break;
        }
        case Instrument::kSnare: {
            const f64 k = OnePole::Coefficient(600.0, rate);
            Decay hiss(16.0, rate), tone(22.0, rate);
            for (u64 i = 0; i < count; ++i) {
                const f64 x = noise.Next();
                const f64 h = x - p1.Low(x, k);
                const f64 y = 0.5 * h * hiss.Next() + 0.5 * a.SineWave(185.0 / rate) * tone.Next();
                out[i] = f32(0.45 * v * y);
            }
            break;
        }
        case Instrument::kClap: {
            const f64 kh = OnePole::Coefficient(800.0, rate), kl = OnePole::Coefficient(3000.0, rate);
            const u64 burst = u64(0.01 * rate), bursts = 3 * burst;
            Decay flutter(300.0, rate), tail(12.0, rate);
            for (u64 i = 0; i < count; ++i) {
                const f64 x = noise.Next();
                const f64 band = p2.Low(x - p1.Low(x, kh), kl);
                // Restarts the fall at the head of each of three 10 ms bursts. The tail's decay is
                // not stepped until they are over, so it begins at full level. Testing i < bursts
                // first also avoids a remainder by zero when burst is 0.
                if (i < bursts && i % burst == 0) flutter.value = 1.0;
                const f64 level = i < bursts ? flutter.Next() : tail.Next();
                out[i] = f32(0.8 * v * band * level);
            }
            break;
        }
        case Instrument::kClosedHat:
        case Instrument::kOpenHat:
        case Instrument::kShaker: {
            const bool shaker = n.instrument == Instrument::kShaker;
            const f64 k = OnePole::Coefficient(shaker ? 3000.0 : 6500.0, rate);
            // The three share filtered noise and differ in how fast they fall: closed hat 55 per
            // second, shaker 35, open hat 9.
            Decay body(n.instrument == Instrument::kClosedHat ? 55.0 : shaker ? 35.0 : 9.0, rate);
            const f64 gain = n.instrument == Instrument::kClosedHat ? 0.16 : shaker ? 0.1 : 0.12;
            const u64 attack = shaker ? u64(0.012 * rate) : 0;
            for (u64 i = 0; i < count; ++i) {
                const f64 x = noise.Next();
                const f64 ramp = i < attack ? f64(i) / f64(attack) : 1.0;
                out[i] = f32(gain * v * ramp * body.Next() * (x - p1.Low(x, k)));
            }
            break;
        }
        case Instrument::kTom: {
            Decay sweep(20.0, rate), body(9.0, rate), hit(60.0, rate);
            for (u64 i = 0; i < count; ++i) {
                // Starts half as high again as the note and settles on its pitch: a note at 110 Hz
                // begins at 165.
                const f64 y = a.SineWave(dt * (1.0 + 0.5 * sweep.Next())) * body.Next() + 0.1 * noise.Next() * hit.Next();
                out[i] = f32(0.45 * v * y);
            }
            break;
        }
        case Instrument::kCrash: {
            const f64 k = OnePole::Coefficient(4000.0, rate);
            Decay body(2.2, rate);
            for (u64 i = 0; i < count; ++i) {
                const f64 x = noise.Next();
                out[i] = f32(0.18 * v * body.Next() * (x - p1.Low(x, k)));
            }
            break;
        }
    }
}

void Play(const Note& n, u32 index, f64 rate, Buses& out, std::vector<f32>& scratch) {
    const f64 drum = DrumLength(n.instrument);
    const f64 length = drum >= 0.0 ? drum : n.length + Tail(n.instrument);
    // Every sample of the note is written.
    scratch.resize(size_t(std::max(0.0, length) * rate));
    Synthesise(n, index, rate, scratch);
    // Equal-power panning: the squares of the gains sum to 1, and the centre gives 0.707 to each
    // side.
    const f64 pan = std::clamp(f64(n.pan), 0.0, 1.0);
    out.Add(ToEcho(n.instrument), u64(std::max(0.0, n.start) * rate), scratch, std::sqrt(1.0 - pan), std::sqrt(pan));
}

// The leads: dry in the middle, and a ping-pong echo of three quarters of a
// beat. The echo is that of the piece played round and round: it starts
// eight repeats before the start, from the piece's end.
void Echo(Buses& b, f64 beat, f64 rate) {
    const u64 delay = std::max<u64>(1, u64(0.75 * beat * rate));
    const u64 n = b.frames;
    // After eight repeats the feedback is down to 0.35^8, about 0.0002, so a lead-in of that
    // length stands in for endless earlier rounds.
    constexpr f64 kFeedback = 0.35, kWet = 0.28;
    const bool mono = b.right.empty();
    // The last `delay` samples of each side of the echo.
    std::vector<f32> ringLeft(size_t(delay), 0.0f), ringRight(size_t(delay), 0.0f);
    const u64 lead = 8 * delay;
    for (u64 j = 0; j < lead + n; ++j) {
        // Adding whole pieces before subtracting lead keeps the unsigned value from going below
        // zero. With n = 1000 and lead = 2400, j = 0 stands for frame 600 and j = 2400 for frame
        // 0.
        const u64 i = (j + n * ((lead / n) + 1) - lead) % n;  // the frame j stands for
        const size_t slot = size_t(j % delay);
        // The remainder keeps the index valid when the delay is longer than the piece.
        const f64 back = b.send[size_t((i + n - delay % n) % n)];
        const f32 newLeft = f32(back + kFeedback * ringRight[slot]);
        const f32 newRight = f32(back + kFeedback * ringLeft[slot]);
        ringLeft[slot] = newLeft;
        ringRight[slot] = newRight;
        // The lead-in only fills the rings; writing here too would add some frames more than once.
        if (j < lead) continue;
        const f32 dry = b.send[size_t(i)];
        if (mono) {
            b.left[size_t(i)] += dry + f32(kWet * 0.5 * (newLeft + newRight));
        } else {
            b.left[size_t(i)] += dry + f32(kWet * newLeft);
            b.right[size_t(i)] += dry + f32(kWet * newRight);
        }
    }
}

}  // namespace

std::vector<i16> Render(const Score& score, const RenderShape& shape) {
    const u32 channels = shape.channels == 0 ? 1 : shape.channels;
    const f64 rate = shape.rate == 0 ? 44100.0 : f64(shape.rate);
    // The buses are kept by each thread from piece to piece: a fresh block
    // of this size costs more in first touches of its pages than the
    // playing of many notes.
    thread_local Buses b;
    thread_local std::vector<f32> scratch;
    b.frames = u64(score.seconds * rate);
    // Must come before any note is played, since Add and Echo take remainders by the frame count.
    if (b.frames == 0) return {};
    b.left.assign(size_t(b.frames), 0.0f);
    if (channels > 1) {
        b.right.assign(size_t(b.frames), 0.0f);
    } else {
        // An empty right bus is how Add and Echo recognise a mono render, so one left from an
        // earlier stereo piece has to be cleared.
        b.right.clear();
    }
    b.send.assign(size_t(b.frames), 0.0f);
    u32 index = 0;
    for (const Note& n : score.notes) Play(n, index++, rate, b, scratch);
    Echo(b, score.beat, rate);

    // The tiny floor keeps a silent score from dividing by zero below.
    f64 peak = 1e-9;
    for (f32 x : b.left) peak = std::max(peak, std::fabs(f64(x)));
    for (f32 x : b.right) peak = std::max(peak, std::fabs(f64(x)));
    // Brings the loudest sample to shape.peak of full scale, so the instruments' gains matter only
    // relative to each other. Both sides share one factor, which preserves the panning. A peak
    // above 1 would overflow the 16-bit samples.
    const f32 scale = f32(f64(shape.peak) * 32767.0 / peak);
    std::vector<i16> pcm(size_t(b.frames) * channels);
    for (u64 i = 0; i < b.frames; ++i) {
        const f32 l = b.left[size_t(i)] * scale;
        const f32 r = channels > 1 ? b.right[size_t(i)] * scale : l;
        for (u32 c = 0; c < channels; ++c) {
            // Channels past the second get the mean of left and right.
            const f32 v = c == 0 ? l : c == 1 ? r : 0.5f * (l + r);
            // The cast truncates, so half is added away from zero to round: -2.6 becomes -3.1 and
            // then -3.
            pcm[size_t(i) * channels + c] = i16(v < 0.0f ? v - 0.5f : v + 0.5f);
        }
    }
    return pcm;
}

}  // namespace Music
