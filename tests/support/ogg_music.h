// Ogg Vorbis files for tests, made by our music tool, and their decoded
// samples through the game's own reader. Tests that include this link the
// music tool's library.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/files/file_task.h"
#include "sound/ogg_reader.h"
#include "tools/music/music_files.h"
#include "tools/music/ogg_writer.h"
#include "tools/music/tune.h"

namespace OggMusic {

// The bytes of a synthesised tune.
inline std::string Bytes(const std::string& tune, f64 seconds, u32 channels, u32 rate = 44100, u32 serial = 1) {
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(Music::EncodeTune(tune, {seconds, channels, rate}, serial, &bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

// Every frame of a file of the file system, as the game decodes it
// (interleaved); empty when the reader refuses it (why says why).
inline std::vector<i16> DecodeAll(const char* path, u32* channels = nullptr, std::string* why = nullptr) {
    std::vector<i16> pcm;
    FileReader reader;
    char text[128] = "cannot be read";
    u32 count = 0;
    OggVorbis_File decoder;
    if (!reader.Open(path) || !OggReader::Open(&decoder, reader.Stream(), &count, text, sizeof text)) {
        if (why) *why = text;
        return pcm;
    }
    int section = 0;
    std::vector<u8> chunk(16384);
    for (;;) {
        OggReader::End end = OggReader::End::kNone;
        const u32 n = OggReader::Decode(&decoder, chunk.data(), u32(chunk.size()), count, &section, &end, text,
                                        sizeof text);
        // Little-endian words, as asked of the decoder; filled by index (the
        // tests are built without optimisation, and a game file is a
        // hundred seconds long).
        const size_t at = pcm.size();
        pcm.resize(at + n / 2);
        i16* out = pcm.data() + at;
        const u8* in = chunk.data();
        for (u32 i = 0; i < n / 2; ++i) out[i] = i16(u16(in[2 * i] | in[2 * i + 1] << 8));
        if (end != OggReader::End::kNone) {
            if (end == OggReader::End::kError && why) *why = text;
            break;
        }
    }
    ov_clear(&decoder);
    if (channels) *channels = count;
    return pcm;
}

// Pearson correlation of two equally long series.
inline f64 Correlation(const std::vector<f64>& a, const std::vector<f64>& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    if (n == 0) return 0.0;
    f64 ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= f64(n);
    mb /= f64(n);
    f64 ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace OggMusic
