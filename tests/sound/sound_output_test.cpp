// The output's start-up: the automatic part size, the log of a start, the
// format forced by what the device can play, the failures that switch sound
// off, an unknown VELKOR_AUDIO, and the mixer thread keeping a real (SDL
// dummy) device fed.
#include <chrono>
#include <cstdlib>

#include "tests/sound/sound_fixture.h"
#include "tests/support/wait_limits.h"

namespace sound_output_test {

using SoundTest::SoundFixture;

// The part size is rate / 60 frames rounded up to 128, 256, 512 and so on. 44100 / 60 = 735 gives
// 1024, and 22050 / 60 = 367.5 gives 512. 7680 and 7740 straddle a boundary: 7680 / 60 is exactly
// 128 and stays there, 7740 / 60 = 129 must go to 256. 1000 Hz needs only 17 frames and shows the
// floor of 128.
TEST(SoundOutputPartSize, TheSmallestPowerOfTwoTimes128ThatHoldsASixtiethOfASecond) {
    const struct {
        u32 rate;
        u32 frames;
    } cases[] = {
        {44100, 1024}, {22050, 512}, {48000, 1024}, {8000, 256}, {1000, 128},
        {7680, 128},   {7740, 256},  {100000, 2048},
    };
    for (const auto& c : cases) EXPECT_EQ(SoundOutput::AutomaticPartFrames(c.rate), c.frames) << c.rate;
}

// The caps the posing device reports (tests set them before starting).
Plat::Audio::Caps g_caps;
// Hands over the address of g_caps, so one factory serves every row of the table below.
Plat::Audio::Device* PosingDevice() { return Plat::Audio::CreateWavDevice("", true, &g_caps); }
Plat::Audio::Device* NoDevice() { return nullptr; }
// The device itself is created; its missing folder only shows when the buffer is made, which is
// the later of the two failures tested below.
Plat::Audio::Device* UnwritableWav() { return Plat::Audio::CreateWavDevice("/nonexistent-folder/out.wav", true); }

class SoundOutputStart : public SoundFixture {};

TEST_F(SoundOutputStart, ALogsEveryStepAndChoosesTheAutomaticPartSize) {
    StartSound();
    EXPECT_TRUE(SoundOutput::Started());
    // The fixture set this to 0, which asks for the automatic size; the start writes its choice
    // back here.
    EXPECT_EQ(SoundOutput::bufferSize.value, 1024);
    const std::string log = Log();
    const char* lines[] = {
        "Initialising DirectSound\n",
        "Setting DirectSound cooperative level\n",
        "\nSound device capabilities:\n\tFlags:\n\t\tCONTINUOUSRATE\n\t\tPRIMARY16BIT\n",
        "\t\tSECONDARYSTEREO\n\n\tMinSecondarySampleRate:       1000\n\tMaxSecondarySampleRate:       192000\n",
        "\tPlayCpuOverheadSwBuffers:     0\n\n",
        "Creating DirectSound audio buffer: 2 channels, 44100hz, 16 bits, size 1024 (4 sub buffers)\n",
        "DirectSound init ok!\n",
    };
    // Each search starts one character past the start of the last match, so the lines must come in
    // this order, though a match may overlap the end of the one before.
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n---\n" << log;
        at = found + 1;
    }
    EXPECT_EQ(log.find("Forcing"), std::string::npos);
    SoundOutput::Shutdown();
    // Reads the log afresh, since the copy above was taken before the shutdown. The buffer has to
    // go before the device, with nothing else logged since the start.
    EXPECT_TRUE(Log().ends_with("DirectSound init ok!\nDestroying DirectSound buffer\nShutting down DirectSound\n"));
    EXPECT_FALSE(SoundOutput::Started());
}

class SoundOutputCaps : public SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return PosingDevice; }
};

TEST_F(SoundOutputCaps, TheDeviceDecidesTheFormatItCannotPlay) {
    using namespace Plat::Audio;
    const u32 all = kCapsSecondary8Bit | kCapsSecondary16Bit | kCapsSecondaryMono | kCapsSecondaryStereo;
    const struct {
        const char* what;
        u32 flags;
        u32 minRate;
        u32 maxRate;
        i32 bitsAsked;
        const char* logLine;  // null: no forcing
        const char* bufferLine;
    } cases[] = {
        {"everything", all, 0, 0, 16, nullptr, "2 channels, 44100hz, 16 bits, size 1024 (4 sub buffers)"},
        {"no 16-bit buffers", all & ~kCapsSecondary16Bit, 0, 0, 16, "Forcing sound to 8 bit\n",
         "2 channels, 44100hz, 8 bits, size 1024"},
        {"no 8-bit buffers", all & ~kCapsSecondary8Bit, 0, 0, 8, "Forcing sound to 16 bit\n",
         "2 channels, 44100hz, 16 bits"},
        {"no mono buffers", all & ~kCapsSecondaryMono, 0, 0, 16, "Forcing sound to stereo\n", "2 channels"},
        {"no stereo buffers", all & ~kCapsSecondaryStereo, 0, 0, 16, "Forcing sound to mono\n", "1 channels, 44100hz"},
        {"a minimum rate above ours", all, 48000, 0, 16, "Clamping frequency to 48000\n", "2 channels, 48000hz"},
        {"a maximum rate below ours", all, 0, 22050, 16, "Clamping frequency to 22050\n",
         "2 channels, 22050hz, 16 bits, size 512"},
        {"a depth between 8 and 16 plays at 16", all, 0, 0, 12, nullptr, "2 channels, 44100hz, 16 bits"},
    };
    for (const auto& c : cases) {
        // Ends the output the row before left running, so that Start opens a device with this
        // row's caps.
        SoundOutput::Shutdown();
        g_caps = Caps();
        g_caps.flags = c.flags;
        g_caps.values[kMinSecondarySampleRate] = c.minRate;
        // A maximum of 0 has to count as no limit: the first row leaves it at 0 and expects 44100
        // Hz with no clamping.
        g_caps.values[kMaxSecondarySampleRate] = c.maxRate;
        SoundOutput::bits.value = c.bitsAsked;
        SoundOutput::channels.value = 2;
        SoundOutput::freq.value = 44100;
        // Back to automatic on every row, because a start leaves its chosen size here. Without
        // this the 22050 Hz row would find 1024 from the row before instead of working out 512.
        SoundOutput::bufferSize.value = 0;
        g_log.clear();
        ASSERT_TRUE(SoundOutput::Start()) << c.what << "\n" << Log();
        const std::string log = Log();
        if (c.logLine) {
            EXPECT_NE(log.find(c.logLine), std::string::npos) << c.what << "\n" << log;
        } else {
            EXPECT_EQ(log.find("Forcing"), std::string::npos) << c.what;
            EXPECT_EQ(log.find("Clamping"), std::string::npos) << c.what;
        }
        // Only the start of the line is compared, so a row can stop at the part it cares about,
        // such as "2 channels".
        EXPECT_NE(log.find(std::string("Creating DirectSound audio buffer: ") + c.bufferLine), std::string::npos)
            << c.what << "\n" << log;
    }
}

class SoundOutputFailure : public SoundFixture {};

TEST_F(SoundOutputFailure, AnOutputThatCannotStartSwitchesSoundOff) {
    const struct {
        const char* what;
        SoundOutput::DeviceFactory factory;
        const char* line;
        bool deviceReleased;
    } cases[] = {
        {"no device", NoDevice, "DirectSoundCreate8() returns 88780078\n", false},
        {"a buffer that cannot be made", UnwritableWav, "dsound->CreateSoundBuffer() returns 80004005\n", true},
    };
    for (const auto& c : cases) {
        SoundOutput::SetDeviceFactory(c.factory);
        // The row before ended with sound switched off, so both this and the loaded bank id go
        // back to the fixture's starting values.
        Sound::enable.Set(true);
        Sound::loadedBaseId = -1;
        g_log.clear();
        Sound::Init();
        EXPECT_FALSE(Sound::enable.Get()) << c.what;
        EXPECT_FALSE(SoundOutput::Started()) << c.what;
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.what << "\n" << Log();
        // Checked both ways: a device that was created must be shut down as the last thing logged,
        // and with no device that line must not end the log.
        EXPECT_EQ(Log().ends_with("Shutting down DirectSound\n"), c.deviceReleased) << c.what << "\n" << Log();
        EXPECT_EQ(Log().find("DirectSound init ok!"), std::string::npos) << c.what;
        // Everything is quiet from now on.
        EXPECT_EQ(Play(kSampleMenuBig), nullptr) << c.what;
        // These two calls have no result to check; the test asks only that they return with no
        // output running.
        Sound::Update();
        Sound::StopSounds(7);
    }
}

class SoundOutputFromTheEnvironment : public SoundFixture {
protected:
    // A null factory, unlike NoDevice, which is a factory that returns null; here the choice of
    // output falls to VELKOR_AUDIO.
    SoundOutput::DeviceFactory DeviceFactory() override { return nullptr; }
    void TearDown() override {
        // The variable belongs to the whole process, so it must go before another test starts its
        // sound.
        unsetenv("VELKOR_AUDIO");
        SoundFixture::TearDown();
    }
};

TEST_F(SoundOutputFromTheEnvironment, AnUnknownOutputIsNamedAndTheDefaultOnePlays) {
    // Has to be set before Sound::Init, which picks the output; the 1 replaces a value already in
    // the environment.
    setenv("VELKOR_AUDIO", "alsa", 1);
    testing::internal::CaptureStderr();
    Sound::Init();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Sound::enable.Get()) << Log();
    EXPECT_TRUE(SoundOutput::Started()) << Log();
    EXPECT_NE(Log().find("VELKOR_AUDIO=alsa names no sound output; the default one plays\n"), std::string::npos)
        << Log();
    EXPECT_NE(err.find("VELKOR_AUDIO=alsa names no sound output"), std::string::npos) << err;
    EXPECT_NE(Play(kSampleMenuBig), nullptr);
}

// A one-shot ends once the device has played it: the mixer thread has been
// woken by the part events and mixed it, or moved it on for an output
// nobody hears.
void ExpectAOneShotEnds(Voice* v) {
    ASSERT_NE(v, nullptr);
    // Polls every 5 ms up to the limit. Running out of time is reported by the check that follows,
    // not here.
    TestSupport::WaitUntil([v] { return v->IsIdle(); }, TestSupport::kEndLimit, std::chrono::milliseconds(5));
    EXPECT_TRUE(v->IsIdle());
}

class SoundOutputSdl : public SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return Plat::Audio::CreateSdlDevice; }
};

// Nothing here calls Sound::Update or steps the device, so the cue can only end through the mixer
// thread.
TEST_F(SoundOutputSdl, TheMixerThreadKeepsTheDevicePlaying) {
    StartSound();
    ExpectAOneShotEnds(Play(kSampleMenuBig, 0, true));
}

Plat::Audio::Device* NullDevice() { return Plat::Audio::CreateNullDevice(); }

class SoundOutputNull : public SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return NullDevice; }
};

TEST_F(SoundOutputNull, TheVoicesMoveOnAndEndUnmixed) {
    StartSound();
    ExpectAOneShotEnds(Play(kSampleMenuBig, 0, true));
}

}  // namespace sound_output_test
