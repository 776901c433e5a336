// What the music tool writes for the game: a piece under every name the game
// opens from "music|" (the title and front-end music, the mini-games', each
// circuit's) and one soundtrack folder of the player's own kind under
// "soundtracks|", all as Ogg Vorbis at 44.1 kHz; and the short test tunes
// (tools/music/tune.h) for the tests and the fuzz seeds.
#pragma once

#include <string>
#include <vector>

#include "tools/music/compose.h"
#include "tools/music/music_lint.h"
#include "tools/music/tune.h"

namespace Music {

// Every piece of the game lasts at least this long (a sting excepted).
constexpr f64 kPieceSeconds = 92.0;
// The shortest a piece may be and still pass the lint.
constexpr f64 kLintSeconds = 90.0;
// The loudest sample of a piece, as a share of full scale: the mixer adds
// the music to the cues, engines and crowd, and it leaves them room.
constexpr f32 kPiecePeak = 0.5f;
// Variable-bit-rate quality of the game's files.
constexpr f32 kPieceQuality = 0.2f;

struct MusicFile {
    // Below the program folder ("pcdata/music/frontend.ogg").
    std::string path;
    // The piece's name (its seed).
    std::string name;
    Mood mood = Mood::kRace;
    u32 channels = 2;
    // A sting's length; the others last at least kPieceSeconds.
    f64 stingSeconds = 0.0;
};

// The soundtrack folder the tool fills (under the program folder's
// "soundtracks/").
extern const char* const kSampleSoundtrack;

// Every file, in a fixed order.
std::vector<MusicFile> GameMusicFiles();

// A made file: its bytes, what the composer chose, and the lint of its
// samples (a sting is not linted: it plays once).
struct MadeFile {
    std::vector<u8> bytes;
    PieceInfo info;
    LintReport lint;
    f64 seconds = 0.0;
};

// The samples of a game file's piece (interleaved, 44.1 kHz).
std::vector<i16> PieceSamples(const MusicFile& file, PieceInfo* info);

// Composes, plays, lints and encodes the file's piece. False with error
// set when the encoder refuses it or the piece fails its lint.
bool MakeMusicFile(const MusicFile& file, u32 serial, MadeFile* out, std::string* error);

// Makes the short tune and encodes it (the tests' and the fuzz seeds' files).
bool EncodeTune(const std::string& tune, const TuneShape& shape, u32 serial, std::vector<u8>* out,
                std::string* error);

}  // namespace Music
