// CPU time of the software mixer: how much of one core a second of 44.1 kHz
// stereo 16-bit output costs with 1, 8, 32, 64 and 128 voices playing,
// beside OpenAL Soft rendering the same number of sources through its
// loopback device in the same run.
//
// Both play the same looping one-second mono sample at 22.05 kHz with a
// spread of pitches (so every voice steps through its sample by a fraction
// per output frame) and a spread of placements: ours through the plain,
// stereo and listener pools with their mix weights and listener gains,
// OpenAL's as positioned sources with its default resampler. Each figure is
// the process CPU time of mixing and converting 20 seconds of output (the
// best of three rounds), scaled to one second.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/shell/app.h"
#include "sound/listener.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/voice.h"
#include "sound/wave_bank.h"

namespace {

constexpr u32 kOutputRate = 44100;
constexpr u32 kSampleRate = 22050;
constexpr u32 kPartFrames = 1024;
constexpr f64 kSeconds = 20.0;
constexpr int kRounds = 3;
const u32 kVoiceCounts[] = {1, 8, 32, 64, 128};

// A bright, busy sample: a saw with a second saw a fifth above.
std::vector<i16> MakeSample() {
    std::vector<i16> pcm(kSampleRate);
    for (u32 i = 0; i < kSampleRate; ++i) {
        const f64 a = std::fmod(i * 110.0 / kSampleRate, 1.0) * 2.0 - 1.0;
        const f64 b = std::fmod(i * 165.0 / kSampleRate, 1.0) * 2.0 - 1.0;
        pcm[i] = i16(std::lround((0.5 * a + 0.3 * b) * 32767.0));
    }
    return pcm;
}

f64 CpuSeconds() { return f64(std::clock()) / CLOCKS_PER_SEC; }

f32 PitchOf(u32 i) { return 0.8f + 0.6f * f32(i % 17) / 16.0f; }

// Our side: the sample as bank entry 0 (a looping engine sample), voices
// taken in list order so that 128 voices fill every pool.
void SetUpOurs(const std::vector<i16>& pcm, u32 voiceCount) {
    static std::vector<u8> wave;
    wave.resize(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) {
        wave[2 * i] = u8(u16(pcm[i]));
        wave[2 * i + 1] = u8(u16(pcm[i]) >> 8);
    }
    Sound::AllocateRecords();
    SampleRecord record;
    record.format = WaveBank::MakeFormat(false, kSampleRate);
    record.bytes = u32(wave.size());
    Sound::records[0] = record;
    Sound::loadedCount = 1;
    Sound::loadedBaseId = 0;
    Sound::waveData = wave.data();
    Sound::CreateListeners();
    Sound::CreateVoices();
    App::active = 1;
    Sound::effectsFade = 1.0f;
    for (u32 l = 0; l < Sound::kListenerCount; ++l) {
        Listener* listener = Sound::GetListener(l);
        listener->SetVolume(1.0f);
        listener->Update3D(Vec3(f32(l) * 6.0f - 12.0f, 0.0f, 10.0f + f32(l)), Vec3(0.0f, 0.0f, -20.0f));
    }
    const f32 mixes[3][8] = {{0, 0, 0, 0, 1, 0, 0, 0}, {1, 0.5f, 0, 0, 0, 0, 0, 0}, {0.3f, 1, 0, 0, 0, 0, 0, 0}};
    for (u32 i = 0; i < voiceCount; ++i) {
        Voice* v = Sound::GetVoice(i);
        v->SetSample(kSampleEngine01Accel);
        v->SetPitch(PitchOf(i));
        v->SetFadeIn(0.0f);
        v->SetGain(0.25f);
        v->SetMix(mixes[i % 3]);
        v->SetPosition(f32(i * 97 % kSampleRate));
        v->Play(1);
    }
}

f64 TimeOurs(u32 voiceCount) {
    const std::vector<i16> pcm = MakeSample();
    SetUpOurs(pcm, voiceCount);
    std::vector<i32> mix(2 * kPartFrames);
    std::vector<u8> out(4 * kPartFrames);
    const u32 parts = u32(kSeconds * kOutputRate / kPartFrames);
    f64 best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const f64 start = CpuSeconds();
        for (u32 p = 0; p < parts; ++p) {
            SoundOutput::Mix(mix.data(), kPartFrames);
            SoundOutput::Convert(mix.data(), kPartFrames, 2, 16, out.data());
        }
        best = std::min(best, CpuSeconds() - start);
    }
    return best / (f64(parts) * kPartFrames / kOutputRate);
}

// OpenAL Soft's side, through the loopback device (mixed on this thread).
f64 TimeOpenAl(u32 voiceCount) {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) return -1.0;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return -1.0;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, ALCint(kOutputRate), ALC_MONO_SOURCES, 256, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return -1.0;
    }
    alcMakeContextCurrent(context);
    const std::vector<i16> pcm = MakeSample();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), ALsizei(kSampleRate));
    std::vector<ALuint> sources(voiceCount);
    alGenSources(ALsizei(voiceCount), sources.data());
    for (u32 i = 0; i < voiceCount; ++i) {
        alSourcei(sources[i], AL_BUFFER, ALint(buffer));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcef(sources[i], AL_PITCH, PitchOf(i));
        alSourcef(sources[i], AL_GAIN, 0.25f);
        alSource3f(sources[i], AL_POSITION, f32(i % 5) * 6.0f - 12.0f, 0.0f, -10.0f - f32(i % 7));
        alSourcei(sources[i], AL_SAMPLE_OFFSET, ALint(i * 97 % kSampleRate));
        alSourcePlay(sources[i]);
    }
    std::vector<i16> out(2 * kPartFrames);
    const u32 parts = u32(kSeconds * kOutputRate / kPartFrames);
    f64 best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const f64 start = CpuSeconds();
        for (u32 p = 0; p < parts; ++p) render(device, out.data(), ALCsizei(kPartFrames));
        best = std::min(best, CpuSeconds() - start);
    }
    alDeleteSources(ALsizei(voiceCount), sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return best / (f64(parts) * kPartFrames / kOutputRate);
}

}  // namespace

int main() {
    std::printf("CPU time per second of 44.1 kHz stereo 16-bit output (%% of one core)\n");
    std::printf("%7s  %12s  %16s  %14s\n", "voices", "our mixer", "OpenAL Soft", "OpenAL / ours");
    for (u32 voices : kVoiceCounts) {
        const f64 ours = TimeOurs(voices);
        const f64 peer = TimeOpenAl(voices);
        if (peer < 0.0) {
            std::printf("%7u  %10.3f %%  %16s  %14s\n", voices, ours * 100.0, "unavailable", "-");
        } else {
            std::printf("%7u  %10.3f %%  %14.3f %%  %13.1fx\n", voices, ours * 100.0, peer * 100.0, peer / ours);
        }
    }
    return 0;
}
