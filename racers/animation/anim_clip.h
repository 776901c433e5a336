// Clips: the plain clip (".animclip"), every frame's records as they stand,
// and the packed clip (".animclipz"), a run-length stream that the player
// (anim_player.h) decodes frame by frame.
//
// ".animclip", little-endian:
//   u32 channel count c (the bones of the skeleton it is made for)
//   u32 frame count f
//   f x c records, frame-major: x, y, z (3 f32, the bone's local position),
//     then the rotation as four i16 components (x, y, z, w)
//
// ".animclipz", little-endian:
//   u32 header value (kept with the clip; our encoder writes the frame count)
//   u32 stream size s
//   s bytes of stream: frame after frame, channel after channel, the seven
//     components x, y, z (the bits of f32, 4 bytes) and the rotation's four
//     (2 bytes each), each its own run-length sequence. When a component's
//     run is used up the next byte b, signed, starts a new one: b >= 0 holds
//     the value that follows for max(b, 1) frames; b < 0 is a literal run of
//     -b frames, each of which reads a fresh value. The stream's last byte is
//     never decoded: the player is finished when it reaches it.
//
// Both readers check sizes against counts; a plain clip whose channel count
// differs from its skeleton's bones is refused. A refused clip is absent
// (null) and logged; its users treat it as missing.
#pragma once

#include "core/types.h"

struct Skeleton;

// One channel's pose of one frame: exactly a plain clip's record, so that a
// plain clip's frame serves as the outputs of a player.
struct ChannelOutput {
    f32 x = 0.0f, y = 0.0f, z = 0.0f;
    i16 q[4] = {0, 0, 0, 32767};
};

struct AnimClip {
    static constexpr u32 kRecordBytes = 20;
    static constexpr u32 kPackedComponents = 7;

    bool packed = false;
    // Plain: records of frameCount frames of channelCount channels.
    ChannelOutput* records = nullptr;
    u32 channelCount = 0;
    u32 frameCount = 0;
    // Packed.
    u32 header = 0;
    const u8* stream = nullptr;
    u32 streamSize = 0;

    // A plain clip's frame (channelCount outputs); null past the last.
    const ChannelOutput* Frame(u32 frame) const;

    // ".animclip" made for skeleton (its channel count must be the bones);
    // null when missing or refused.
    static AnimClip* Load(const char* path, const Skeleton* skeleton);
    // ".animclipz" for skeleton; null when missing or refused.
    static AnimClip* LoadPacked(const char* path, const Skeleton* skeleton);
    // The same from the file's bytes (a packed clip keeps pointing into
    // them); name is for the log. A null skeleton checks sizes only.
    static AnimClip* Parse(const u8* bytes, u64 size, const Skeleton* skeleton, const char* name);
    static AnimClip* ParsePacked(const u8* bytes, u64 size, const Skeleton* skeleton, const char* name);
};
