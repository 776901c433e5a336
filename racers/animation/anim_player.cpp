#include "racers/animation/anim_player.h"

#include <bit>

#include "racers/animation/anim_memory.h"
#include "racers/animation/skeleton.h"

AnimPlayer::AnimPlayer(const Skeleton& skeleton) {
    outputs = AnimMemory::AllocArray<ChannelOutput>(skeleton.boneCount);
    components = AnimMemory::AllocArray<Component>(u64(skeleton.boneCount) * AnimClip::kPackedComponents);
    if (outputs && components) channelCount = skeleton.boneCount;
}

void AnimPlayer::BindClip(const AnimClip* c) {
    if (!c || !c->packed || !c->stream) {
        Unbind();
        return;
    }
    clip = c;
    for (u64 i = 0; i < u64(channelCount) * AnimClip::kPackedComponents; ++i) components[i] = Component{};
    bound = true;
    read = 0;
    end = i64(c->streamSize) - 1;
    frame = 0;
}

void AnimPlayer::Unbind() {
    clip = nullptr;
    bound = false;
    read = 0;
    end = 0;
}

bool AnimPlayer::IsFinished() const { return !bound || read >= end; }

// The next value of bytes bytes, little-endian; false when the stream has
// not that many left.
bool AnimPlayer::Next(u32 bytes, u32* value) {
    if (read + i64(bytes) > i64(clip->streamSize)) return false;
    const u8* p = clip->stream + read;
    u32 v = 0;
    for (u32 i = 0; i < bytes; ++i) v |= u32(p[i]) << (8 * i);
    *value = v;
    read += bytes;
    return true;
}

const ChannelOutput* AnimPlayer::Advance() {
    if (IsFinished()) return nullptr;
    for (u32 ch = 0; ch < channelCount; ++ch) {
        Component* comps = components + u64(ch) * AnimClip::kPackedComponents;
        for (u32 k = 0; k < AnimClip::kPackedComponents; ++k) {
            Component& c = comps[k];
            const u32 bytes = k < 3 ? 4 : 2;
            if (c.remaining < 1) {
                u32 control = 0;
                if (!Next(1, &control)) {
                    read = end;
                    return nullptr;
                }
                const i32 b = i32(i8(u8(control)));
                if (b >= 0) {
                    c.mode = 0;
                    c.remaining = b > 1 ? b : 1;
                    if (!Next(bytes, &c.value)) {
                        read = end;
                        return nullptr;
                    }
                } else {
                    c.mode = 1;
                    c.remaining = -b;
                }
            }
            if (c.mode == 1 && !Next(bytes, &c.value)) {
                read = end;
                return nullptr;
            }
            c.remaining -= 1;
        }
        ChannelOutput& o = outputs[ch];
        o.x = std::bit_cast<f32>(comps[0].value);
        o.y = std::bit_cast<f32>(comps[1].value);
        o.z = std::bit_cast<f32>(comps[2].value);
        for (int q = 0; q < 4; ++q) o.q[q] = i16(u16(comps[3 + q].value));
    }
    frame += 1;
    return outputs;
}
