/*
 * Turns clip files into AnimClip records. A plain clip is decoded whole into an array that Frame
 * indexes, while a packed clip only points at its stream, left for a player to decode. The loaders
 * insist on a skeleton and pass the file's bytes to the matching parser, which checks the sizes
 * before it allocates.
 */
#include "racers/animation/anim_clip.h"

#include "core/files/le_bytes.h"
#include "racers/animation/anim_memory.h"
#include "racers/animation/anim_read.h"
#include "racers/animation/skeleton.h"

// Records are stored frame after frame, so with 30 channels frame 2 starts at record 60. A packed
// clip has no records and gives null.
const ChannelOutput* AnimClip::Frame(u32 frame) const {
    if (packed || !records || frame >= frameCount) return nullptr;
    return records + u64(frame) * channelCount;
}

AnimClip* AnimClip::Parse(const u8* bytes, u64 size, const Skeleton* skeleton, const char* name) {
    using LeBytes::LoadU32;
    if (size < 8) return AnimRead::Refuse(name, "shorter than its counts");
    const u32 c = LoadU32(bytes), f = LoadU32(bytes + 4);
    if (skeleton && c != skeleton->boneCount) return AnimRead::Refuse(name, "a channel count other than its skeleton's bones");
    if (c == 0) return AnimRead::Refuse(name, "no channels");
    const u64 records = u64(c) * f;
    // Dividing the bytes left, not multiplying the count, keeps the test free of overflow. Two
    // channels by three frames need 6 records, so 128 bytes with the counts; bytes beyond that are
    // ignored.
    if (records > (size - 8) / kRecordBytes) return AnimRead::Refuse(name, "shorter than its frames");

    AnimClip* clip = AnimMemory::AllocArray<AnimClip>(1);
    if (!clip) return AnimRead::Refuse(name, "out of memory");
    clip->records = AnimMemory::AllocArray<ChannelOutput>(records);
    // A clip of zero frames is accepted: its null array is not a failed allocation, and Frame
    // returns null for every index.
    if (records && !clip->records) return AnimRead::Refuse(name, "out of memory");
    clip->channelCount = c;
    clip->frameCount = f;
    const u8* p = bytes + 8;
    for (u64 i = 0; i < records; ++i, p += kRecordBytes) {
        ChannelOutput& r = clip->records[i];
        r.x = LeBytes::LoadF32(p);
        r.y = LeBytes::LoadF32(p + 4);
        r.z = LeBytes::LoadF32(p + 8);
        for (int k = 0; k < 4; ++k) r.q[k] = i16(LeBytes::LoadU16(p + 12 + 2 * k));
    }
    return clip;
}

AnimClip* AnimClip::ParsePacked(const u8* bytes, u64 size, const Skeleton* skeleton, const char* name) {
    using LeBytes::LoadU32;
    if (size < 8) return AnimRead::Refuse(name, "shorter than its header");
    const u32 s = LoadU32(bytes + 4);
    // The subtraction cannot wrap, as size is at least 8 here.
    if (s > size - 8) return AnimRead::Refuse(name, "shorter than its stream");
    if (skeleton && skeleton->boneCount == 0) return AnimRead::Refuse(name, "a skeleton without bones");
    AnimClip* clip = AnimMemory::AllocArray<AnimClip>(1);
    if (!clip) return AnimRead::Refuse(name, "out of memory");
    clip->packed = true;
    clip->header = LoadU32(bytes);
    clip->stream = bytes + 8;
    clip->streamSize = s;
    clip->channelCount = skeleton ? skeleton->boneCount : 0;
    return clip;
}

AnimClip* AnimClip::Load(const char* path, const Skeleton* skeleton) {
    if (!skeleton) return AnimRead::Refuse(path, "no skeleton");
    u32 size = 0;
    const u8* bytes = AnimRead::ReadFile(path, &size);
    return bytes ? Parse(bytes, size, skeleton, path) : nullptr;
}

AnimClip* AnimClip::LoadPacked(const char* path, const Skeleton* skeleton) {
    if (!skeleton) return AnimRead::Refuse(path, "no skeleton");
    u32 size = 0;
    const u8* bytes = AnimRead::ReadFile(path, &size);
    return bytes ? ParsePacked(bytes, size, skeleton, path) : nullptr;
}
