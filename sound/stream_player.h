// The two music stream players and their streams. A player plays one stream
// kind at a time (player 1 kind 6, player 0 every other kind); its stream
// decodes the Ogg file ahead into a ring of 128 blocks on the stream thread,
// and the mixer thread takes one block per mixed part.
//
// Stream kinds: 1 a named music file that starts again at its end; 2 a
// circuit's music picked at random, another picked at each end; 3 a random
// file of the player's soundtrack folder, likewise; 4, 5 and 6 named files
// that play once (video sound and second sounds), each with its own gain.
//
// Threads: the stream thread alone opens, refills and closes streams and
// changes a player's kind and gain; the mixer reads the gain, the playing
// flag, the blocks and sets the finished flag. Each stream's lock guards its
// ring indices (and the reset at open) and is never held while decoding or
// mixing.
#pragma once

#include <mutex>

#include "core/files/file_path.h"
#include "core/files/file_task.h"
#include "core/types.h"
#include "sound/ogg_reader.h"
#include "sound/shared_field.h"

struct StreamPlayer;

struct MusicStream {
    static constexpr u32 kBlockCount = 128;

    FileReader file;
    // The path it was opened on, for the log.
    char path[FilePath::kPathSize] = {};
    // Set by the stream thread: 0 while the mixer must leave it alone
    // (delayed, silent, inactive window, closed).
    Shared<u32> playing;
    // The decoder has reached the end of the file (or broken off, or the
    // stream closed); written under the lock.
    Shared<u32> endOfFile;
    StreamPlayer* owner = nullptr;
    OggVorbis_File decoder{};
    bool decoderOpen = false;
    // The decode stopped on an error (the stream ends there and is not
    // started again).
    bool failed = false;
    // Bytes decoded since the open.
    u64 decodedBytes = 0;
    // For an output nobody hears: the blocks are counted out of the file's
    // length instead of decoded, and left as they are; frames not yet
    // counted.
    bool counted = false;
    u64 framesLeft = 0;
    u32 channels = 2;
    int bitstream = 0;
    u8* blocks[kBlockCount] = {};
    u32 blockCapacity = 0;
    // Output frames of one mixed part.
    u32 partFrames = 0;
    // Source frames of one mixed part, in bytes (set at open).
    u32 blockBytes = 0;
    // Source frames per output frame: 44100 / the output rate.
    f32 step = 1.0f;
    // The ring, under lock; -1 for none.
    i32 nextToPlay = -1;
    i32 writtenLast = -1;
    i32 inMix = -1;
    i32 inFill = -1;
    std::mutex lock;
};

struct StreamPlayer {
    static constexpr u32 kNameSize = 256;
    static constexpr f32 kSilent = 0.0001f;

    u32 index = 0;
    // Whether the output is heard; without, the streams are not decoded
    // (set before the stream thread starts).
    bool heard = true;
    // The file name without extension (kinds other than 3), copied: a
    // request's text need not outlive it.
    char name[kNameSize] = {};
    Shared<u32> kind;
    Shared<f32> gain{-42.0f};
    Shared<u32> finished;
    // Step counter at the request and the steps before the stream is heard
    // (stream thread only).
    i32 startStep = 0;
    i32 delay = 0;
    MusicStream* soundtrackStream = nullptr;
    MusicStream* musicStream = nullptr;
    // 1 while the soundtrack stream is the current one.
    Shared<u32> soundtrackCurrent;

    MusicStream& Current() { return soundtrackCurrent.Get() ? *soundtrackStream : *musicStream; }

    // Makes a player with its two streams and their blocks from the main
    // memory context's base level, for parts of partFrames output frames at
    // outputRate; null when memory is short.
    static StreamPlayer* Create(u32 index, u32 partFrames, u32 outputRate);

    // Stream thread. Opens the file of this kind and resets the ring; a
    // file that cannot be played leaves the player without kind, with a
    // log line.
    void Open(const char* requestedName, u32 newKind);
    // Decodes into every free block while the stream is heard.
    void Refill();
    // Stops the stream and forgets its blocks; the player has no kind.
    void Close();
    // The name kept for the stream: the given one, or for kind 2 a circuit's
    // music picked at random.
    void SetName(const char* requestedName, u32 newKind);

    // Mixer thread: adds the next block into out (2 x frames values); with
    // out null, only takes it, as for an output nobody hears.
    void MixInto(i32* out, u32 frames);
};

namespace SoundStream {

// The gain of a stream kind from the volumes, levels and fade, times base.
f32 GainForKind(u32 kind, f32 base);

}  // namespace SoundStream
