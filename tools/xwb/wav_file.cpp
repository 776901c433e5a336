/*
 * Reads a WAV file whole into memory, then walks its chunks from byte 12 until a data chunk ends
 * the search. The format chunk must come first, because its fields decide how the data bytes are
 * split and widened. Success replaces *out in one move at the very end; a failure leaves it as it
 * was and sets *error.
 */
#include "tools/xwb/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Xwb {

namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters.
u32 Le16(const u8* p) { return u32(p[0]) | u32(p[1]) << 8; }
u32 Le32(const u8* p) { return Le16(p) | Le16(p + 2) << 16; }

}  // namespace

bool ParseWav(const u8* bytes, size_t size, WavData* out, std::string* error) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    u32 format = 0;
    u32 channels = 0;
    u32 rate = 0;
    u32 bits = 0;
    size_t at = 12;
    // Relies on at never passing size: the subtraction is unsigned and would wrap to a huge value.
    // Fewer than 8 bytes left cannot hold a chunk header, so they are ignored.
    while (size - at >= 8) {
        const u8* chunk = bytes + at;
        const u64 length = Le32(chunk + 4);
        const size_t body = at + 8;
        if (length > size - body) {
            *error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) {
                *error = "format chunk too short";
                return false;
            }
            format = Le16(bytes + body);
            channels = Le16(bytes + body + 2);
            rate = Le32(bytes + body + 4);
            bits = Le16(bytes + body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                *error = "data before the format chunk";
                return false;
            }
            if (format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0) {
                *error = "only 8- or 16-bit PCM, mono or stereo, is read";
                return false;
            }
            const u32 frameBytes = channels * bits / 8;
            // Rounds down, dropping a partial last frame: 10 bytes of 16-bit stereo at 4 bytes a
            // frame give 2 frames.
            const size_t frames = size_t(length) / frameBytes;
            WavData wav;
            wav.rate = rate;
            wav.channels = channels;
            wav.samples.resize(frames * channels);
            const u8* p = bytes + body;
            for (size_t i = 0; i < wav.samples.size(); ++i) {
                // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                wav.samples[i] = bits == 8 ? i16((i32(p[i]) - 128) * 256) : i16(u16(Le16(p + 2 * i)));
            }
            *out = std::move(wav);
            return true;
        }
        at = body + size_t(length) + (length & 1);  // chunks are padded to even sizes
        // An odd last chunk without its pad byte puts at one past size; stopping here keeps the
        // loop's subtraction from wrapping.
        if (at > size) break;
    }
    *error = "no data chunk";
    return false;
}

bool ReadWavFile(const std::string& path, WavData* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ParseWav(bytes.data(), bytes.size(), out, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace Xwb
