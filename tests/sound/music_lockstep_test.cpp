// The music stream's rounds on the lockstep clock: one a game step, asked
// for by the main thread, even when the sound output plays in real time.
#include <atomic>

#include "core/shell/lockstep_clock.h"
#include "sound/sound_stream.h"
#include "tests/sound/sound_fixture.h"

namespace music_lockstep_test {

using SoundTest::SoundFixture;

std::atomic<int> g_rounds{0};
void CountRounds(u32 command) {
    if (command == 4) ++g_rounds;  // the lockstep round
}

Plat::Audio::Device* RealTimeDevice() { return Plat::Audio::CreateWavDevice("", false); }

class MusicRounds : public SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return RealTimeDevice; }
    void TearDown() override {
        SoundStream::SetCommandHook(nullptr);
        SoundFixture::TearDown();
        LockstepClock::Install(0);
    }
    // Rounds asked for over five game steps.
    int RoundsInFiveSteps(bool lockstep) {
        LockstepClock::Install(lockstep ? 1 : 0);
        Sound::streamEnable.Set(true);
        StartSound();
        EXPECT_TRUE(SoundStream::Started()) << Log();
        g_rounds = 0;
        SoundStream::SetCommandHook(CountRounds);
        for (int i = 0; i < 5; ++i) Sound::Update();
        SoundStream::SetCommandHook(nullptr);
        return g_rounds;
    }
};

TEST_F(MusicRounds, FollowTheStepsOnTheLockstepClock) { EXPECT_EQ(RoundsInFiveSteps(true), 5); }

TEST_F(MusicRounds, RunOnTheirOwnTimerInRealTime) { EXPECT_EQ(RoundsInFiveSteps(false), 0); }

}  // namespace music_lockstep_test
