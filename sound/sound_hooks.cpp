// What the rooms under the sound ask of it, installed when the program
// starts: the track's lightning plays its thunder, a player's fall cuts the
// effects, a challenge plays its cues. They stand below the sound and are handed these instead of
// including it.
#include "career/challenge.h"
#include "racers/bike_controls.h"
#include "sound/sound.h"
#include "track/effects/lightning.h"

namespace sound_hooks {

bool Install() {
    Lightning::playThunder = [](u32 sample, const f32* mix) {
        Sound::PlaySample(sample, nullptr, 1.0f, 1.0f, 0.0f, mix, nullptr, nullptr, 1);
    };
    BikeControls::cutEffectsSound = [] { Sound::effectsFade = 0.0f; };
    Challenges::playCue = [](u32 sample) {
        Sound::PlaySample(sample, nullptr, 1.0f, 1.0f, 0.0f, nullptr, nullptr, nullptr, 1);
    };
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace sound_hooks
