/*
 * Turns a caller's settings for one voice into the values the mixer reads. SetSample has to come
 * before SetPitch and SetGain, because the step needs the bank index and the effective gain needs
 * the sample number. SetFadeIn belongs before SetGain, which multiplies by the fade level.
 * UpdateFade then recomputes the gain at each call, even with no fade running, so changed volumes
 * reach a voice that is already playing.
 */
#include "sound/voice.h"

#include <cmath>

#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "sound/sample_table.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/wave_bank.h"

Voice::Voice() {
    for (u32 i = 0; i < 8; ++i) mix[i].Set(i == 5 || i == 6 ? 0.0f : -42.0f);
    extraA = VoiceExtraA{-42.0f, -42.0f, 0};
    extraB = VoiceExtraB{-42.0f, -42.0f, -42.0f, 0};
}

// The bank index is worked out again even for the same number: a bank
// loaded since may hold the number at another place, or not at all.
void Voice::SetSample(u32 id) {
    if (id != sampleId.Get()) sampleId.Set(id);
    bankIndex.Set(Sound::BankIndexOf(id));
}

void Voice::SetPitch(f32 pitch) {
    const SampleRecord* record = Sound::RecordAt(bankIndex.Get());
    const f64 rate = record ? f64(record->Rate()) : 0.0;
    // A 22050 Hz sample on a 44100 Hz output at pitch 1 gives 0.5; without a record the rate, and
    // so the step, is 0.
    const f32 newStep = f32(rate / f64(SoundOutput::freq.value) * f64(pitch));
    if (std::fabs(newStep - step.Get()) > 1e-5f) step.Set(newStep);
}

void Voice::SetGain(f32 g) {
    gain = g < 0.0f ? 0.0f : g > 1.0f ? 1.0f : g;
    effectiveGain.Set(EffectiveGain(gain));
}

void Voice::SetFadeIn(f32 t) {
    if (t == 0.0f) {
        fadeLevel = 1.0f;
        fadeStep = 0.0f;
    } else {
        fadeLevel = 0.0f;
        fadeStep = 1.0f / t;
    }
}

// The fall starts at the current level: from 0.5 with t 10 it takes about 5 updates. t must not be
// 0.
void Voice::FadeOut(f32 t) { fadeStep = -1.0f / t; }

void Voice::SetMix(const f32* weights) {
    if (listener || !weights) return;
    bool differs = false;
    for (u32 i = 0; i < 8; ++i) differs = differs || weights[i] != mix[i].Get();
    if (!differs) return;
    for (u32 i = 0; i < 8; ++i) mix[i].Set(weights[i]);
}

void Voice::StoreExtra(const VoiceExtraA* a, const VoiceExtraB* b) {
    if (!a || !b) return;
    const bool differs = a->a != extraA.a || a->b != extraA.b || a->c != extraA.c || b->a != extraB.a ||
                         b->b != extraB.b || b->c != extraB.c || b->d != extraB.d;
    if (!differs) return;
    extraA = *a;
    extraB = *b;
}

void Voice::Play(u8 keepPosition) {
    // The position goes first; the other way round, the mixer could start from the old one.
    if (keepPosition == 0) position.Set(0.0f);
    state.Publish(kVoicePlaying);
}

void Voice::Stop(u8 pause) {
    const u32 s = state.Get();
    if (s == kVoicePlaying) {
        state.Publish(pause == 1 ? kVoicePaused : kVoiceIdle);
    } else if (s == kVoicePaused && pause != 1) {
        state.Publish(kVoiceIdle);
    }
}

void Voice::Release() {
    // The state is left alone, so a playing voice goes on, and AllocVoice passes it over until it
    // is idle.
    inUse = 0;
    stamp = u32(MainLoop::stepCount);
}

void Voice::UpdateFade() {
    if (fadeStep != 0.0f) {
        fadeLevel += fadeStep;
        if (fadeLevel >= 1.0f) {
            fadeLevel = 1.0f;
            fadeStep = 0.0f;
        } else if (fadeLevel <= 0.0f) {
            // The level stays 0 after the fade, so Play alone does not make the voice audible
            // again; SetFadeIn does.
            fadeLevel = 0.0f;
            fadeStep = 0.0f;
            Stop(0);
        }
    }
    effectiveGain.Set(EffectiveGain(gain));
}

f32 Voice::EffectiveGain(f32 g) const {
    const u32 id = sampleId.Get();
    const TweakFloat* volume = Sound::VolumeVar(id);
    if (!volume) return 0.0f;
    f32 e = volume->value * g * fadeLevel;
    switch (Sound::KindOf(id)) {
    case Sound::kKindCue: e = e * Sound::EffectsVolume() * 0.1f; break;
    case Sound::kKindAmbient:
        e = e * Sound::EffectsVolume() * 0.1f * Sound::effectsLevel * Sound::effectsFade * Sound::sfxVolFade.value;
        break;
    default: break;
    }
    return e;
}
