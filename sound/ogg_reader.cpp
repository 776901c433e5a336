/*
 * Lets the Ogg Vorbis decoder read from a Stream and delivers interleaved 16-bit samples. Open
 * installs the callbacks and accepts only streams of the expected rate and channel count; Decode
 * then fills a buffer, with the current section carried from call to call in bitstream. The
 * decoder keeps calling into the Stream, so the Stream must outlive it.
 */
#include "sound/ogg_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/files/stream.h"
#include "core/text/format.h"

namespace OggReader {

namespace {

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    // The decoder takes an empty read with errno set for a failed one.
    errno = 0;
    if (size == 0 || count == 0) return 0;
    Stream* stream = static_cast<Stream*>(source);
    const u64 left = stream->Size();
    // A product too big for size_t is cut to the largest multiple of size that fits.
    u64 want = count > ~size_t(0) / size ? ~size_t(0) / size * size : u64(size) * count;
    if (want > left) want = left;
    u8* out = static_cast<u8*>(buffer);
    u64 done = 0;
    while (done < want) {
        // Read takes a 32-bit count, so large requests go in pieces of at most 1 GiB.
        const u64 chunk = want - done > 0x40000000u ? 0x40000000u : want - done;
        const u32 got = stream->Read(out + done, u32(chunk));
        done += got;
        if (got < chunk) break;
    }
    return size_t(done / size);
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    Stream* stream = static_cast<Stream*>(source);
    switch (whence) {
        case SEEK_SET:
            return stream->Seek(offset, false) ? 0 : -1;
        case SEEK_CUR:
            return stream->Seek(offset, true) ? 0 : -1;
        case SEEK_END: {
            // Size() is what remains after the position, so adding Tell() gives the full length:
            // with 1000 bytes, offset -100 seeks to 900.
            const u64 length = stream->Tell() + stream->Size();
            if (offset > 0 || u64(-offset) > length) return -1;
            return stream->Seek(i64(length) + offset, false) ? 0 : -1;
        }
        default:
            return -1;
    }
}

// ov_clear calls this; doing nothing leaves the Stream to its owner.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) { return long(static_cast<Stream*>(source)->Tell()); }

}  // namespace

ov_callbacks Callbacks() {
    ov_callbacks callbacks;
    callbacks.read_func = ReadCallback;
    callbacks.seek_func = SeekCallback;
    callbacks.close_func = CloseCallback;
    callbacks.tell_func = TellCallback;
    return callbacks;
}

bool Open(OggVorbis_File* decoder, Stream* source, u32* channels, char* why, u32 whySize) {
    std::memset(decoder, 0, sizeof(*decoder));
    const int result = ov_open_callbacks(source, decoder, nullptr, 0, Callbacks());
    if (result < 0) {
        // A failed open has cleared the decoder already.
        Format::Sprintf(why, whySize, "not an Ogg Vorbis stream (%d)", result);
        return false;
    }
    const vorbis_info* info = ov_info(decoder, -1);
    if (!info) {
        Format::Sprintf(why, whySize, "no stream information");
    } else if (info->rate != kRate) {
        Format::Sprintf(why, whySize, "%d Hz, not %d", i32(info->rate), i32(kRate));
    } else if (info->channels < 1 || u32(info->channels) > kMaxChannels) {
        Format::Sprintf(why, whySize, "%d channels, not 1 or 2", info->channels);
    } else {
        *channels = u32(info->channels);
        return true;
    }
    // The open succeeded, so a refused stream's decoder must be cleared here; an accepted one is
    // left for the caller to clear.
    ov_clear(decoder);
    return false;
}

u32 Decode(OggVorbis_File* decoder, u8* out, u32 bytes, u32 channels, int* bitstream, End* end, char* why,
           u32 whySize) {
    *end = End::kNone;
    const u32 frameBytes = 2 * channels;
    // Whole frames only: 4099 bytes in stereo give 4096, and zero channels give 0.
    const u32 usable = frameBytes ? bytes - bytes % frameBytes : 0;
    u32 filled = 0;
    u32 holes = 0;
    while (filled < usable) {
        int section = *bitstream;
        // Little-endian, 2-byte, signed samples. One call may return less than asked, hence the
        // loop.
        const long n = ov_read(decoder, reinterpret_cast<char*>(out + filled), int(usable - filled), 0, 2, 1, &section);
        if (n == 0) {
            *end = End::kEndOfFile;
            break;
        }
        if (n == OV_HOLE) {
            // Holes are counted afresh in each Decode call, and up to kMaxHoles are skipped.
            if (++holes <= kMaxHoles) continue;
            Format::Sprintf(why, whySize, "too many gaps in the stream");
            *end = End::kError;
            break;
        }
        if (n < 0) {
            Format::Sprintf(why, whySize, "decoding failed (%d)", i32(n));
            *end = End::kError;
            break;
        }
        // Chained streams may change format between sections. On a mismatch filled has not
        // advanced, so the new section's bytes are not counted.
        if (section != *bitstream) {
            const vorbis_info* info = ov_info(decoder, section);
            if (!info || info->rate != kRate || info->channels != i32(channels)) {
                Format::Sprintf(why, whySize, "section %d changes the format", section);
                *end = End::kError;
                break;
            }
            *bitstream = section;
        }
        filled += u32(n) > usable - filled ? usable - filled : u32(n);
    }
    return filled;
}

}  // namespace OggReader
