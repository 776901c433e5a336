// Start-up, the levels and the per-step update of the sound core.
#include "career/challenge.h"
#include "career/saved_settings.h"
#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/game_settings.h"
#include "sound/bike_sound.h"
#include "sound/listener.h"
#include "sound/sample_table.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/sound_stream.h"
#include "sound/voice.h"
#include "sound/wave_bank.h"
#include "ui/screen_stack.h"

namespace Sound {

TweakBool enable("sound/enable", true);
TweakBool streamEnable("sound/stream/enable", true);
TweakFloat sfxVolFade("sound/sfx_vol_fade", 0.68f, 0.0f, 1.0f);
TweakFloat rolloff("sound/3d/rolloff", 0.4545f, 0.0f, 10.0f);
TweakFloat minDistance("sound/3d/min_dist", 7.5758f, 0.0f, 100.0f);
TweakFloat maxDistance("sound/3d/max_dist", 1000.0f, 0.0f, 1000.0f);
TweakFloat dopplerScale("sound/doppler", 0.15f, 0.0f, 1.0f);

Shared<f32> musicLevel(1.0f);
Shared<f32> musicFade(1.0f);
Shared<f32> streamKind5Level(1.0f);
Shared<f32> effectsLevel(1.0f);
f32 effectsFade = 0.0f;
bool (*replaySoundHeard)() = nullptr;

const f32 kMixCentred[8] = {0, 0, 0, 0, 1, 0, 0, 0};
const f32 kMixStereo[8] = {1, 1, 0, 0, 0, 0, 0, 0};
const f32 kMixPositional[8] = {0, 0, 0, 0, 0, 0, 0, 1};
const VoiceExtraA kNoExtraA{};
const VoiceExtraB kNoExtraB{};

namespace {

// Whether the race's effects are heard this step: a race runs, and the
// rest of the test below.
bool EffectsAudible() { return (Game::flags & 0x1) != 0 && EffectsAudibleInRace(); }

}  // namespace

bool EffectsAudibleInRace() {
    const u32 flags = Game::flags;
    if ((flags & 0x80) != 0) return false;
    if (ScreenStack::AnyScreenWithFlags(1, false)) return false;
    // Matters only while bit 0x10 is set. The pointer is tested before the call, so a hook not yet
    // installed counts as not heard.
    if ((flags & 0x10) != 0 && !(replaySoundHeard && replaySoundHeard())) return false;
    if (GameSettings::mode.index == GameSettings::kModeTraining && Challenges::current &&
        (Challenges::current->flags & 0x10) != 0) {
        return false;
    }
    return true;
}

f32 EffectsVolume() { return f32(SavedSettings::sound.effectsVolume); }

void Init() {
    if (!enable) return;
    AllocateRecords();
    LoadWaveBank("sounds/samples_velkor.xwb", 0);
    CreateListeners();
    CreateVoices();
    // Starting the output also starts the mixer thread, so the bank, listeners and voices are made
    // before it.
    if (!SoundOutput::Start()) {
        // With the switch off, Update returns at once. The levels set further down are not
        // reached, but their definitions gave them the same values.
        enable.Set(false);
        return;
    }
    SoundStream::Start();
    BikeSounds::Create();
    musicLevel = 1.0f;
    effectsLevel = 1.0f;
    streamKind5Level = 1.0f;
    musicFade = 1.0f;
    effectsFade = 0.0f;
}

void UpdateVoices() {
    // Still null if Init ran with sound off and the switch was turned on later.
    if (!voices) return;
    const bool audible = EffectsAudible();
    if (audible) {
        // Takes about 20 steps from 0 to 1. The way down is quicker, 14 steps: thirteen of 0.075
        // leave about 0.025, and the next is clamped to 0.
        effectsFade = effectsFade + 0.05f > 1.0f ? 1.0f : effectsFade + 0.05f;
    } else {
        effectsFade = effectsFade - 0.075f < 0.0f ? 0.0f : effectsFade - 0.075f;
    }
    // The exact comparison works because the clamp stores 0.0f itself. Testing audible as well
    // keeps a fade cut to 0 from outside from stopping voices while the race is still heard.
    const bool silenced = !audible && effectsFade == 0.0f;

    for (u32 i = 0; i < kVoiceCount; ++i) {
        Voice& v = voices[i];
        const u32 state = v.state.Get();
        if (state == kVoicePlaying) {
            v.UpdateFade();
            const i32 kind = KindOf(v.sampleId.Get());
            // Waits for the fade to reach 0, so these voices are not cut off while still loud.
            // Cues are left playing.
            if (silenced && (kind == kKindAmbient || kind == kKindPositional)) v.Stop(1);
        } else if (state == kVoicePaused && !silenced) {
            // A fade-out that ends here stops the voice: it stays stopped.
            v.UpdateFade();
            if (v.state.Get() == kVoicePaused) v.Play(1);
        }
    }
}

void Update() {
    if (!enable) return;
    UpdateVoices();
    SoundStream::Update();
    // Comes last, so a lockstep device plays this step with the voice and stream changes already
    // made.
    SoundOutput::Step();
}

}  // namespace Sound
