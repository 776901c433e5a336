// A sound core that a test holds in its hand: a small race bank written to a
// temporary data folder, Sound::Init run over an output device the test
// chooses (by default a lockstep sink that plays only when the test steps
// it, so the mixer never moves behind the test's back), the window active,
// the log captured, and everything shut down again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/saved_settings.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "platform/audio/audio.h"
#include "sound/listener.h"
#include "sound/sample_table.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/voice.h"
#include "sound/wave_bank.h"
#include "tests/support/temp_mounts.h"
#include "tools/xwb/bank_writer.h"

namespace SoundTest {

// One bank entry: its PCM made from integers only, so every machine builds
// the same bytes.
struct Entry {
    u32 rate = 44100;
    bool stereo = false;
    std::vector<i16> pcm;
};

// frames of a ramp that starts at start and climbs by slope per frame
// (interleaved pairs for stereo, the second channel negated).
inline Entry Ramp(u32 frames, i32 start, i32 slope, u32 rate = 44100, bool stereo = false) {
    Entry e;
    e.rate = rate;
    e.stereo = stereo;
    for (u32 i = 0; i < frames; ++i) {
        const i16 v = i16(start + slope * i32(i));
        e.pcm.push_back(v);
        if (stereo) e.pcm.push_back(i16(-v));
    }
    return e;
}

inline std::string BankBytes(const std::vector<Entry>& entries, const char* name = "test") {
    std::vector<Xwb::BankSample> samples;
    for (const Entry& e : entries) samples.push_back({e.rate, e.stereo, e.pcm});
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(Xwb::BuildBank(name, samples, &bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

// The race bank of the tests: 20 entries (sample numbers 0..19), entry i a
// mono ramp of 64 + 8i frames at 44.1 kHz, except the ones the allocation
// rules care about: 0 (a looping positional engine) at 22.05 kHz, 16 (a menu
// cue) and 19 (a positional backfire) in stereo.
inline std::vector<Entry> RaceEntries() {
    std::vector<Entry> entries;
    for (u32 i = 0; i < 20; ++i) entries.push_back(Ramp(64 + 8 * i, 100 * i32(i + 1), 3));
    entries[0] = Ramp(64, 1000, 50, 22050);
    entries[16] = Ramp(96, 2000, -20, 44100, true);
    entries[19] = Ramp(80, 500, 7, 44100, true);
    return entries;
}

inline Plat::Audio::Device* LockstepDevice() { return Plat::Audio::CreateWavDevice("", true); }

// The lockstep sink at the default settings: each step plays 735 frames of
// a buffer of four parts of 1024 frames; mix k (from 0) happens in the step
// whose frames reach (k + 1) x 1024, lands in the ring's part k - 1 and is
// heard a ring later, from frame (k + 4) x 1024 of the file.
constexpr u32 kFramesPerStep = 44100 / 60;
constexpr u32 kPartFrames = 1024;
constexpr u32 kParts = 4;

class SoundFixture : public testing::Test {
protected:
    void SetUp() override {
        mounts_ = std::make_unique<TempMounts>("sound");
        mounts_->Put("pcdata/sounds/samples_velkor.xwb", BankBytes(RaceEntries(), "velkor"));
        g_log.clear();
        Log::SetLineHook([](const char* line) { g_log += line; });
        App::active = 1;
        Game::flags = 0;
        MainLoop::stepCount = 1000;
        SavedSettings::sound = SavedSettings::SoundOptions();
        Sound::enable.Set(true);
        Sound::loadedBaseId = -1;
        Sound::loadedCount = 0;
        SoundOutput::Shutdown();
        SoundOutput::bufferSize.value = 0;
        SoundOutput::bits.value = 16;
        SoundOutput::channels.value = 2;
        SoundOutput::freq.value = 44100;
        SoundOutput::buffers.value = 4;
        SoundOutput::SetDeviceFactory(DeviceFactory());
    }

    void TearDown() override {
        SoundOutput::Shutdown();
        SoundOutput::SetDeviceFactory(nullptr);
        Log::SetLineHook(nullptr);
        Sound::enable.Set(true);
        Game::flags = 0;
        mounts_.reset();
    }

    // The device Sound::Init will start; override for another.
    virtual SoundOutput::DeviceFactory DeviceFactory() { return LockstepDevice; }

    // Init, and the voices then as the sound core made them.
    void StartSound() {
        Sound::Init();
        ASSERT_TRUE(Sound::enable.Get()) << g_log;
        ASSERT_EQ(Sound::loadedCount, 20u) << g_log;
    }

    static std::string Log() { return g_log; }
    TempMounts& Mounts() { return *mounts_; }

    // Plays id with the usual arguments of a cue (centred, no fade).
    static Voice* Play(u32 id, u32 listener = 0, bool autoRelease = false, f32 pitch = 1.0f, f32 gain = 1.0f,
                       f32 fadeIn = 0.0f) {
        return Sound::PlaySample(id, &listener, pitch, gain, fadeIn, Sound::kMixCentred, &Sound::kNoExtraA,
                                 &Sound::kNoExtraB, autoRelease ? 1 : 0);
    }

    static u32 IndexOf(const Voice* v) { return v ? u32(v - Sound::GetVoice(0)) : 999u; }

    static inline std::string g_log;

private:
    std::unique_ptr<TempMounts> mounts_;
};

}  // namespace SoundTest
