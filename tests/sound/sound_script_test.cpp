// A fixed cue script played through the whole sound system into the WAV sink
// in lockstep with the game's step: start-up cues, a looping engine voice
// heard through a listener as its bike passes, with a fade-in, a pitch change
// and a fade-out, a positional one-shot through a second listener, an
// ambient one-shot, and a spell in the background. The test works the file
// out itself, step by step (which step wakes the mixer for which part, what
// every voice's gain is then, every frame of the mix), and compares it byte
// for byte; the file's checksum is fixed as well, so any change to what the
// game plays shows.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/audio/wav_writer.h"
#include "tests/sound/reference_mix.h"
#include "tests/sound/sound_fixture.h"

namespace sound_script_test {

using SoundTest::SoundFixture;

constexpr int kSteps = 150;
using SoundTest::kFramesPerStep;
using SoundTest::kPartFrames;
using SoundTest::kParts;
// FNV-1a of the whole file the script makes.
constexpr u64 kScriptChecksum = 0xaee1a32fb1492c86ull;

std::string g_wavPath;
Plat::Audio::Device* ScriptSink() { return Plat::Audio::CreateWavDevice(g_wavPath, true); }

// The script, played on the game (GameSide) and on the test's model (Model).
template <class Target>
void Script(int step, Target& t) {
    if (step == 1) {
        t.Play(kSampleMenuBig, -1, Sound::kMixCentred, 1.0f, 1.0f, 0.0f, true);
        t.Play(kSampleMenuTransition, -1, Sound::kMixStereo, 1.0f, 0.8f, 0.0f, true);
    }
    // Listener 0 follows a bike that passes from left to right.
    t.ListenerVolume(0, 1.0f);
    t.Listener3D(0, Vec3(-40.0f + 0.5f * f32(step), 1.0f, 6.0f), Vec3(30.0f, 0.0f, 0.0f));
    if (step == 3) t.engine = t.Play(kSampleEngine01Accel, 0, Sound::kMixPositional, 1.3f, 0.9f, 30.0f, false);
    if (step == 40) {
        t.ListenerVolume(1, 0.7f);
        t.Listener3D(1, Vec3(-4.0f, 0.0f, 2.0f), Vec3());
        t.Play(kSampleBackfire01, 1, Sound::kMixPositional, 0.9f, 1.0f, 0.0f, true);
    }
    if (step == 60) t.SetPitch(t.engine, 1.6f);
    if (step == 70) t.Play(kSampleThunder1, -1, Sound::kMixCentred, 1.0f, 1.0f, 0.0f, true);
    if (step == 80) t.SetActive(false);
    if (step == 96) t.SetActive(true);
    if (step == 100) t.FadeOut(t.engine, 20.0f);
}

// The game, through its own calls.
struct GameSide {
    Voice* engine = nullptr;

    Voice* Play(u32 id, int listener, const f32* mix, f32 pitch, f32 gain, f32 fadeIn, bool autoRelease) {
        const u32 index = listener < 0 ? 0u : u32(listener);
        Voice* v = Sound::PlaySample(id, &index, pitch, gain, fadeIn, mix, &Sound::kNoExtraA, &Sound::kNoExtraB,
                                     autoRelease ? 1 : 0);
        EXPECT_NE(v, nullptr) << id;
        return v;
    }
    void SetPitch(Voice* v, f32 pitch) { v->SetPitch(pitch); }
    void FadeOut(Voice* v, f32 steps) { v->FadeOut(steps); }
    void ListenerVolume(u32 l, f32 v) { Sound::GetListener(l)->SetVolume(v); }
    void Listener3D(u32 l, const Vec3& p, const Vec3& v) { Sound::GetListener(l)->Update3D(p, v); }
    void SetActive(bool on) { App::active = on ? 1 : 0; }
};

// The model: the rules of the sound core written out plainly.
struct Model {
    struct Voice {
        u32 id;
        int listener;
        f32 mix[5];
        f32 gain;
        f32 fadeLevel;
        f32 fadeStep;
        f32 step;
        f32 position;
        f32 effectiveGain;
        bool playing;
    };
    struct Ear {
        f32 volume = -42.0f;
        f32 first = 0.0f;
        f32 second = 0.0f;
    };
    std::vector<Voice> voices;
    Ear ears[5];
    f32 effectsFade = 0.0f;
    bool active = true;
    size_t engine = 0;
    std::vector<i64> mixes;  // every mixed part, one after another
    std::vector<bool> mixedActive;

    static f32 Volume(u32 id) { return Sound::VolumeVar(id)->value; }

    f32 Effective(const Voice& v) const {
        f32 e = Volume(v.id) * v.gain * v.fadeLevel;
        if (Sound::KindOf(v.id) == 0) e = e * 10.0f * 0.1f;
        if (Sound::KindOf(v.id) == 1) e = e * 10.0f * 0.1f * 1.0f * effectsFade * Sound::sfxVolFade.value;
        return e;
    }
    static f32 StepOf(u32 id, f32 pitch) {
        return f32(f64(Sound::RecordAt(id)->Rate()) / 44100.0 * f64(pitch));
    }

    size_t Play(u32 id, int listener, const f32* mix, f32 pitch, f32 gain, f32 fadeIn, bool) {
        Voice v{id, listener, {mix[0], mix[1], mix[2], mix[3], mix[4]}, std::clamp(gain, 0.0f, 1.0f),
                fadeIn == 0.0f ? 1.0f : 0.0f, fadeIn == 0.0f ? 0.0f : 1.0f / fadeIn, StepOf(id, pitch), 0.0f, 0.0f,
                true};
        v.effectiveGain = Effective(v);
        voices.push_back(v);
        return voices.size() - 1;
    }
    void SetPitch(size_t v, f32 pitch) {
        const f32 s = StepOf(voices[v].id, pitch);
        if (std::fabs(s - voices[v].step) > 1e-5f) voices[v].step = s;
    }
    void FadeOut(size_t v, f32 steps) { voices[v].fadeStep = -1.0f / steps; }
    void ListenerVolume(u32 l, f32 v) {
        const f32 e = 10.0f * v * 0.1f * 1.0f * effectsFade * Sound::sfxVolFade.value;
        if (std::fabs(e - ears[l].volume) > 1e-5f) ears[l].volume = e;
    }
    void Listener3D(u32 l, const Vec3& p, const Vec3&) {
        f32 g = ears[l].volume;
        const f32 d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (d > Sound::minDistance.value) g = g / std::sqrt(d - Sound::minDistance.value + 1.0f);
        const f32 x = d < 1e-5f ? 0.0f : p.x / d;
        ears[l].first = g * std::clamp(0.5f + 0.5f * x, 0.0f, 1.0f);
        ears[l].second = g * std::clamp(0.5f - 0.5f * x, 0.0f, 1.0f);
    }
    void SetActive(bool on) { active = on; }

    // One step of the sound update: the effects fade (a race runs all
    // along), then every playing voice's fade.
    void Update() {
        effectsFade = std::min(effectsFade + 0.05f, 1.0f);
        for (Voice& v : voices) {
            if (!v.playing) continue;
            if (v.fadeStep != 0.0f) {
                v.fadeLevel += v.fadeStep;
                if (v.fadeLevel >= 1.0f) {
                    v.fadeLevel = 1.0f;
                    v.fadeStep = 0.0f;
                } else if (v.fadeLevel <= 0.0f) {
                    v.fadeLevel = 0.0f;
                    v.fadeStep = 0.0f;
                    v.playing = false;
                }
            }
            v.effectiveGain = Effective(v);
        }
    }

    // One part mixed by the mixer thread.
    void MixPart() {
        const size_t at = mixes.size();
        mixes.resize(at + 2 * kPartFrames, 0);
        mixedActive.push_back(active);
        if (!active) return;
        for (Voice& v : voices) {
            if (!v.playing) continue;
            SoundTest::ReferenceVoice ref{Sound::RecordAt(v.id), Sound::Loops(v.id), v.position, v.step, 0, 0,
                                          v.effectiveGain};
            if (v.listener >= 0) {
                SoundTest::ListenerVolumes(ears[v.listener].first, ears[v.listener].second, &ref.first, &ref.second);
            } else {
                SoundTest::WeightVolumes(v.mix, &ref.first, &ref.second);
            }
            v.playing = SoundTest::ReferenceMix(ref, mixes, at, kPartFrames);
            v.position = ref.position;
        }
    }
};

u64 Fnv1a(const std::string& bytes) {
    u64 h = 14695981039346656037ull;
    for (char c : bytes) h = (h ^ u8(c)) * 1099511628211ull;
    return h;
}

class SoundScript : public SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return ScriptSink; }
    // Left in the build folder afterwards, to be listened to. Its samples
    // are the fixture's ramps, every one of them above zero (their values
    // tell the samples apart), so the file sits above zero and clicks where
    // a voice starts or stops: that is the test's bank, not the mix, which
    // keeps a tone centred on zero there (CentredTone in mixer_test.cpp).
    void SetUp() override {
        g_wavPath = std::string(VELKOR_BINARY_DIR) + "/sound_script.wav";
        SoundFixture::SetUp();
    }
};

TEST_F(SoundScript, TheLockstepWavIsTheOneTheScriptMakes) {
    StartSound();
    Game::flags = Game::kFlagRaceRunning;
    GameSide game;
    Model model;
    u64 consumed = 0;
    u32 mixesDone = 0;
    for (int step = 1; step <= kSteps; ++step) {
        Script(step, game);
        Script(step, model);
        Sound::Update();
        model.Update();
        // The sink plays one step's frames; each part start it reaches
        // wakes the mixer for the part just played.
        consumed += kFramesPerStep;
        while (u64(mixesDone + 1) * kPartFrames <= consumed) {
            model.MixPart();
            ++mixesDone;
        }
    }
    SoundOutput::Shutdown();

    // The file: the parts the ring started with (silence), then mix k in
    // the ring's part k - 1, heard one ring later.
    const u32 frames = kSteps * kFramesPerStep;
    std::string expected(Plat::Audio::WavWriter::kHeaderBytes + 4 * frames, '\0');
    Plat::Audio::Format format;
    Plat::Audio::WavWriter::BuildHeader(format, 4 * frames, reinterpret_cast<u8*>(expected.data()));
    for (u32 f = kParts * kPartFrames; f < frames; ++f) {
        const u32 mix = f / kPartFrames - kParts;  // 0-based: the mix of the step that reached part start k = mix + 1
        for (u32 c = 0; c < 2; ++c) {
            const i32 value = i32(u32(u64(model.mixes[size_t(mix) * 2 * kPartFrames + 2 * (f % kPartFrames) + c])));
            const i32 sample = std::clamp(value >> 8, -32768, 32767);
            expected[Plat::Audio::WavWriter::kHeaderBytes + 4 * f + 2 * c] = char(u8(u32(sample)));
            expected[Plat::Audio::WavWriter::kHeaderBytes + 4 * f + 2 * c + 1] = char(u8(u32(sample) >> 8));
        }
    }

    std::ifstream in(g_wavPath, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(u8(written[i]), u8(expected[i])) << "byte " << i << " (frame " << (i - 44) / 4 << ")";
    }
    EXPECT_EQ(Fnv1a(written), kScriptChecksum) << std::hex << Fnv1a(written);

    // What the script should be heard to do: the cues at once, the
    // background silent, the engine gone after its fade-out.
    const auto loudest = [&](u32 from, u32 to) {
        i32 peak = 0;
        for (u32 f = from; f < to && f < frames; ++f) {
            for (u32 c = 0; c < 2; ++c) {
                const u8* p = reinterpret_cast<const u8*>(written.data()) + 44 + 4 * f + 2 * c;
                peak = std::max(peak, std::abs(i32(i16(u16(p[0] | p[1] << 8)))));
            }
        }
        return peak;
    };
    // About where the sound a step makes is heard: a ring of parts later.
    const auto heardAt = [](u32 step) { return step * kFramesPerStep + kParts * kPartFrames; };
    EXPECT_EQ(loudest(0, kParts * kPartFrames), 0);        // the ring's first round
    EXPECT_GT(loudest(heardAt(0), heardAt(0) + 200), 1000);  // the start-up cues
    EXPECT_GT(loudest(heardAt(30), heardAt(39)), 100);      // the engine alone
    EXPECT_EQ(loudest(heardAt(82), heardAt(94)), 0);        // in the background
    EXPECT_EQ(loudest(heardAt(123), frames), 0);            // all over
}

}  // namespace sound_script_test
