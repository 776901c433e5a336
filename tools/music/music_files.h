// What the music tool writes for the game: a short synthesised tune under
// every name the game opens from "music|" (the title and front-end music,
// the mini-games', each circuit's), and one soundtrack folder of the
// player's own kind under "soundtracks|", all as Ogg Vorbis at 44.1 kHz.
#pragma once

#include <string>
#include <vector>

#include "tools/music/tune.h"

namespace Music {

struct MusicFile {
    // Below the program folder ("pcdata/music/frontend.ogg").
    std::string path;
    // The tune's name (its seed).
    std::string tune;
    TuneShape shape;
};

// The soundtrack folder the tool fills (under the program folder's
// "soundtracks/").
extern const char* const kSampleSoundtrack;

// Every file, in a fixed order.
std::vector<MusicFile> GameMusicFiles();

// Makes the tune and encodes it.
bool EncodeTune(const std::string& tune, const TuneShape& shape, u32 serial, std::vector<u8>* out,
                std::string* error);

}  // namespace Music
