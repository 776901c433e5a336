#include "tools/music/music_files.h"

#include "sound/circuit_music.h"
#include "tools/music/instruments.h"
#include "tools/music/ogg_writer.h"

namespace Music {

const char* const kSampleSoundtrack = "Sample Soundtrack";

namespace {

struct Named {
    const char* name;
    Mood mood;
    u32 channels;
    f64 stingSeconds;
};

// The streams the game's modes play by name: the two logos' stings and
// the title's music, the front end and its credits, the mini-games' and
// the music visualiser's. Music heard on its own (the title, the menus,
// the visualiser) is in stereo; music under a game's own sounds (the
// races, the mini-games) in one channel, which halves the data build's
// longest job, the encoding.
const Named kNamedStreams[] = {
    {"halvex", Mood::kSting, 2, 3.0},       {"pellar", Mood::kSting, 2, 3.0},
    {"velkor", Mood::kRace, 2, 0.0},        {"frontend", Mood::kMenu, 2, 0.0},
    {"credits", Mood::kMenu, 2, 0.0},       {"pinball", Mood::kArcade, 1, 0.0},
    {"fishbounce", Mood::kArcade, 1, 0.0},  {"strange_symbol", Mood::kMenu, 2, 0.0},
    {"speed", Mood::kArcade, 1, 0.0},       {"cupid1", Mood::kArcade, 1, 0.0},
    {"cupid2", Mood::kArcade, 1, 0.0},      {"cupid3", Mood::kArcade, 1, 0.0},
};

const char* const kSoundtrackTunes[] = {"first_lap", "long_straight", "last_corner"};

}  // namespace

std::vector<MusicFile> GameMusicFiles() {
    std::vector<MusicFile> files;
    for (const Named& n : kNamedStreams) {
        files.push_back({std::string("pcdata/music/") + n.name + ".ogg", n.name, n.mood, n.channels, n.stingSeconds});
    }
    for (u32 row = 0; row < CircuitMusic::kRows; ++row) {
        const std::string name = CircuitMusic::NameOf(row);
        files.push_back({"pcdata/music/" + name + ".ogg", name, Mood::kRace, 1, 0.0});
    }
    for (const char* tune : kSoundtrackTunes) {
        files.push_back({std::string("soundtracks/") + kSampleSoundtrack + "/" + tune + ".ogg", tune, Mood::kRace, 1, 0.0});
    }
    return files;
}

std::vector<i16> PieceSamples(const MusicFile& file, PieceInfo* info) {
    const bool sting = file.mood == Mood::kSting;
    const Score score = Compose(file.name, file.mood, sting ? file.stingSeconds : kPieceSeconds, info);
    RenderShape shape;
    shape.channels = file.channels;
    shape.rate = 44100;
    shape.peak = kPiecePeak;
    return Render(score, shape);
}

bool MakeMusicFile(const MusicFile& file, u32 serial, MadeFile* out, std::string* error) {
    const std::vector<i16> pcm = PieceSamples(file, &out->info);
    const u32 channels = file.channels ? file.channels : 1;
    out->seconds = f64(pcm.size() / channels) / 44100.0;
    if (file.mood != Mood::kSting) {
        out->lint = Lint(pcm, channels, 44100, kLintSeconds);
        if (!out->lint.fault.empty()) {
            *error = file.path + ": " + out->lint.fault;
            return false;
        }
    }
    OggSettings settings;
    settings.channels = channels;
    settings.rate = 44100;
    settings.serial = serial;
    settings.quality = kPieceQuality;
    return EncodeOgg(pcm, settings, &out->bytes, error);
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
