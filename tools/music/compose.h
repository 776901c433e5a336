// The music tool's composer: a whole piece from a name. The name seeds its
// key, mode and tempo, its chord progressions and melodies; the mood gives
// its form and instruments. A piece runs through sections (an intro,
// verses and choruses, a bridge, a break, an outro) with a bass line, a
// lead, chords and drums; no section comes back the same: a verse or chorus
// heard again has new melody notes, another bass figure and drum pattern,
// and the last chorus of a race piece is a tone higher. The menu music is
// slower and softer than the race music; the mini-games' sits between.
// A sting is a few seconds' jingle for a logo, played once.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"
#include "tools/music/score.h"

namespace Music {

enum class Mood : u8 { kRace, kMenu, kArcade, kSting };

// What the composer chose, for the tool's report and the tests.
struct PieceInfo {
    f64 bpm = 0;
    i32 key = 0;  // the tonic's pitch class, 0 = C
    const char* mode = "";
    u32 bars = 0;
    std::string form;  // the sections in order, "intro 4, verse 8, ..."
    // The pitch classes of its scale: bit n for n semitones above C.
    u16 scale = 0;
};

// The score of the piece. Its length is whole bars, at least minSeconds
// (a sting is minSeconds long).
Score Compose(const std::string& name, Mood mood, f64 minSeconds, PieceInfo* info = nullptr);

const char* MoodName(Mood mood);

}  // namespace Music
