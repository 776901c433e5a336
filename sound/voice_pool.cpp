// The voice pools: which voice a sound cue gets, and the stop rules.
#include <new>

#include "core/memory/memory_context.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "sound/listener.h"
#include "sound/sample_table.h"
#include "sound/sound.h"
#include "sound/sound_state.h"
#include "sound/sound_stream.h"
#include "sound/voice.h"
#include "sound/wave_bank.h"

namespace Sound {

// Both arrays stay null until their Create function has run and found memory, so the functions
// here test them before use.
Voice* voices = nullptr;
Listener* listeners = nullptr;

namespace {

// Gives raw memory without running constructors, which is why the callers use placement new. A
// second call returns the same block, and the callers then construct their objects in it afresh.
template <class T>
T* AllocateOnce(T*& slot, u32 count) {
    if (!slot) slot = static_cast<T*>(Mem::MainContext().AllocRaw(sizeof(T) * count));
    return slot;
}

// A run of neighbouring voices in the voices array; with count 0 the search in AllocVoice finds
// nothing.
struct Pool {
    Voice* first;
    u32 count;
};

// The pool of a kind: a listener's own voices for positional samples (a
// stereo one too), else the stereo or the plain voices. Empty for a kind
// outside 0..2 or a listener index outside 0..4.
Pool PoolFor(i32 kind, bool stereo, const u32* listenerIndex) {
    if (!voices || kind < kKindCue || kind > kKindPositional) return {nullptr, 0};
    if (kind == kKindPositional) {
        if (!listenerIndex || *listenerIndex >= kListenerCount) return {nullptr, 0};
        return {voices + kFirstListenerVoice + *listenerIndex * kVoicesPerListener, kVoicesPerListener};
    }
    if (stereo) return {voices + kFirstStereoVoice, kStereoVoices};
    return {voices, kPlainVoices};
}

}  // namespace

void CreateListeners() {
    if (!AllocateOnce(listeners, kListenerCount)) return;
    for (u32 i = 0; i < kListenerCount; ++i) {
        new (&listeners[i]) Listener();
        listeners[i].index = i;
    }
}

void CreateVoices() {
    // CreateListeners has to run first, because the last group of voices keeps pointers into the
    // listeners array.
    if (!listeners || !AllocateOnce(voices, kVoiceCount)) return;
    for (u32 i = 0; i < kVoiceCount; ++i) {
        Voice* v = new (&voices[i]) Voice();
        if (i >= kFirstListenerVoice) {
            v->listener = &listeners[(i - kFirstListenerVoice) / kVoicesPerListener];
        } else if (i >= kFirstStereoVoice) {
            v->stereoPool = 1;
        }
    }
}

Listener* GetListener(u32 index) { return listeners && index < kListenerCount ? &listeners[index] : nullptr; }

Voice* GetVoice(u32 index) { return voices && index < kVoiceCount ? &voices[index] : nullptr; }

Voice* AllocVoice(u32 id, i32 kind, bool stereo, const u32* listenerIndex) {
    if (!enable) return nullptr;
    const Pool pool = PoolFor(kind, stereo, listenerIndex);
    const u32 now = u32(MainLoop::stepCount);
    Voice* best = nullptr;
    u64 bestScore = 0;
    for (u32 i = 0; i < pool.count; ++i) {
        Voice& v = pool.first[i];
        // Both tests are needed: an owned voice may be idle, and a voice already given back may
        // still be playing its end.
        if (v.inUse || v.state.Get() != kVoiceIdle) continue;
        // Steps since the voice was last taken or given back; a voice that
        // last played this sample is preferred, so a repeated cue reuses it.
        u64 score = u64(u32(now - v.stamp));
        // A match beats up to 65535 steps of age: a voice stamped 10 steps ago scores 65546, one
        // with another sample stamped 300 steps ago scores 300. The age is a u32 difference and
        // survives a counter wrap: now 5 and stamp 4294967290 give 11.
        if (v.sampleId.Get() == id) score += 65536;
        // Testing best for null lets a voice with score 0 be chosen; on a tie the lower index
        // wins.
        if (!best || score > bestScore) {
            best = &v;
            bestScore = score;
        }
    }
    if (!best) return nullptr;
    best->inUse = 1;
    best->stamp = now;
    return best;
}

Voice* PlaySample(u32 id, const u32* listenerIndex, f32 pitch, f32 gain, f32 fadeInTime, const f32* mix,
                  const VoiceExtraA* extraA, const VoiceExtraB* extraB, u8 autoRelease) {
    if (!enable) return nullptr;
    // Looked up before a voice is taken, so a sample outside the loaded bank does not leave a
    // voice marked in use.
    const SampleRecord* record = RecordAt(BankIndexOf(id));
    if (!record) return nullptr;
    Voice* v = AllocVoice(id, KindOf(id), record->Stereo(), listenerIndex);
    if (!v) return nullptr;
    v->SetSample(id);
    v->SetPitch(pitch);
    v->SetFadeIn(fadeInTime);
    v->SetGain(gain);
    v->SetMix(mix);
    v->StoreExtra(extraA, extraB);
    // Comes last, so the mixer does not play the voice with settings left from its previous
    // sample.
    v->Play(0);
    // The pointer is still returned, but the caller no longer owns the voice: once idle it can go
    // to another sound.
    if (autoRelease) v->Release();
    return v;
}

void StopSounds(u32 flags) {
    if (!enable || !voices) return;
    for (u32 i = 0; i < kVoiceCount; ++i) {
        Voice& v = voices[i];
        const i32 kind = KindOf(v.sampleId.Get());
        if (kind < 0) continue;  // never had a sample
        const bool stop = kind == kKindCue ? (flags & 1) != 0 : (flags & 2) != 0;
        if (!stop) continue;
        v.Stop(0);
        // Free voices keep their old stamp, and with it their age in the next AllocVoice search.
        if (v.inUse) v.Release();
    }
    if (flags & 2) {
        // The listeners need no null test: voices was tested above, and CreateVoices leaves it
        // null without them.
        for (u32 i = 0; i < kListenerCount; ++i) listeners[i].SetVolume(0.0f);
        effectsLevel = 1.0f;
        effectsFade = 0.0f;
    }
    if (flags & 4) {
        SoundStream::StopAll();
        musicLevel = 1.0f;
        musicFade = 1.0f;
    }
    streamKind5Level = 1.0f;
}

}  // namespace Sound
