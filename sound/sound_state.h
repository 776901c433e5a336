// The sound core's module state, shared by its files: the voices in the
// mixer's order, the listeners and the levels. All of it is created once
// and lives for the whole run.
#pragma once

#include "core/types.h"

struct Listener;
struct Voice;
class TweakFloat;

namespace Sound {

constexpr u32 kPlainVoices = 32;
constexpr u32 kStereoVoices = 16;
constexpr u32 kListenerCount = 5;
constexpr u32 kVoicesPerListener = 16;
constexpr u32 kVoiceCount = kPlainVoices + kStereoVoices + kListenerCount * kVoicesPerListener;
// Where each pool starts in the voice list.
constexpr u32 kFirstStereoVoice = kPlainVoices;
constexpr u32 kFirstListenerVoice = kPlainVoices + kStereoVoices;

// Null until Init made them.
extern Voice* voices;
extern Listener* listeners;

// "sound/sfx_vol_fade", "sound/3d/min_dist", "sound/doppler" (and the two
// that exist to be set: "sound/3d/rolloff", "sound/3d/max_dist").
extern TweakFloat sfxVolFade;
extern TweakFloat minDistance;
extern TweakFloat dopplerScale;

// The effects volume of the sound options (0..10) as a float.
f32 EffectsVolume();

// Builds the listeners and the voices in their pools (again, for tests).
void CreateListeners();
void CreateVoices();

// The per-step voice update without the output's step (the wave-bank load
// runs it while it waits for the voices to go idle).
void UpdateVoices();

}  // namespace Sound
