// The mix of one voice worked out frame by frame as the rules state it, with
// nothing of the mixer's own code: the channel volumes from the weights or
// the listener's gains, the gain, the float position stepping through the
// sample, loops wrapping by subtraction and one-shots ending. Sums are kept
// in 64 bits; the mixer's 32-bit sums are those wrapped.
#pragma once

#include <algorithm>
#include <vector>

#include "sound/wave_bank.h"

namespace SoundTest {

inline i16 SampleAt(const SampleRecord& r, u32 index) {
    const u8* p = Sound::waveData + r.offset + 2 * index;
    return i16(u16(p[0] | p[1] << 8));
}

inline i32 Trunc(f32 v) { return i32(v); }

// Channel volumes of a voice without a listener.
inline void WeightVolumes(const f32 w[5], i32* first, i32* second) {
    *first = std::min(Trunc((w[0] + w[4] + 0.5f * w[2]) * 170.496f), 256);
    *second = std::min(Trunc((w[1] + w[4] + 0.5f * w[3]) * 170.496f), 256);
}
// ... and of a listener's voice.
inline void ListenerVolumes(f32 firstGain, f32 secondGain, i32* first, i32* second) {
    *first = Trunc(firstGain * 192.0f);
    *second = Trunc(secondGain * 192.0f);
}

struct ReferenceVoice {
    const SampleRecord* record;
    bool loops;
    f32 position;
    f32 step;
    i32 first;  // channel volumes before the gain
    i32 second;
    f32 effectiveGain;
};

// Adds frames of the voice into out (2 values a frame); moves its position;
// returns false when a one-shot ended.
inline bool ReferenceMix(ReferenceVoice& v, std::vector<i64>& out, size_t at, u32 frames) {
    const SampleRecord& r = *v.record;
    const u32 length = r.bytes >> ((r.format >> 1) & 7);
    const f32 g = std::min(v.effectiveGain, 1.0f);
    const i32 first = Trunc(f32(v.first) * g);
    const i32 second = Trunc(f32(v.second) * g);
    if (v.position < 0.0f) v.position = 0.0f;
    for (u32 n = 0; n < frames; ++n) {
        if (v.position >= f32(length)) {
            if (!v.loops) return false;
            while (v.position >= f32(length)) v.position -= f32(length);
        }
        const u32 index = u32(Trunc(v.position));
        i32 s;
        if (r.Stereo()) {
            out[at + 2 * n] += i64(SampleAt(r, 2 * index)) * first;
            s = SampleAt(r, 2 * index + 1);
        } else {
            s = SampleAt(r, index);
            out[at + 2 * n] += i64(s) * first;
        }
        out[at + 2 * n + 1] += i64(s) * second;
        v.position += v.step;
    }
    return true;
}

}  // namespace SoundTest
