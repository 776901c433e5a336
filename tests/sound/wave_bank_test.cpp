// Wave banks: what our tool writes is what the game reads, a bank replaces
// the one before only after stopping every effect, the loaded bank is not
// read again, and a bad bank is refused with a log line while the previous
// bank stays loaded.
#include <cstring>

#include "tests/sound/sound_fixture.h"

namespace wave_bank_test {

using SoundTest::BankBytes;
using SoundTest::Ramp;
using SoundTest::SoundFixture;

// Overwrites four bytes in place, low byte first, so the string must already reach at + 4.
// PutLe32(b, 12, 90) leaves 5A 00 00 00 at bytes 12 to 15.
void PutLe32(std::string& bytes, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(u8(v >> (8 * i)));
}

std::string FishBank() {
    return BankBytes({Ramp(40, 10, 1), Ramp(50, 20, 2, 22050), Ramp(60, 30, 3, 44100, true), Ramp(70, 40, 4)},
                     "fish");
}

class WaveBanks : public SoundFixture {};

TEST_F(WaveBanks, WhatTheToolWritesIsWhatTheGameReads) {
    StartSound();
    const std::vector<SoundTest::Entry> entries = SoundTest::RaceEntries();
    // The entries are expected back to back in the wave data, so each expected offset is the sum
    // of the byte lengths before it.
    u32 offset = 0;
    for (u32 i = 0; i < entries.size(); ++i) {
        const SampleRecord* r = Sound::RecordAt(i);
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(r->Rate(), entries[i].rate) << i;
        EXPECT_EQ(r->Stereo(), entries[i].stereo) << i;
        EXPECT_EQ(r->offset, offset) << i;
        EXPECT_EQ(r->bytes, entries[i].pcm.size() * 2) << i;
        // pcm counts 16-bit values, and a stereo frame takes two of them: 200 values are 400
        // bytes, which is 200 mono or 100 stereo frames.
        EXPECT_EQ(r->Frames(), entries[i].pcm.size() / (entries[i].stereo ? 2 : 1)) << i;
        const i16* data = reinterpret_cast<const i16*>(Sound::waveData + r->offset);
        EXPECT_EQ(std::memcmp(data, entries[i].pcm.data(), r->bytes), 0) << i;
        offset += r->bytes;
    }
    // The race bank holds 20 records from base 0, so 19 is the last valid index and 20 the first
    // one refused.
    EXPECT_EQ(Sound::RecordAt(20), nullptr);
    EXPECT_EQ(Sound::BankIndexOf(kSampleMenuBig), 14u);
    EXPECT_EQ(Sound::BankIndexOf(20), Sound::kNoSample);
}

TEST_F(WaveBanks, AMiniGameBankStopsEveryEffectBeforeItReplacesTheData) {
    StartSound();
    Game::flags = Game::kFlagRaceRunning;
    Voice* cue = Play(kSampleMenuBig);
    Voice* ambient = Play(kSampleCrowdTannoy, 0, true);
    Voice* positional = Play(kSampleEngine01Accel, 2);
    Mounts().Put("pcdata/sounds/samples_fish.xwb", FishBank());
    // Base 68 with four entries makes this bank answer for sample numbers 68 to 71.
    Sound::LoadWaveBank("sounds/samples_fish.xwb", 68);
    EXPECT_EQ(Sound::loadedBaseId, 68);
    EXPECT_EQ(Sound::loadedCount, 4u);
    // All three were playing from the data just replaced, so each must be both silent and free to
    // be claimed again.
    for (Voice* v : {cue, ambient, positional}) {
        EXPECT_TRUE(v->IsIdle());
        EXPECT_EQ(v->inUse, 0);
    }
    // This sample has index 14 in the race bank at base 0, so its number is outside 68 to 71 and
    // nothing may play.
    EXPECT_EQ(Play(kSampleMenuBig), nullptr);
    Voice* blam = Play(kSampleBlam);
    ASSERT_NE(blam, nullptr);
    EXPECT_EQ(blam->bankIndex.Get(), 0u);
    Voice* drip = Play(kSampleToonDrip);
    ASSERT_NE(drip, nullptr);
    EXPECT_GE(IndexOf(drip), Sound::kFirstStereoVoice);  // entry 2 is stereo
    // Back to the race bank: the same voices find their samples again.
    Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0);
    EXPECT_EQ(Sound::loadedCount, 20u);
    EXPECT_NE(Play(kSampleMenuBig), nullptr);
}

TEST_F(WaveBanks, TheLoadedBankIsNotReadAgain) {
    StartSound();
    Voice* cue = Play(kSampleMenuBig);
    // A different file under the same name: not read, nothing stopped.
    Mounts().Put("pcdata/sounds/samples_velkor.xwb", FishBank());
    g_log.clear();
    Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0);
    // The swapped file has four entries, so a count still at 20 proves that it was not read.
    EXPECT_EQ(Sound::loadedCount, 20u);
    EXPECT_FALSE(cue->IsIdle());
    EXPECT_EQ(g_log, "");
}

TEST_F(WaveBanks, ABadBankIsRefusedAndThePreviousOneStays) {
    StartSound();
    const std::string good = FishBank();
    const size_t entries = WaveBank::kHeaderBytes;
    // What is left after the header and the four table entries is the wave data, the limit for an
    // entry's offset plus length.
    const size_t waveBytes = good.size() - entries - 4 * WaveBank::kEntryBytes;
    // Each call changes its own copy of the good bank, so a case carries only its own damage.
    const auto mutate = [&](auto change) {
        std::string b = good;
        change(b);
        return b;
    };
    // The damage relies on this layout: the entry count at byte 12, and 20-byte entries with a
    // format word at 0, the data offset at 4 and the byte length at 8. The format word keeps the
    // rate above its low four bits; low bits of 2 pass the format check, as the case without a
    // rate shows, while 6 and 0 do not.
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty file", "", "shorter than its header"},
        {"header cut short", good.substr(0, 79), "shorter than its header"},
        {"more entries than sample numbers", mutate([](std::string& b) { PutLe32(b, 12, 90); }),
         "more entries than sample numbers"},
        {"a count near 2^32", mutate([](std::string& b) { PutLe32(b, 12, 0xFFFFFFFFu); }),
         "more entries than sample numbers"},
        {"entry table past the end", good.substr(0, entries + 3 * WaveBank::kEntryBytes + 10),
         "entry table runs past the end of the file"},
        {"entry data past the wave data", mutate([&](std::string& b) { PutLe32(b, entries + 8, u32(waveBytes) + 2); }),
         "entry data runs past the wave data"},
        {"offset and length that wrap 32 bits",
         mutate([&](std::string& b) {
             // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks like a small end inside the
             // wave data. The range check must refuse it all the same.
             PutLe32(b, entries + 4, 0xFFFFFFF0u);
             PutLe32(b, entries + 8, 0x20);
         }),
         "entry data runs past the wave data"},
        {"odd offset", mutate([&](std::string& b) { PutLe32(b, entries + 20 + 4, 81); }),
         "entry data is not 16-bit aligned"},
        {"neither mono nor stereo", mutate([&](std::string& b) { PutLe32(b, entries, (44100u << 4) | 6); }),
         "entry is neither mono nor stereo 16-bit"},
        {"no format bits", mutate([&](std::string& b) { PutLe32(b, entries, 44100u << 4); }),
         "entry is neither mono nor stereo 16-bit"},
        {"no sample rate", mutate([&](std::string& b) { PutLe32(b, entries, 2); }), "entry has no sample rate"},
        {"no frames", mutate([&](std::string& b) { PutLe32(b, entries + 8, 0); }), "entry has no sample frames"},
        {"wave data beyond the buffer",
         [&] {
             // The header and table stay intact and zeros follow, two bytes more than the buffer
             // holds, so the total size is the only reason to refuse.
             std::string b = good.substr(0, entries + 4 * WaveBank::kEntryBytes);
             b.resize(b.size() + WaveBank::kWaveBufferBytes + 2, '\0');
             return b;
         }(),
         "wave data larger than the wave buffer"},
    };
    for (const auto& c : cases) {
        // Each case starts two samples and does not stop them, so the voices are made anew for
        // every round.
        Sound::CreateVoices();
        Voice* cue = Play(kSampleMenuBig);
        Mounts().Put("pcdata/sounds/bad.xwb", c.bytes);
        g_log.clear();
        Sound::LoadWaveBank("sounds/bad.xwb", 68);
        // Comparing the whole log also proves that a refusal writes exactly one line, with the
        // path as the caller gave it, without "pcdata/".
        EXPECT_EQ(g_log, std::string("Sound: wave bank sounds/bad.xwb refused: ") + c.why + "\n") << c.what;
        EXPECT_EQ(Sound::loadedBaseId, 0) << c.what;
        EXPECT_EQ(Sound::loadedCount, 20u) << c.what;
        // A bank has to be checked before any effect is stopped; otherwise this cue would be
        // silent although its data stayed.
        EXPECT_FALSE(cue->IsIdle()) << c.what;
        EXPECT_NE(Play(kSampleMenuSmall), nullptr) << c.what;
    }
    // A bank that is missing altogether (no read-error handler in tests).
    g_log.clear();
    Sound::LoadWaveBank("sounds/missing.xwb", 72);
    EXPECT_EQ(g_log, "Sound: wave bank sounds/missing.xwb refused: cannot be opened\n");
    EXPECT_EQ(Sound::loadedBaseId, 0);
}

TEST_F(WaveBanks, WithoutARaceBankSoundStartsWithNothingToPlay) {
    // The empty file must be in place before Init, which loads the race bank.
    Mounts().Put("pcdata/sounds/samples_velkor.xwb", "");
    Sound::Init();
    EXPECT_TRUE(Sound::enable.Get());
    EXPECT_EQ(Sound::loadedCount, 0u);
    EXPECT_EQ(Play(kSampleMenuBig), nullptr);
    // Searched for rather than compared whole, so other lines logged during Init do not matter.
    EXPECT_NE(g_log.find("Sound: wave bank sounds/samples_velkor.xwb refused: shorter than its header\n"),
              std::string::npos);
}

}  // namespace wave_bank_test
