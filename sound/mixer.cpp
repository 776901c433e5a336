// The software mix: every playing voice added into a part's worth of frames
// of 32-bit integers, and the conversion of a part into output samples.
//
// The arithmetic is fixed to the last bit, because the output must be the
// same on every run and every machine: volumes are truncated to integers,
// the position is one float advanced by the voice's step per frame and
// truncated to the sample index (no interpolation), and a loop wraps by
// subtracting the sample's length. Sums wrap like 32-bit integers.
//
// It is made fast by how it is computed, not by changing what it computes:
// a voice whose step is exactly 1 from a whole position reads consecutive
// samples, so its frames are added in runs without the float position.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/shell/app.h"
#include "sound/listener.h"
#include "sound/sample_table.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/sound_stream.h"
#include "sound/trunc_to_int.h"
#include "sound/voice.h"
#include "sound/wave_bank.h"

namespace SoundOutput {

namespace {

using Sound::TruncToInt;

// Brings a looping position back inside the sample by subtracting its
// length. A position so far out that subtracting cannot reach the sample
// in reasonable time (or at all, once the length is below the position's
// precision) is taken modulo the length instead.
f32 WrapPosition(f32 position, f32 length) {
    for (int i = 0; i < 64 && position >= length; ++i) {
        const f32 next = position - length;
        if (next == position) break;
        position = next;
    }
    if (position >= length) {
        position = std::fmod(position, length);
        if (!(position >= 0.0f && position < length)) position = 0.0f;
    }
    return position;
}

struct VoiceMix {
    const i16* data;
    u32 length;  // frames
    f32 lengthF;
    bool loops;
    f32 step;
    u32 first;  // channel volumes, as 32-bit patterns for wrapping sums
    u32 second;
};

// Moves pos on by the frames from n to frames as the frame loop below does
// (the same f32 additions of the step, wraps and end), for an output nobody
// hears, without a pass a frame. Within one power-of-two range of positions
// every addition of the step rounds to the same increment once one addition
// has landed there from inside the range (where the step falls half-way
// between two multiples of the range's spacing, that addition rounded to an
// even multiple, and so do all after it), so a run of additions is one
// multiplication; the run stops short of the range's top, where the spacing
// doubles, and of the sample's end. Returns false when a one-shot ended.
bool MoveOnUnheard(const VoiceMix& m, f32& pos, u32 n, u32 frames) {
    constexpr f64 kRangeUnits = 16777216.0;  // 2^24 multiples of the spacing in a range
    const f32 step = m.step;
    while (n < frames) {
        if (pos >= m.lengthF) {
            if (!m.loops) return false;
            pos = WrapPosition(pos, m.lengthF);
        }
        const f32 before = pos;
        pos += step;
        ++n;
        if (n == frames || !(pos < m.lengthF) || !(before >= std::numeric_limits<f32>::min())) continue;
        int exponent = 0;
        std::frexp(before, &exponent);  // before lies in [2^(exponent-1), 2^exponent)
        const f64 top = std::ldexp(1.0, exponent);
        const f32 next = pos + step;
        if (!(f64(next) < top)) continue;
        // Positions below the sample's end (under 2^24 frames) count whole
        // multiples of the spacing; so do the end and the increment.
        const f64 spacing = std::ldexp(1.0, exponent - 24);
        const f64 at = f64(pos) / spacing;
        const u64 increment = u64((f64(next) - f64(pos)) / spacing);
        u64 run = frames - n;
        if (increment > 0) {
            // Each addition's exact sum stays below the top.
            if (at + f64(increment) > kRangeUnits - 2.0) continue;
            run = std::min(run, (u64(kRangeUnits - 2.0 - at)) / increment);
            // An addition is made only from a position before the end.
            const f64 toEnd = f64(m.lengthF) / spacing - at;
            if (toEnd < 0x1p52) run = std::min(run, (u64(toEnd) + increment - 1) / increment);
        }
        pos = f32((at + f64(run) * f64(increment)) * spacing);
        n += u32(run);
    }
    return true;
}

// Adds frames of the voice from position pos; returns false when a
// one-shot sample ended (pos is then where it stopped). Without kSum the
// position moves through the same steps and nothing is read or added.
template <bool kStereo, bool kSum = true>
bool AddFrames(const VoiceMix& m, f32& pos, u32* out, u32 frames) {
    const i16* data = m.data;
    const u32 v1 = m.first;
    const u32 v2 = m.second;
    u32 n = 0;
    // Step exactly 1 from a whole position: the f32 sums are exact integers
    // (a sample holds far fewer than 2^24 frames), so the samples read are
    // consecutive and a run can be added without the position.
    if (m.step == 1.0f) {
        while (n < frames && pos == std::trunc(pos)) {
            if (pos >= m.lengthF) {
                if (!m.loops) return false;
                pos = WrapPosition(pos, m.lengthF);
                continue;
            }
            const u32 index = u32(pos);
            u32 run = m.length - index;
            if (run > frames - n) run = frames - n;
            if constexpr (kSum && kStereo) {
                u32* o = out + 2 * n;
                const i16* s = data + 2 * index;
                for (u32 k = 0; k < run; ++k) {
                    o[2 * k] += u32(i32(s[2 * k])) * v1;
                    o[2 * k + 1] += u32(i32(s[2 * k + 1])) * v2;
                }
            } else if constexpr (kSum) {
                u32* o = out + 2 * n;
                const i16* s = data + index;
                for (u32 k = 0; k < run; ++k) {
                    const u32 x = u32(i32(s[k]));
                    o[2 * k] += x * v1;
                    o[2 * k + 1] += x * v2;
                }
            }
            pos += f32(run);
            n += run;
        }
    }
    if constexpr (!kSum) return MoveOnUnheard(m, pos, n, frames);
    const f32 step = m.step;
    for (; n < frames; ++n) {
        if (pos >= m.lengthF) {
            if (!m.loops) return false;
            pos = WrapPosition(pos, m.lengthF);
        }
        const u32 index = u32(pos);
        u32 s;
        if (kStereo) {
            out[2 * n] += u32(i32(data[2 * index])) * v1;
            s = u32(i32(data[2 * index + 1]));
        } else {
            s = u32(i32(data[index]));
            out[2 * n] += s * v1;
        }
        out[2 * n + 1] += s * v2;
        pos += step;
    }
    return true;
}

}  // namespace

namespace {

template <bool kSum>
void MixOrAdvance(Voice& voice, i32* out, u32 frames) {
    const SampleRecord* record = Sound::RecordAt(voice.bankIndex.Get());
    const bool loops = Sound::Loops(voice.sampleId.Get());
    const f32 start = voice.position.Get();
    f32 pos = start >= 0.0f ? start : 0.0f;  // not-a-number too
    bool playing = true;
    if (!record) {
        // A sample the loaded bank does not hold plays nothing.
        playing = loops;
    } else {
        VoiceMix m;
        m.data = reinterpret_cast<const i16*>(Sound::waveData + record->offset);
        m.length = record->Frames();
        m.lengthF = f32(m.length);
        m.loops = loops;
        const f32 step = voice.step.Get();
        m.step = step >= 0.0f ? step : 0.0f;

        i32 first;
        i32 second;
        if (voice.listener) {
            first = TruncToInt(voice.listener->firstGain.Get() * 192.0f);
            second = TruncToInt(voice.listener->secondGain.Get() * 192.0f);
        } else {
            const f32 w0 = voice.mix[0].Get(), w1 = voice.mix[1].Get(), w2 = voice.mix[2].Get();
            const f32 w3 = voice.mix[3].Get(), w4 = voice.mix[4].Get();
            first = TruncToInt((w0 + w4 + 0.5f * w2) * 170.496f);
            second = TruncToInt((w1 + w4 + 0.5f * w3) * 170.496f);
            if (first > 256) first = 256;
            if (second > 256) second = 256;
        }
        f32 g = voice.effectiveGain.Get();
        if (g > 1.0f) g = 1.0f;
        m.first = u32(TruncToInt(f32(first) * g));
        m.second = u32(TruncToInt(f32(second) * g));

        u32* sums = reinterpret_cast<u32*>(out);
        playing = record->Stereo() ? AddFrames<true, kSum>(m, pos, sums, frames)
                                   : AddFrames<false, kSum>(m, pos, sums, frames);
    }
    // The main thread may have moved the voice meanwhile (played it again
    // from the start, stopped it): its change wins over the mix's.
    if (voice.position.Replace(start, pos) && !playing) voice.state.Replace(kVoicePlaying, kVoiceIdle);
}

template <bool kSum>
void MixOrAdvanceAll(i32* out, u32 frames) {
    if constexpr (kSum) std::memset(out, 0, sizeof(i32) * 2 * frames);
    // In the background the game is silent and nothing moves on.
    if (!App::active) return;
    if (Sound::voices) {
        for (u32 i = 0; i < Sound::kVoiceCount; ++i) {
            Voice& v = Sound::voices[i];
            if (v.state.Acquire() == kVoicePlaying) MixOrAdvance<kSum>(v, out, frames);
        }
    }
    // The music streams play on either way: their tracks end and follow
    // each other in time.
    SoundStream::MixPlayers(out, frames);
}

}  // namespace

void MixVoice(Voice& voice, i32* out, u32 frames) { MixOrAdvance<true>(voice, out, frames); }

void AdvanceVoice(Voice& voice, u32 frames) { MixOrAdvance<false>(voice, nullptr, frames); }

void Mix(i32* out, u32 frames) { MixOrAdvanceAll<true>(out, frames); }

void Advance(u32 frames) { MixOrAdvanceAll<false>(nullptr, frames); }

namespace {

i32 Clamp(i64 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : i32(v); }

void Put16(u8* out, i32 v) {
    out[0] = u8(u32(v));
    out[1] = u8(u32(v) >> 8);
}

}  // namespace

void Convert(const i32* mix, u32 frames, u32 outChannels, u32 outBits, u8* out) {
    if (outChannels == 2) {
        if (outBits == 16) {
            for (u32 i = 0; i < 2 * frames; ++i) Put16(out + 2 * i, Clamp(mix[i] >> 8, -32768, 32767));
        } else {
            for (u32 i = 0; i < 2 * frames; ++i) out[i] = u8(Clamp(mix[i] >> 16, -128, 127) ^ 0x80);
        }
    } else {
        // Both channels summed in 64 bits: the sum of two loud channels
        // must not wrap round to the other sign.
        if (outBits == 16) {
            for (u32 i = 0; i < frames; ++i) {
                Put16(out + 2 * i, Clamp((i64(mix[2 * i]) + mix[2 * i + 1]) >> 9, -32768, 32767));
            }
        } else {
            for (u32 i = 0; i < frames; ++i) {
                out[i] = u8(Clamp((i64(mix[2 * i]) + mix[2 * i + 1]) >> 17, -128, 127) ^ 0x80);
            }
        }
    }
}

}  // namespace SoundOutput
