// Ogg Vorbis files from PCM, with libvorbisenc: the writer our music tool
// uses to make every music file the game streams (and the tests' files).
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Music {

struct OggSettings {
    u32 channels = 2;
    u32 rate = 44100;
    // Variable-bit-rate quality, -0.1 .. 1.
    f32 quality = 0.3f;
    // The Ogg stream's serial number (files chained together need
    // different ones).
    u32 serial = 1;
    // Audio packets per page; 0 leaves it to the Ogg layer (pages of about
    // 4 KB). Small pages give damaged-stream tests something to lose.
    u32 packetsPerPage = 0;
};

// Encodes interleaved frames (pcm.size() / channels of them) into a whole
// Ogg Vorbis file. False with error set when the encoder refuses the format.
bool EncodeOgg(const std::vector<i16>& pcm, const OggSettings& settings, std::vector<u8>* out, std::string* error);

}  // namespace Music
