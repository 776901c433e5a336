/*
 * Turns a clip's poses into fixed-size quantised records and writes them either as a plain table
 * or as a run-length packed stream. Quantise must come first, since both encoders take its
 * records, stored frame by frame with the channels in order. The packed form treats each component
 * of each channel as its own sequence over time, plans that sequence's runs, then interleaves them
 * all in the order a player consumes them, frame by frame.
 */
#include "tools/anim/clip_encoder.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/files/le_bytes.h"

namespace ClipEncoder {

namespace {

constexpr u32 kComponents = 7;
// The run byte is signed: 1 to 127 is a hold, -1 to -128 a literal, hence the two different
// limits.
constexpr u32 kMaxHold = 127, kMaxLiteral = 128;

// Going through u16 keeps a negative rotation from spreading its sign into the upper half: -1
// becomes 0xFFFF.
u32 ComponentValue(const Record& r, u32 k) { return k < 3 ? r.position[k] : u32(u16(r.rotation[k - 3])); }

void Append(std::vector<u8>& out, u32 value, u32 bytes) {
    for (u32 i = 0; i < bytes; ++i) out.push_back(u8(value >> (8 * i)));
}

}  // namespace

// Maps -1 to -32767 and 1 to 32766. Zero lands on -0.5, which lround takes away from zero to -1.
i16 QuantiseComponent(f32 v) {
    const f32 c = std::clamp(v, -1.0f, 1.0f);
    const long q = std::lround(f64(c + 1.0f) * 32766.5 - 32767.0);
    return i16(std::clamp(q, -32767L, 32767L));
}

f32 QuantisePosition(f32 v, f32 step) {
    // A step of zero or less turns rounding off. With a step of 0.5, 1.26 becomes 1.5.
    if (step <= 0.0f) return v;
    return f32(std::round(f64(v) / f64(step)) * f64(step));
}

Quantised Quantise(const Clip& clip, f32 positionStep) {
    Quantised q;
    q.channelCount = clip.channelCount;
    q.frameCount = clip.FrameCount();
    q.records.resize(size_t(q.channelCount) * q.frameCount);
    for (size_t i = 0; i < q.records.size(); ++i) {
        const BonePose& p = clip.poses[i];
        Record& r = q.records[i];
        for (int k = 0; k < 3; ++k) r.position[k] = std::bit_cast<u32>(QuantisePosition(p.position[k], positionStep));
        f32 rot[4] = {p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3]};
        const f32 length = std::sqrt(rot[0] * rot[0] + rot[1] * rot[1] + rot[2] * rot[2] + rot[3] * rot[3]);
        // A quaternion and its negative are the same rotation, so the sign is chosen to make the
        // last component non-negative. A zero-length rotation becomes the identity instead of
        // dividing by zero.
        const f32 s = length > 0.0f ? (rot[3] < 0.0f ? -1.0f : 1.0f) / length : 1.0f;
        for (int k = 0; k < 4; ++k) r.rotation[k] = QuantiseComponent(length > 0.0f ? rot[k] * s : (k == 3 ? 1.0f : 0.0f));
    }
    return q;
}

// Splits the values greedily into runs that cover each index once, in order. For 5 5 5 1 2 3 3 it
// gives a hold of 3, a literal of 2 and a hold of 2.
std::vector<Run> PlanRuns(const std::vector<u32>& values) {
    std::vector<Run> runs;
    const u32 n = u32(values.size());
    u32 i = 0;
    while (i < n) {
        u32 same = 1;
        while (i + same < n && same < kMaxHold && values[i + same] == values[i]) ++same;
        if (same >= 2) {
            runs.push_back({true, i, same});
            i += same;
            continue;
        }
        // The value at i differs from its successor or is the last, so it belongs to the literal,
        // which stops before the next equal pair.
        u32 j = i + 1;
        while (j < n && j - i < kMaxLiteral && !(j + 1 < n && values[j] == values[j + 1])) ++j;
        runs.push_back({false, i, j - i});
        i = j;
    }
    return runs;
}

std::vector<u8> PackStream(const Quantised& clip) {
    const u32 channels = clip.channelCount, frames = clip.frameCount;
    const u32 sequences = channels * kComponents;
    std::vector<std::vector<u32>> values(sequences, std::vector<u32>(frames));
    for (u32 f = 0; f < frames; ++f) {
        for (u32 ch = 0; ch < channels; ++ch) {
            for (u32 k = 0; k < kComponents; ++k) {
                values[ch * kComponents + k][f] = ComponentValue(clip.records[size_t(f) * channels + ch], k);
            }
        }
    }
    std::vector<std::vector<Run>> runs(sequences);
    for (u32 s = 0; s < sequences; ++s) runs[s] = PlanRuns(values[s]);

    // The final frame must read a byte, else the player would count as
    // finished one frame early.
    if (frames > 0 && sequences > 0) {
        bool reads = false;
        for (const std::vector<Run>& r : runs) {
            const Run& last = r.back();
            reads = reads || !last.hold || last.first == frames - 1;
        }
        if (!reads) {
            // Each last run is a hold of at least 2 here, so shortening it leaves at least 1: over
            // 75 frames, a hold of 75 becomes 74 and 1. The length must change before push_back,
            // which may move the runs and invalidate the reference.
            Run& last = runs[0].back();
            last.length -= 1;
            runs[0].push_back({true, frames - 1, 1});
        }
    }

    std::vector<u8> out;
    std::vector<size_t> next(sequences, 0);
    std::vector<u32> remaining(sequences, 0);
    for (u32 f = 0; f < frames; ++f) {
        for (u32 s = 0; s < sequences; ++s) {
            const u32 bytes = s % kComponents < 3 ? 4 : 2;
            // A run byte is written only when the sequence's previous run is used up. A hold's
            // value follows it at once, while a literal's values are written one per frame,
            // between the bytes of other sequences.
            if (remaining[s] == 0) {
                const Run& r = runs[s][next[s]];
                if (r.hold) {
                    out.push_back(u8(r.length));
                    Append(out, values[s][r.first], bytes);
                } else {
                    // A length of 3 is stored as 0xFD and 128 as 0x80.
                    out.push_back(u8(-i32(r.length)));
                }
                remaining[s] = r.length;
            }
            const Run& r = runs[s][next[s]];
            if (!r.hold) Append(out, values[s][f], bytes);
            // The index moves on only after the frame's value is written, since the lookup above
            // still needs the current run.
            if (--remaining[s] == 0) ++next[s];
        }
    }
    out.push_back(0);  // the pad byte, never decoded
    return out;
}

std::vector<u8> EncodePlain(const Quantised& clip) {
    // Each record takes 20 bytes, three 4-byte positions and four 2-byte rotations: 2 channels
    // over 3 frames make 8 + 120 = 128 bytes.
    std::vector<u8> out(8 + 20 * clip.records.size());
    LeBytes::StoreU32(out.data(), clip.channelCount);
    LeBytes::StoreU32(out.data() + 4, clip.frameCount);
    u8* p = out.data() + 8;
    for (const Record& r : clip.records) {
        for (int k = 0; k < 3; ++k) LeBytes::StoreU32(p + 4 * k, r.position[k]);
        for (int k = 0; k < 4; ++k) LeBytes::StoreU16(p + 12 + 2 * k, u16(r.rotation[k]));
        p += 20;
    }
    return out;
}

std::vector<u8> EncodePacked(const Quantised& clip, u32 header) {
    const std::vector<u8> stream = PackStream(clip);
    std::vector<u8> out(8 + stream.size());
    LeBytes::StoreU32(out.data(), header);
    // The size counts the pad byte, so a clip with no frames still has a stream of 1 byte.
    LeBytes::StoreU32(out.data() + 4, u32(stream.size()));
    std::copy(stream.begin(), stream.end(), out.begin() + 8);
    return out;
}

std::vector<u8> EncodePacked(const Quantised& clip) { return EncodePacked(clip, clip.frameCount); }

}  // namespace ClipEncoder
