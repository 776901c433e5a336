// A piece of music as the composer writes it down: timed notes, each for one
// instrument of the synthesiser (tools/music/instruments.h), in seconds.
#pragma once

#include <vector>

#include "core/types.h"

namespace Music {

enum class Instrument : u8 {
    // Melodic: a note's pitch is its MIDI number (fractional allowed).
    kSawLead,     // two detuned saws through a closing filter: the race lead
    kPulseLead,   // a hollow pulse with a quick pluck: the arcade lead
    kKeys,        // a soft bell-like electric piano: the calm lead
    kBell,        // a glassy counter-melody
    kSawBass,     // a plucked, filtered saw with a sine under it
    kRoundBass,   // a soft triangle bass
    kPad,         // a slow, warm chord bed of detuned saws
    kSoftPad,     // a slow chord bed of sines and triangles
    kArp,         // short square plucks for arpeggios
    // Drums: the pitch only tunes them.
    kKick,
    kSnare,
    kClap,
    kClosedHat,
    kOpenHat,
    kShaker,
    kTom,
    kCrash,
};

struct Note {
    f64 start = 0;   // seconds from the piece's start
    f64 length = 0;  // seconds the key is held (the sound may ring on)
    f32 pitch = 60;  // MIDI note number
    // Up to three further pitches sounded with it as one chord (0: none):
    // the chord beds play their triads so.
    f32 chord[3] = {0, 0, 0};
    f32 velocity = 1;
    f32 pan = 0.5f;  // 0 left .. 1 right
    Instrument instrument = Instrument::kKeys;
};

struct Score {
    std::vector<Note> notes;
    f64 seconds = 0;  // the piece's length: where it loops back to its start
    f64 beat = 0.5;   // seconds per beat (the lead's echo keeps time with it)
};

}  // namespace Music
