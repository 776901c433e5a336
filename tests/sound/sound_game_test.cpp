// The game itself, headless, with its sound going to the WAV sink in
// lockstep: one step's worth of frames per step, and the start-up logged.
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/types.h"
#include "tests/support/game_process.h"
#include "tests/support/wait_limits.h"

namespace sound_game_test {

u32 Le32(const std::string& s, size_t at) {
    return u32(u8(s[at])) | u32(u8(s[at + 1])) << 8 | u32(u8(s[at + 2])) << 16 | u32(u8(s[at + 3])) << 24;
}

TEST(SoundGame, AHeadlessRunWritesOneStepOfSoundPerStep) {
    TestSupport::GameProcess game;
    ASSERT_TRUE(game.Start({}, {"VELKOR_EXIT_AFTER_STEPS=90", "VELKOR_AUDIO=wav:" + game.Folder() + "sound.wav",
                                "VELKOR_INSTANCE_NAME=velkor-test-sound-" + std::to_string(getpid())}));
    EXPECT_EQ(game.Wait(TestSupport::kEndLimit), 0);
    const std::string log = game.ReadFile("velkor.log");
    EXPECT_NE(log.find("Creating DirectSound audio buffer: 2 channels, 44100hz, 16 bits, size 1024 (4 sub buffers)\n"
                       "DirectSound init ok!\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    const std::string wav = game.ReadFile("sound.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    const u32 data = Le32(wav, 40);
    EXPECT_EQ(data, wav.size() - 44);
    // At least the 90 steps before the close, each 735 stereo 16-bit frames.
    EXPECT_GE(data, 90u * 735u * 4u);
    EXPECT_EQ(data % (735u * 4u), 0u);
}

}  // namespace sound_game_test
