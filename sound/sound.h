// The sound system as the rest of the game calls it: start-up, the sound cues
// (PlaySample), the stop rules and the per-step update, the levels the race
// and the mini-games set, and the wave bank of the current mode.
//
// Every sound effect is a sample of the loaded wave bank played on one of 128
// voices: 32 plain voices for mono cues and ambient sounds, 16 for stereo
// ones, and 16 for each of the 5 listeners, through which positional sounds
// (bikes, impacts) are heard. The software mixer (sound/sound_output.h)
// plays them on a thread of its own.
//
// Everything here runs on the main thread and does nothing while
// "sound/enable" is off (PlaySample then returns null, which every caller
// takes as "not heard", like a full pool).
#pragma once

#include "core/types.h"
#include "sound/sample_ids.h"
#include "sound/shared_field.h"

class TweakBool;
struct Voice;
struct Listener;
struct VoiceExtraA;
struct VoiceExtraB;

namespace Sound {

// "sound/enable" and "sound/stream/enable": output and streaming stop when off.
extern TweakBool enable;
extern TweakBool streamEnable;

// The levels (1.0 = full): music, its fade, the level of stream kind 5, the
// effects level (ambient sounds and listener volumes; the race sets it) and
// the effects fade (0..1, moved by Update while a race runs). The first four
// are read by the music stream thread (which also moves the music fade), so
// they are shared fields; they read and assign like plain floats.
extern Shared<f32> musicLevel;
extern Shared<f32> musicFade;
extern Shared<f32> streamKind5Level;
extern Shared<f32> effectsLevel;
extern f32 effectsFade;

// The standard mix weights: centred, stereo, and positional (a listener's
// voice ignores its weights; on a voice without one these are silence).
extern const f32 kMixCentred[8];
extern const f32 kMixStereo[8];
extern const f32 kMixPositional[8];
extern const VoiceExtraA kNoExtraA;
extern const VoiceExtraB kNoExtraB;

// Start-up: the sample records, the race bank, the listeners and voices,
// then the output; when the output cannot start "sound/enable" goes off.
void Init();
// The per-step update: the effects fade, every voice's fade, pausing and
// resuming ambient and positional voices, then a lockstep output's step.
void Update();
// Stops voices by flag bits: 1 cues, 2 ambient and positional voices (and
// listener volumes to 0, the effects level to 1, the effects fade to 0),
// 4 every music stream. Stopped voices go idle and are given back.
void StopSounds(u32 flags);

// Plays a sample on a free voice of its pool: the listener's pool (index
// *listenerIndex) for positional samples, else the stereo or the plain pool.
// Returns the voice (owned by the caller unless autoRelease) or null when
// sound is off, no voice of the pool is free, or the id is not in the loaded
// bank.
Voice* PlaySample(u32 id, const u32* listenerIndex, f32 pitch, f32 gain, f32 fadeInTime, const f32* mix,
                  const VoiceExtraA* extraA, const VoiceExtraB* extraB, u8 autoRelease);
// Takes a free voice of the pool (kind 0..2; stereo for the stereo pool;
// the listener index for kind 2): among the voices neither owned nor
// playing, the one idle longest, with 65536 steps' advantage for one that
// last played the same sample. Never steals a playing voice.
Voice* AllocVoice(u32 id, i32 kind, bool stereo, const u32* listenerIndex);

// The effects test of Update without its race-running bit: not frozen, no
// pausing screen, a replay playing at a speed with sound, no training
// challenge asking for quiet.
bool EffectsAudibleInRace();
// Whether the replay being played back lets the race's sound be heard (it
// plays or loops). The race stands above the sound and installs it when the
// program starts (race/replay_hooks.cpp); until then it answers no.
extern bool (*replaySoundHeard)();

// Listener 0..4; null for another index or before Init.
Listener* GetListener(u32 index);
// Voice 0..127 in the mixer's order; null before Init.
Voice* GetVoice(u32 index);

// Loads a ".xwb" wave bank whose first sample is baseId (sounds/wave_bank.h).
void LoadWaveBank(const char* path, i32 baseId);

}  // namespace Sound
