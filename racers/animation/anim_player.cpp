/*
 * Decodes a packed clip one frame at a time. BindClip rewinds to the start of the stream, then
 * each Advance steps the components in stream order and returns the player's own output array,
 * which the next call overwrites. The run state kept between calls lets one stored value serve
 * several frames.
 */
#include "racers/animation/anim_player.h"

#include <bit>

#include "core/files/le_bytes.h"
#include "racers/animation/anim_memory.h"
#include "racers/animation/skeleton.h"

AnimPlayer::AnimPlayer(const Skeleton& skeleton) {
    outputs = AnimMemory::AllocRecordArray<ChannelOutput>(skeleton.boneCount);
    components = AnimMemory::AllocRecordArray<Component>(u64(skeleton.boneCount) * AnimClip::kPackedComponents);
    // With either array missing the count stays 0, so IsFinished is true and Advance returns null.
    if (outputs && components) channelCount = skeleton.boneCount;
}

void AnimPlayer::BindClip(const AnimClip* c) {
    if (!c || !c->packed || !c->stream) {
        Unbind();
        return;
    }
    clip = c;
    // A run left unfinished by the last clip would put the new stream out of step.
    for (u64 i = 0; i < u64(channelCount) * AnimClip::kPackedComponents; ++i) components[i] = Component{};
    bound = true;
    read = 0;
    // Signed, so an empty stream gives -1 and counts as finished at once.
    end = i64(c->streamSize) - 1;
    frame = 0;
}

void AnimPlayer::Unbind() {
    clip = nullptr;
    bound = false;
    read = 0;
    end = 0;
}

bool AnimPlayer::IsFinished() const { return !bound || channelCount == 0 || read >= end; }

namespace {

// One component's step over the stream at *pos (of size bytes): starts a
// run when the last is used up, reads a literal value, and counts the
// frame. False when the stream has not the bytes it asks for.
template <u32 kBytes>
inline bool Step(AnimPlayer::Component& c, const u8* stream, i64 size, i64* pos) {
    i64 p = *pos;
    if (c.remaining < 1) {
        if (p >= size) return false;
        const i32 b = i32(i8(stream[p++]));
        if (b >= 0) {
            c.mode = 0;
            // Byte 3 holds one value for three frames, and 0 counts as 1; byte 0xFE is -2, two
            // frames that each read their own value.
            c.remaining = b > 1 ? b : 1;
            if (p + kBytes > size) return false;
            c.value = kBytes == 4 ? LeBytes::LoadU32(stream + p) : LeBytes::LoadU16(stream + p);
            p += kBytes;
        } else {
            c.mode = 1;
            c.remaining = -b;
        }
    }
    if (c.mode == 1) {
        if (p + kBytes > size) return false;
        c.value = kBytes == 4 ? LeBytes::LoadU32(stream + p) : LeBytes::LoadU16(stream + p);
        p += kBytes;
    }
    c.remaining -= 1;
    *pos = p;
    return true;
}

}  // namespace

const ChannelOutput* AnimPlayer::Advance() {
    if (IsFinished()) return nullptr;
    const u8* stream = clip->stream;
    const i64 size = i64(clip->streamSize);
    i64 pos = read;
    for (u32 ch = 0; ch < channelCount; ++ch) {
        Component* comps = components + u64(ch) * AnimClip::kPackedComponents;
        bool ok = true;
        // After a failed step the rest are skipped, so pos stays where the last good one ended.
        for (u32 k = 0; k < 3; ++k) ok = ok && Step<4>(comps[k], stream, size, &pos);
        for (u32 k = 3; k < 7; ++k) ok = ok && Step<2>(comps[k], stream, size, &pos);
        if (!ok) {
            // The stream ran out inside the frame: no frame, and finished.
            read = end > pos ? end : pos;
            return nullptr;
        }
        ChannelOutput& o = outputs[ch];
        o.x = std::bit_cast<f32>(comps[0].value);
        o.y = std::bit_cast<f32>(comps[1].value);
        o.z = std::bit_cast<f32>(comps[2].value);
        // The value was loaded unsigned, and the casts restore its sign: 0xFFFF becomes -1.
        for (int q = 0; q < 4; ++q) o.q[q] = i16(u16(comps[3 + q].value));
    }
    read = pos;
    frame += 1;
    return outputs;
}
