// Fuzz target of the wave-bank loader: any bytes as "sounds/fuzz.xwb" are
// loaded by the game's own loader; a bank that passes its checks then has
// every sample number played, at a pitch taken from the input, and mixed, so
// that a table or format the checks let through cannot make the mixer read
// outside the wave data. The corpus in corpus/wave_bank is replayed by the
// test below; built with -DVELKOR_FUZZ_WAVE_BANK and -fsanitize=fuzzer it
// is a libFuzzer target.
#include <gtest/gtest.h>

#include <memory>

#include "core/shell/app.h"
#include "sound/sound.h"
#include "sound/sound_output.h"
#include "sound/sound_state.h"
#include "sound/voice.h"
#include "sound/wave_bank.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace wave_bank_fuzz {

// Loads and plays one input from a program folder that mounts holds.
int FuzzOne(TempMounts& mounts, const u8* data, size_t size) {
    mounts.Put("pcdata/sounds/fuzz.xwb", std::string(reinterpret_cast<const char*>(data), size));
    Sound::AllocateRecords();
    Sound::CreateListeners();
    Sound::CreateVoices();
    App::active = 1;
    Sound::loadedBaseId = -1;
    Sound::loadedCount = 0;
    Sound::LoadWaveBank("sounds/fuzz.xwb", 0);
    const f32 pitch = size > 0 ? 0.25f + f32(data[size - 1]) / 16.0f : 1.0f;
    for (u32 id = 0; id < Sound::kSampleCount; ++id) {
        const u32 listener = id % Sound::kListenerCount;
        Sound::PlaySample(id, &listener, pitch, 1.0f, 0.0f, Sound::kMixCentred, &Sound::kNoExtraA,
                          &Sound::kNoExtraB, 1);
    }
    i32 mix[2 * 256];
    for (int part = 0; part < 3; ++part) SoundOutput::Mix(mix, 256);
    return 0;
}

TEST(WaveBankFuzz, TheCorpusLoadsAndPlaysWithoutReadingOutsideIt) {
    TempMounts mounts("fuzz_wave_bank");
    int files = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("wave_bank")) {
        FuzzOne(mounts, bytes.data(), bytes.size());
        ++files;
    }
    EXPECT_GE(files, 8);
}

}  // namespace wave_bank_fuzz

#ifdef VELKOR_FUZZ_WAVE_BANK
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempMounts* mounts = KeptTempMounts("fuzz_wave_bank");
    return wave_bank_fuzz::FuzzOne(*mounts, data, size);
}
#endif
