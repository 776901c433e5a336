// The saved settings record's sound options, as the sound code reads them on
// every gain it works out.
#pragma once

#include "core/types.h"

namespace SavedSettings {

// The volumes of the sound options menu, 0..10.
struct SoundOptions {
    i32 musicVolume = 6;
    i32 effectsVolume = 10;
    // The soundtrack folder chosen for stream kind 3 (a folder name under
    // "soundtracks|"; empty: none).
    char soundtrack[256] = {};
};
extern SoundOptions sound;

}  // namespace SavedSettings
