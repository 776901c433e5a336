// Reading PCM WAV files for the wave-bank tool: RIFF/WAVE with a "fmt "
// chunk of format 1 (8 or 16 bits, mono or stereo) and a "data" chunk;
// other chunks are skipped. Every size is checked against the file.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Xwb {

struct WavData {
    u32 rate = 0;
    u32 channels = 0;
    std::vector<i16> samples;  // interleaved, 8-bit input scaled to 16 bits

    u32 Frames() const { return channels ? u32(samples.size() / channels) : 0; }
};

// False with error set for anything else or a damaged file.
bool ParseWav(const u8* bytes, size_t size, WavData* out, std::string* error);
bool ReadWavFile(const std::string& path, WavData* out, std::string* error);

}  // namespace Xwb
