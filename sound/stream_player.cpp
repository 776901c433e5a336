// The stream players: opening by kind, the decoder filling the ring, the
// mixer taking blocks from it, and the gain of each kind.
#include "sound/stream_player.h"

#include <cstring>
#include <new>

#include "core/files/file_path.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/text/format.h"
#include "core/text/str.h"
#include "sound/circuit_music.h"
#include "sound/music_pick.h"
#include "sound/sound.h"
#include "sound/soundtracks.h"
#include "sound/stream_inputs.h"
#include "sound/stream_log.h"
#include "sound/trunc_to_int.h"

namespace {

constexpr u32 kRingSize = MusicStream::kBlockCount;

// Bytes rounded up to a multiple of 4.
u32 RoundUp4(u32 bytes) { return (bytes + 3u) & ~3u; }

MusicStream* CreateMusicStream(StreamPlayer* owner, u32 partFrames, f32 step) {
    Heap& base = Mem::MainContext();
    void* memory = base.AllocRaw(sizeof(MusicStream));
    if (!memory) return nullptr;
    MusicStream* s = new (memory) MusicStream();
    s->owner = owner;
    s->step = step;
    s->partFrames = partFrames;
    // Room for a part's worth of stereo source frames.
    s->blockCapacity = RoundUp4(u32(f32(partFrames) * 4.0f * step));
    u8* all = static_cast<u8*>(base.AllocRaw(size_t(s->blockCapacity) * kRingSize));
    if (!all) return nullptr;
    std::memset(all, 0, size_t(s->blockCapacity) * kRingSize);
    for (u32 i = 0; i < kRingSize; ++i) s->blocks[i] = all + size_t(i) * s->blockCapacity;
    s->endOfFile.Set(1);
    return s;
}

// The path of a music file: "music|<name>.ogg", which must not stop the
// game when it is missing or unreadable.
void MusicPath(char* path, const char* name) {
    Format::Sprintf(path, FilePath::kPathSize, "music(noassert)|%s.ogg", name);
}

// An output nobody hears needs a stream's length, not its sound: the file's
// own length (all of its sections in one format, as a decode would accept
// them) is counted out block by block instead. A file whose length cannot
// be read is decoded as usual.
void CountInsteadOfDecoding(MusicStream& s, u32 channels) {
    s.counted = false;
    s.framesLeft = 0;
    if (s.owner->heard) return;
    const long sections = ov_streams(&s.decoder);
    for (long i = 0; i < sections; ++i) {
        const vorbis_info* info = ov_info(&s.decoder, int(i));
        if (!info || info->rate != OggReader::kRate || info->channels != i32(channels)) return;
    }
    const ogg_int64_t total = ov_pcm_total(&s.decoder, -1);
    if (total < 0) return;
    s.counted = true;
    s.framesLeft = u64(total);
}

// Counts one block of up to bytes out of the frames left, as a decode of
// the file would fill it: the end is found by the block it leaves short.
u32 CountBlock(MusicStream& s, u32 bytes, OggReader::End* end) {
    const u32 frameBytes = 2 * s.channels;
    const u32 usable = bytes - bytes % frameBytes;
    const u64 left = s.framesLeft * frameBytes;
    const u32 filled = left < usable ? u32(left) : usable;
    s.framesLeft -= filled / frameBytes;
    *end = filled < usable ? OggReader::End::kEndOfFile : OggReader::End::kNone;
    return filled;
}

// Adds one block (bytes of source frames) into out at gain g.
void AddBlock(const MusicStream& s, f32 g, i32* out, u32 frames, i32 block, u32 bytes, u32 channels) {
    const i16* data = reinterpret_cast<const i16*>(s.blocks[block]);
    const u32 sourceFrames = bytes / (2 * channels);
    const f32 step = s.step;
    f32 position = 0.0f;
    u32 source = 0;
    for (u32 n = 0; n < frames && source < sourceFrames; ++n) {
        const i32 first = data[source * channels];
        const i32 second = channels == 2 ? data[source * channels + 1] : first;
        out[2 * n] = Sound::TruncToInt(f32(out[2 * n]) + f32(first * 256) * g);
        out[2 * n + 1] = Sound::TruncToInt(f32(out[2 * n + 1]) + f32(second * 256) * g);
        position += step;
        source = u32(position);
    }
}

}  // namespace

StreamPlayer* StreamPlayer::Create(u32 index, u32 partFrames, u32 outputRate) {
    if (partFrames == 0 || outputRate == 0) return nullptr;
    void* memory = Mem::MainContext().AllocRaw(sizeof(StreamPlayer));
    if (!memory) return nullptr;
    StreamPlayer* p = new (memory) StreamPlayer();
    p->index = index;
    const f32 step = f32(OggReader::kRate) / f32(outputRate);
    p->soundtrackStream = CreateMusicStream(p, partFrames, step);
    p->musicStream = CreateMusicStream(p, partFrames, step);
    if (!p->soundtrackStream || !p->musicStream) return nullptr;
    return p;
}

void StreamPlayer::SetName(const char* requestedName, u32 newKind) {
    const char* chosen = requestedName;
    if (newKind == 2) chosen = CircuitMusic::NameOf(SoundStream::PickRandom(CircuitMusic::kRows));
    if (chosen != name) {
        Str::CopyN(name, chosen ? chosen : "", kNameSize);
    }
}

void StreamPlayer::Open(const char* requestedName, u32 newKind) {
    kind.Set(newKind);
    finished.Set(0);
    char path[FilePath::kPathSize];
    if (newKind != 3) {
        SetName(requestedName, newKind);
        MusicPath(path, name);
        soundtrackCurrent.Set(0);
    } else {
        if (!Soundtracks::PickFile(path, sizeof path)) {
            char folder[Soundtracks::kNameSize];
            StreamInputs::CopySoundtrack(folder, sizeof folder);
            StreamLog::Post("Music: no \".ogg\" file to play in the soundtrack folder \"%s\"\n", folder);
            kind.Set(0);
            return;
        }
        soundtrackCurrent.Set(1);
    }

    MusicStream& s = Current();
    std::memcpy(s.path, path, sizeof s.path);
    char why[128] = "cannot be read";
    u32 channels = 0;
    bool ok = s.file.Open(path) && s.file.Stream();
    if (ok) {
        s.bitstream = 0;
        ok = OggReader::Open(&s.decoder, s.file.Stream(), &channels, why, sizeof why);
        s.decoderOpen = ok;
    }
    if (!ok) {
        StreamLog::Post("Music: \"%s\" %s; the stream stays silent\n", path, why);
        s.playing.Set(0);
        s.file.Close();
        kind.Set(0);
        return;
    }
    s.failed = false;
    s.decodedBytes = 0;
    CountInsteadOfDecoding(s, channels);
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.channels = channels;
        // One part's source frames: channels x part frames x 2 bytes x step.
        const u32 bytes = RoundUp4(u32(f32(channels * s.partFrames * 2u) * s.step));
        s.blockBytes = bytes < s.blockCapacity ? bytes : s.blockCapacity;
        // The block in mix is the mixer's until it lets go of it.
        s.nextToPlay = -1;
        s.writtenLast = -1;
        s.inFill = -1;
        s.endOfFile.Set(0);
    }
    s.playing.Set(1);
    // A finished flag the mixer set for the old stream meanwhile is stale.
    finished.Set(0);
}

void StreamPlayer::Refill() {
    if (finished.Get()) return;
    MusicStream& s = Current();
    if (gain.Get() < kSilent || !App::active.load(std::memory_order_relaxed) || delay != 0) {
        s.playing.Set(0);
        return;
    }
    s.playing.Set(1);
    if (s.endOfFile.Get()) return;
    for (;;) {
        i32 block;
        u32 bytes;
        {
            std::lock_guard<std::mutex> hold(s.lock);
            block = (s.writtenLast + 1) % i32(kRingSize);
            if (block == s.inMix || block == s.nextToPlay) return;
            s.writtenLast = block;
            s.inFill = block;
            bytes = s.blockBytes;
        }
        OggReader::End end = OggReader::End::kNone;
        char why[128] = "";
        u8* data = s.blocks[block];
        u32 filled;
        if (s.counted) {
            filled = CountBlock(s, bytes, &end);
        } else {
            filled = OggReader::Decode(&s.decoder, data, bytes, s.channels, &s.bitstream, &end, why, sizeof why);
            // The end of a file seldom fills a block: the rest is silence,
            // not what the block held before.
            if (filled < bytes) std::memset(data + filled, 0, bytes - filled);
        }
        s.decodedBytes += filled;
        if (end == OggReader::End::kError) {
            s.failed = true;
            StreamLog::Post("Music: \"%s\" %s; the stream ends here\n", s.path, why);
        }
        {
            std::lock_guard<std::mutex> hold(s.lock);
            if (s.nextToPlay == -1) s.nextToPlay = block;
            s.inFill = -1;
            if (end != OggReader::End::kNone) s.endOfFile.Set(1);
        }
        if (end != OggReader::End::kNone) return;
    }
}

void StreamPlayer::Close() {
    MusicStream& s = Current();
    s.playing.Set(0);
    if (s.decoderOpen) ov_clear(&s.decoder);
    s.decoderOpen = false;
    s.file.Close();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.endOfFile.Set(1);
        s.nextToPlay = -1;
    }
    kind.Set(0);
}

void StreamPlayer::MixInto(i32* out, u32 frames) {
    MusicStream& s = Current();
    if (!s.playing.Get()) return;
    i32 block = -1;
    u32 bytes = 0;
    u32 channels = 1;
    bool ended;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        ended = s.endOfFile.Get() != 0;
        const i32 next = s.nextToPlay;
        // The block written last waits for the one after it, unless the
        // file has ended and no block will follow.
        if (next != -1 && next != s.inFill && (next != s.writtenLast || ended)) {
            block = next;
            s.inMix = block;
            s.nextToPlay = next == s.writtenLast ? -1 : (next + 1) % i32(kRingSize);
            bytes = s.blockBytes;
            channels = s.channels;
        }
    }
    if (block == -1) {
        if (ended) finished.Set(1);
        return;
    }
    if (out) AddBlock(s, gain.Get(), out, frames, block, bytes, channels);
    std::lock_guard<std::mutex> hold(s.lock);
    s.inMix = -1;
}

namespace SoundStream {

f32 GainForKind(u32 kind, f32 base) {
    const f32 music = f32(StreamInputs::musicVolume.Get());
    const f32 effects = f32(StreamInputs::effectsVolume.Get());
    const f32 fade = Sound::musicFade;
    switch (kind) {
        case 1:
        case 2:
        case 3: {
            f32 g = music * 0.1f * fade * Sound::musicLevel;
            if (StreamInputs::quietCheat.Get()) g *= 0.666f;
            return g * base;
        }
        case 4:
            return music == 0.0f ? 0.0f : effects * 0.1f * fade * Sound::musicLevel * base;
        case 5:
            return Sound::streamKind5Level * effects * 0.1f * Sound::effectsLevel * fade * base;
        case 6:
            return effects * 0.1f * Sound::effectsLevel * fade * base;
        default:
            return base;
    }
}

}  // namespace SoundStream
