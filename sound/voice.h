// A voice: one sample playing in the software mixer. The 128 voices exist for
// the whole run; a caller takes one (Sound::PlaySample), works it through
// these operations while it owns it, and gives it back with Release. Owning
// and playing are separate: an owned voice may be idle, and a voice given
// back at once (auto-release) plays on to its end by itself.
//
// The main thread calls every operation. The mixer thread reads the state,
// sample, step, mix weights, effective gain and position, writes the
// position, and sets a finished one-shot voice idle; those fields are Shared.
#pragma once

#include "core/types.h"
#include "sound/sample_ids.h"
#include "sound/shared_field.h"

struct Listener;

// Two records a caller may keep with a voice to notice its own changes;
// nothing in the mix reads them.
struct VoiceExtraA {
    f32 a = 0.0f;
    f32 b = 0.0f;
    u32 c = 0;
};
struct VoiceExtraB {
    f32 a = 0.0f;
    f32 b = 0.0f;
    f32 c = 0.0f;
    u8 d = 0;
};

enum VoiceState : u32 { kVoiceIdle = 0, kVoicePlaying = 1, kVoicePaused = 2 };

struct Voice {
    // Every float starts at -42, a value no caller uses, so that the first
    // setting always counts as a change; mix weights 5 and 6, the records,
    // the stamp, the state and the position start at 0.
    Voice();

    // Binds a sample number: the bank index is the number less the loaded
    // bank's first number.
    void SetSample(u32 id);
    // Frames of the sample per output frame: sample rate / output rate x
    // pitch (in double precision); kept unless it moves by more than 1e-5.
    void SetPitch(f32 pitch);
    // Limits g to 0..1, stores it and works out the effective gain.
    void SetGain(f32 g);
    // 0: full level at once; t steps: rises from 0 over t updates (a
    // negative t fades out from silence and stops at the next update).
    void SetFadeIn(f32 t);
    // Falls to silence over t updates, then stops.
    void FadeOut(f32 t);
    // The eight mix weights of a voice without a listener (the mixer reads
    // the first five); copied only when one of them differs.
    void SetMix(const f32* weights);
    void StoreExtra(const VoiceExtraA* a, const VoiceExtraB* b);
    // Playing; from the sample's start unless keepPosition.
    void Play(u8 keepPosition);
    // From playing: paused when pause is 1, else idle; from paused: idle
    // unless pause is 1.
    void Stop(u8 pause);
    bool IsIdle() const { return state.Get() == kVoiceIdle; }
    void ResetPosition() { position.Set(0.0f); }
    void SetPosition(f32 frame) { position.Set(frame); }
    // Gives the voice back: not in use, stamped with the step counter.
    void Release();

    // One update step of the fade, then the effective gain again.
    void UpdateFade();
    // The sample's volume x g x fade level, then by kind: cues x effects
    // volume / 10; ambient sounds also x effects level x effects fade x
    // "sound/sfx_vol_fade"; positional sounds nothing more (their
    // listener's volume carries those).
    f32 EffectiveGain(f32 g) const;

    u8 stereoPool = 0;
    Listener* listener = nullptr;
    u8 inUse = 0;
    u32 stamp = 0;
    Shared<u32> state{kVoiceIdle};
    Shared<u32> bankIndex{Sound::kNoSample};
    Shared<u32> sampleId{Sound::kNoSample};
    Shared<f32> step{-42.0f};
    Shared<f32> mix[8];
    VoiceExtraA extraA;
    VoiceExtraB extraB;
    f32 gain = -42.0f;
    f32 fadeLevel = -42.0f;
    f32 fadeStep = -42.0f;
    Shared<f32> effectiveGain{-42.0f};
    Shared<f32> position{0.0f};
};
