// CPU time of one step of the race's sound update with twenty bikes (the
// crowd's update: the nearest-five assignment, five bike sound objects and
// the crowd's ambience; then the voices' update, as the sound core's step
// runs it; moving the bikes is counted in), beside the mixer mixing that step's 735 frames of
// output, and beside OpenAL Soft taking twenty sources' positions,
// velocities, pitches and gains for the same step (a peer of the benchmark
// only, through its loopback device). Each figure is the best of three
// rounds of 3600 steps, per step.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "sound/crowd.h"
#include "sound/bike_sound.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/voice.h"
#include "sound/wave_bank.h"

namespace {

constexpr u32 kOutputRate = 44100;
constexpr u32 kSampleRate = 22050;
// 44100 / 60 is 735 frames, a whole number, so a step's output needs no rounding. The samples are
// at half the output rate.
constexpr u32 kFramesPerStep = kOutputRate / 60;
constexpr i32 kBikes = 20;
constexpr i32 kSteps = 3600;
constexpr int kRounds = 3;

// std::clock counts the processor time of the process, so waiting does not enter the figures.
f64 CpuSeconds() { return f64(std::clock()) / CLOCKS_PER_SEC; }

// These live for the whole program because the sound code and the bike table are given plain
// pointers to them. Resizing g_wave after SetUpSound would leave Sound::waveData pointing at freed
// memory.
std::vector<u8> g_wave;
Entrant g_entrants[kBikes];
Bike g_bikes[kBikes];
Camera g_camera;

// Every sample of the race bank is one second of a saw.
void SetUpSound() {
    g_wave.resize(kSampleRate * 2);
    for (u32 i = 0; i < kSampleRate; ++i) {
        // The fraction of i * 110 / 22050 climbs from 0 to 1 110 times a second, about every 200
        // samples, and is scaled to run from -12000 to just under 12000.
        const i16 v = i16(std::lround((std::fmod(i * 110.0 / kSampleRate, 1.0) * 2.0 - 1.0) * 12000.0));
        // Samples are stored as 16 bits, low byte first, hence two bytes for each in g_wave.
        g_wave[2 * i] = u8(u16(v));
        g_wave[2 * i + 1] = u8(u16(v) >> 8);
    }
    Sound::AllocateRecords();
    SampleRecord record;
    record.format = WaveBank::MakeFormat(false, kSampleRate);
    record.bytes = u32(g_wave.size());
    // All 68 records are copies of one, so whichever sample a sound picks, it has the same format
    // and length.
    for (u32 i = 0; i < 68; ++i) Sound::records[i] = record;
    Sound::loadedCount = 68;
    Sound::loadedBaseId = 0;
    Sound::waveData = g_wave.data();
    Sound::CreateListeners();
    Sound::CreateVoices();
    BikeSounds::Create();
    App::active = 1;
    Sound::effectsFade = 1.0f;
    Game::flags = Game::kFlagRaceRunning;
    RaceClock::phase = 6;
    RaceClock::frame = 1000;
    for (i32 i = 0; i < kBikes; ++i) {
        g_entrants[i].kind = kEntrantComputer;
        Bike& b = g_bikes[i];
        b.index = i;
        b.entrant = &g_entrants[i];
        b.maxRevs = 14000;
        // The bikes differ on purpose: revs run from 6000 to 11700, below maxRevs, gears from 1 to
        // 6 and engine models from 1 to 9, and every third bike, starting with bike 0, has its
        // throttle closed.
        b.revs = 6000 + 300 * f32(i);
        b.shownGear = 1 + i % 6;
        b.throttle = i % 3 ? 200 : 0;
        b.engineModel = 1 + i % 9;
        b.crowdLevel[0] = 120;
        b.crowdLevel[1] = 60;
        Bikes::table[i] = &b;
    }
    Bikes::count = kBikes;
    g_camera.kind = Camera::kChase1;
    g_camera.target = &g_bikes[0];
    Cameras::active[0] = &g_camera;
    Cameras::activeCount = 1;
}

// The field strung along a straight, moving on a little every step.
void MoveBikes(i32 step) {
    for (i32 i = 0; i < kBikes; ++i) {
        Bike& b = g_bikes[i];
        // 0.8 a step is 48 a second at 60 steps. Bikes are 12 apart and sway by up to 3, but
        // neighbours sway almost together, so their order along z holds.
        const f32 z = f32(step) * 0.8f + f32(i) * 12.0f + 3.0f * std::sin(f32(step + i) * 0.01f);
        const Vec3 next(f32(i % 3) * 2.0f - 2.0f, 0.0f, z);
        // The displacement has to be taken before the position is overwritten. When a later round
        // starts again at step 0, the field jumps back, giving one displacement of nearly 2880.
        b.displacement = next - b.position;
        b.position = next;
    }
    // Bike 0 is the rearmost, so from 6 behind it the whole field lies ahead, further away with
    // each index.
    g_camera.position = g_bikes[0].position + Vec3(0, 2, -6);
}

// The bikes move first, so the crowd's update sees this step's positions and displacements, and
// the voices are updated after it. Sound state and RaceClock::frame carry on from round to round;
// only the step number restarts.
f64 TimeSoundUpdate() {
    f64 best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const f64 start = CpuSeconds();
        for (i32 s = 0; s < kSteps; ++s) {
            MoveBikes(s);
            ++RaceClock::frame;
            Crowd::Update();
            Sound::UpdateVoices();
        }
        best = std::min(best, CpuSeconds() - start);
    }
    return best / kSteps;
}

f64 TimeMixer() {
    // Two values a frame, left and right: 1470 for a step.
    std::vector<i32> mix(2 * kFramesPerStep);
    f64 best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const f64 start = CpuSeconds();
        for (i32 s = 0; s < kSteps; ++s) SoundOutput::Mix(mix.data(), kFramesPerStep);
        best = std::min(best, CpuSeconds() - start);
    }
    return best / kSteps;
}

// Returns -1 when the loopback device or its context cannot be had, which main prints as
// unavailable. No source is played and no output is rendered, so the figure covers the parameter
// calls alone.
f64 TimeOpenAl() {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopback) return -1.0;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return -1.0;
    // Pairs of name and value, ended by a single 0. The 64 mono sources asked for leave room for
    // the 20 used.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, ALCint(kOutputRate), ALC_MONO_SOURCES, 64, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return -1.0;
    }
    alcMakeContextCurrent(context);
    std::vector<ALuint> sources(kBikes);
    alGenSources(ALsizei(kBikes), sources.data());
    f64 best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const f64 start = CpuSeconds();
        for (i32 s = 0; s < kSteps; ++s) {
            for (i32 i = 0; i < kBikes; ++i) {
                const f32 z = f32(s) * 0.8f + f32(i) * 12.0f;
                alSource3f(sources[i], AL_POSITION, f32(i % 3) * 2.0f - 2.0f, 0.0f, z);
                // 48 a second matches the 0.8 a step by which the positions advance.
                alSource3f(sources[i], AL_VELOCITY, 0.0f, 0.0f, 48.0f);
                // Pitch runs from 1.0 to 1.499 and gain from 0.5 to about 0.95, both changing from
                // step to step so that the calls do not repeat one value.
                alSourcef(sources[i], AL_PITCH, 1.0f + 0.001f * f32((s + i) % 500));
                alSourcef(sources[i], AL_GAIN, 0.5f + 0.0005f * f32((s * 7 + i) % 900));
            }
        }
        best = std::min(best, CpuSeconds() - start);
    }
    // Sources are deleted while their context is still current; then the context is released and
    // destroyed, and the device is closed last.
    alDeleteSources(ALsizei(kBikes), sources.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return best / kSteps;
}

}  // namespace

int main() {
    SetUpSound();
    // The sound update has to be timed before the mixer, as it leaves behind the playing voices
    // that the mixer then mixes. The counts are taken in between, so they describe the state the
    // update left.
    const f64 update = TimeSoundUpdate();
    i32 playing = 0, held = 0;
    for (u32 v = 0; v < Sound::kVoiceCount; ++v) playing += Sound::GetVoice(v)->state.Get() == kVoicePlaying ? 1 : 0;
    for (const BikeSound& o : BikeSounds::objects) held += o.bike ? 1 : 0;
    const f64 mixer = TimeMixer();
    const f64 openal = TimeOpenAl();
    std::printf("CPU time of one race step's sound with %d bikes (microseconds a step; %d bike objects held, %d "
                "voices playing)\n",
                kBikes, held, playing);
    std::printf("  race sound update (assignment, 5 bike objects, crowd, voices)  %8.2f\n", update * 1e6);
    std::printf("  mixer mixing the step's %u frames                               %8.2f   update / mixer %.2f\n",
                kFramesPerStep, mixer * 1e6, update / mixer);
    // The negative marker is caught here so that it never reaches the division.
    if (openal < 0.0) {
        std::printf("  OpenAL Soft: unavailable\n");
    } else {
        std::printf("  OpenAL Soft setting %d sources' pose, pitch and gain           %8.2f   update / OpenAL %.2f\n", kBikes,
                    openal * 1e6, update / openal);
    }
    return 0;
}
