// Ogg Vorbis files for tests, made by our music tool, and their decoded
// samples through the game's own reader. Tests that include this link the
// music tool's library.
#pragma once

#include <gtest/gtest.h>

#include <bit>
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
// (interleaved), or about its first maxSeconds when that is not 0; empty
// when the reader refuses it (why says why).
inline std::vector<i16> DecodeAll(const char* path, u32* channels = nullptr, std::string* why = nullptr,
                                  f64 maxSeconds = 0.0) {
    std::vector<i16> pcm;
    FileReader reader;
    char text[128] = "cannot be read";
    u32 count = 0;
    OggVorbis_File decoder;
    if (!reader.Open(path) || !OggReader::Open(&decoder, reader.Stream(), &count, text, sizeof text)) {
        if (why) *why = text;
        return pcm;
    }
    const size_t most = maxSeconds > 0.0 ? size_t(maxSeconds * 44100.0) * count : 0;
    int section = 0;
    // Decoded into words, as little-endian words were asked of the decoder:
    // copied whole on a little-endian machine (the tests are built without
    // optimisation, and a game file is a hundred seconds long).
    std::vector<i16> words(8192);
    u8* bytes = reinterpret_cast<u8*>(words.data());
    for (;;) {
        OggReader::End end = OggReader::End::kNone;
        const u32 n = OggReader::Decode(&decoder, bytes, u32(words.size() * 2), count, &section, &end, text, sizeof text);
        if constexpr (std::endian::native != std::endian::little) {
            for (u32 i = 0; i < n / 2; ++i) words[i] = i16(u16(bytes[2 * i] | bytes[2 * i + 1] << 8));
        }
        pcm.insert(pcm.end(), words.begin(), words.begin() + n / 2);
        if (most != 0 && pcm.size() >= most) break;
        if (end != OggReader::End::kNone) {
            if (end == OggReader::End::kError && why) *why = text;
            break;
        }
    }
    ov_clear(&decoder);
    if (channels) *channels = count;
    return pcm;
}

// The loudest sample (plain loops: the tests are built without
// optimisation).
inline i32 Peak(const std::vector<i16>& pcm) {
    i32 peak = 0;
    const i16* p = pcm.data();
    for (size_t i = 0, n = pcm.size(); i < n; ++i) {
        const i32 v = p[i] < 0 ? -i32(p[i]) : i32(p[i]);
        if (v > peak) peak = v;
    }
    return peak;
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
