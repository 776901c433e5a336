#include "tools/music/music_files.h"

#include "sound/circuit_music.h"
#include "tools/music/ogg_writer.h"

namespace Music {

const char* const kSampleSoundtrack = "Sample Soundtrack";

namespace {

struct Named {
    const char* name;
    f64 seconds;
    u32 channels;
};

// The streams the game's modes play by name: the title sequence's three,
// the front end and its credits, and each mini-game's.
const Named kNamedStreams[] = {
    {"halvex", 3.0, 2},  {"pellar", 3.0, 2},         {"velkor", 3.0, 2},   {"frontend", 6.0, 2},
    {"credits", 6.0, 2}, {"pinball", 4.0, 1},        {"fishbounce", 4.0, 1}, {"strange_symbol", 4.0, 2},
    {"speed", 4.0, 1},   {"cupid1", 4.0, 1},         {"cupid2", 4.0, 1},   {"cupid3", 4.0, 1},
};

const char* const kSoundtrackTunes[] = {"first_lap", "long_straight", "last_corner"};

}  // namespace

std::vector<MusicFile> GameMusicFiles() {
    std::vector<MusicFile> files;
    for (const Named& n : kNamedStreams) {
        files.push_back({std::string("pcdata/music/") + n.name + ".ogg", n.name, {n.seconds, n.channels, 44100}});
    }
    for (u32 row = 0; row < CircuitMusic::kRows; ++row) {
        const std::string name = CircuitMusic::NameOf(row);
        files.push_back({"pcdata/music/" + name + ".ogg", name, {5.0, 2, 44100}});
    }
    for (const char* tune : kSoundtrackTunes) {
        files.push_back({std::string("soundtracks/") + kSampleSoundtrack + "/" + tune + ".ogg", tune, {4.0, 2, 44100}});
    }
    return files;
}

bool EncodeTune(const std::string& tune, const TuneShape& shape, u32 serial, std::vector<u8>* out,
                std::string* error) {
    OggSettings settings;
    settings.channels = shape.channels;
    settings.rate = shape.rate;
    settings.serial = serial;
    return EncodeOgg(MakeTune(tune, shape), settings, out, error);
}

}  // namespace Music
