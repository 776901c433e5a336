// Wave-bank recipes: the text from which our wave-bank tool makes a ".xwb"
// bank. One directive a line; "#" starts a comment; words are separated by
// blanks. A bank is a list of samples in the order of their sample numbers.
//
//   bank NAME                                the bank's name (its header)
//   sample NAME SECONDS [rate HZ] [stereo] [loop]
//                                            starts a sample: its length,
//                                            rate (22050 by default) and
//                                            channels; "loop" makes its end
//                                            run seamlessly into its start
//   tone WAVE HZ [to HZ] [gain G] [pan P] [at S] [for S]
//                                            a sine, square, saw or triangle
//                                            wave, swept (exponentially) to
//                                            the second frequency when given
//   noise [gain G] [lowpass HZ] [pan P] [at S] [for S]
//                                            white noise, optionally through
//                                            a one-pole low-pass filter
//   wav FILE [gain G] [at S]                 a PCM WAV file (8 or 16 bits,
//                                            mono or stereo), resampled to
//                                            the sample's rate; its path is
//                                            relative to the recipe
//   envelope ATTACK DECAY SUSTAIN RELEASE    seconds, level, seconds
//   tremolo HZ DEPTH                         amplitude modulation
//
// Layers (tone, noise, wav) of a sample are added; "at" and "for" place a
// layer in time (seconds from the sample's start; to the end by default);
// pan runs from -1 (first channel) to 1 (second channel) in stereo samples.
// The envelope and the tremolo shape the sum, which is then limited to full
// scale.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace Xwb {

enum class Wave { Sine, Square, Saw, Triangle };

struct Layer {
    enum class Kind { Tone, Noise, Wav };
    Kind kind = Kind::Tone;
    Wave wave = Wave::Sine;
    f64 frequency = 0.0;
    f64 frequencyEnd = 0.0;  // == frequency without a sweep
    f64 gain = 1.0;
    f64 pan = 0.0;
    f64 lowpass = 0.0;   // Hz; 0 none
    f64 at = 0.0;        // seconds
    f64 duration = 0.0;  // seconds; 0 to the sample's end
    std::string file;
};

struct Envelope {
    bool set = false;
    f64 attack = 0.0;
    f64 decay = 0.0;
    f64 sustain = 1.0;
    f64 release = 0.0;
};

struct SampleRecipe {
    std::string name;
    f64 seconds = 0.0;
    u32 rate = 22050;
    bool stereo = false;
    bool loop = false;
    std::vector<Layer> layers;
    Envelope envelope;
    f64 tremoloHz = 0.0;
    f64 tremoloDepth = 0.0;
    int line = 0;
};

struct BankRecipe {
    std::string name;
    std::vector<SampleRecipe> samples;
};

// False with error ("line N: ...") for a line that is not a directive above,
// a missing or bad value, or a layer before the first sample.
bool ParseRecipe(const std::string& text, BankRecipe* bank, std::string* error);

}  // namespace Xwb
