// Which voice a sound cue gets: the pools by kind, stereo and listener, the
// full pool that steals nothing, the same-sample preference, and the cues
// that get no voice at all.
#include "tests/sound/sound_fixture.h"

namespace voice_pool_test {

using SoundTest::SoundFixture;

class VoicePool : public SoundFixture {};

TEST_F(VoicePool, EachKindPlaysInItsPool) {
    StartSound();
    const struct {
        const char* what;
        u32 id;
        u32 listener;
        u32 first;  // the pool's range in the voice list; first > last: no voice
        u32 last;
    } cases[] = {
        {"mono cue -> plain", kSampleMenuBig, 0, 0, 31},
        {"mono ambient -> plain", kSampleThunder1, 0, 0, 31},
        {"stereo cue -> stereo", kSampleMenuTransition, 0, 32, 47},
        {"positional -> its listener", kSampleEngine01Accel, 2, 80, 95},
        {"stereo positional -> its listener's voices", kSampleBackfire01, 4, 112, 127},
        {"listener index past the last", kSampleEngine01Accel, 5, 1, 0},
        {"number not in the loaded bank", kSampleCrowdHorn01, 0, 1, 0},
        {"number past the table", 89, 0, 1, 0},
    };
    for (const auto& c : cases) {
        Voice* v = Play(c.id, c.listener);
        if (c.first > c.last) {
            EXPECT_EQ(v, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(v, nullptr) << c.what;
        EXPECT_GE(IndexOf(v), c.first) << c.what;
        EXPECT_LE(IndexOf(v), c.last) << c.what;
        EXPECT_EQ(v->inUse, 1) << c.what;
        EXPECT_EQ(v->state.Get(), kVoicePlaying) << c.what;
        EXPECT_EQ(v->sampleId.Get(), c.id) << c.what;
        EXPECT_EQ(v->position.Get(), 0.0f) << c.what;
        if (c.first >= Sound::kFirstListenerVoice) {
            EXPECT_EQ(v->listener, Sound::GetListener(c.listener)) << c.what;
        }
    }
}

TEST_F(VoicePool, AFullPoolGivesNothingAndStealsNothing) {
    StartSound();
    // Half the plain voices owned, half playing on their own.
    for (u32 i = 0; i < 32; ++i) ASSERT_NE(Play(kSampleMenuBig, 0, i % 2 == 1), nullptr) << i;
    EXPECT_EQ(Play(kSampleMenuSmall), nullptr);
    EXPECT_EQ(Play(kSampleThunder1), nullptr);
    for (u32 i = 0; i < 32; ++i) {
        EXPECT_EQ(Sound::GetVoice(i)->sampleId.Get(), u32(kSampleMenuBig)) << i;
        EXPECT_EQ(Sound::GetVoice(i)->state.Get(), kVoicePlaying) << i;
    }
    // The other pools are untouched by it.
    EXPECT_NE(Play(kSampleMenuTransition), nullptr);
    // An owned voice that went idle is still not free; given back, it is.
    Voice* owned = Sound::GetVoice(0);
    owned->Stop(0);
    EXPECT_EQ(Play(kSampleMenuSmall), nullptr);
    owned->Release();
    EXPECT_EQ(Play(kSampleMenuSmall), owned);
}

TEST_F(VoicePool, ARepeatedCueTakesTheVoiceThatPlayedItLast) {
    StartSound();
    MainLoop::stepCount = 1000;
    Voice* first = Play(kSampleMenuBig, 0, true);
    ASSERT_EQ(IndexOf(first), 0u);  // all equal: the first of the pool
    first->Stop(0);                 // as the mixer does at the sample's end
    MainLoop::stepCount = 1100;
    // Another cue takes the voice idle longest (never used: stamp 0).
    Voice* other = Play(kSampleMenuSmall, 0, true);
    EXPECT_EQ(IndexOf(other), 1u);
    other->Stop(0);
    MainLoop::stepCount = 1200;
    // The same cue again: its old voice, though voices 2.. have waited longer.
    EXPECT_EQ(Play(kSampleMenuBig, 0, true), first);
    EXPECT_EQ(first->stamp, 1200u);
}

TEST_F(VoicePool, AnAutoReleasedVoiceIsGivenBackAtOnceAndPlaysOn) {
    StartSound();
    MainLoop::stepCount = 1234;
    Voice* v = Play(kSampleThunder1, 0, true);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->inUse, 0);
    EXPECT_EQ(v->stamp, 1234u);
    EXPECT_EQ(v->state.Get(), kVoicePlaying);
    Voice* owned = Play(kSampleThunder1);
    EXPECT_NE(owned, v);
    EXPECT_EQ(owned->inUse, 1);
}

TEST_F(VoicePool, NothingPlaysWhileSoundIsOff) {
    StartSound();
    Sound::enable.Set(false);
    EXPECT_EQ(Play(kSampleMenuBig), nullptr);
    EXPECT_EQ(Sound::AllocVoice(kSampleMenuBig, 0, false, nullptr), nullptr);
    Sound::enable.Set(true);
    // Kinds outside 0..2 have no pool.
    EXPECT_EQ(Sound::AllocVoice(kSampleMenuBig, 3, false, nullptr), nullptr);
    EXPECT_EQ(Sound::AllocVoice(kSampleMenuBig, -1, false, nullptr), nullptr);
    u32 listener = 1;
    EXPECT_EQ(Sound::AllocVoice(kSampleEngine01Accel, 2, false, nullptr), nullptr);
    EXPECT_NE(Sound::AllocVoice(kSampleEngine01Accel, 2, false, &listener), nullptr);
}

TEST_F(VoicePool, ANewVoiceStartsWithEveryFloatAtTheUnusedValue) {
    const Voice v;
    EXPECT_EQ(v.step.Get(), -42.0f);
    EXPECT_EQ(v.gain, -42.0f);
    EXPECT_EQ(v.fadeLevel, -42.0f);
    EXPECT_EQ(v.fadeStep, -42.0f);
    EXPECT_EQ(v.effectiveGain.Get(), -42.0f);
    EXPECT_EQ(v.position.Get(), 0.0f);
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(v.mix[i].Get(), i == 5 || i == 6 ? 0.0f : -42.0f) << i;
    EXPECT_EQ(v.extraA.c, 0u);
    EXPECT_EQ(v.extraB.d, 0);
    EXPECT_EQ(v.extraB.c, -42.0f);
    EXPECT_EQ(v.sampleId.Get(), Sound::kNoSample);
    EXPECT_EQ(v.state.Get(), kVoiceIdle);
}

TEST_F(VoicePool, PitchIsTheSampleRateOverTheOutputRate) {
    StartSound();
    Voice* engine = Play(kSampleEngine01Accel, 0, false, 1.5f);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->step.Get(), f32(22050.0 / 44100.0 * 1.5));
    // A change below 1e-5 is not stored.
    engine->SetPitch(1.5f + 1e-5f);
    EXPECT_EQ(engine->step.Get(), f32(22050.0 / 44100.0 * 1.5));
    engine->SetPitch(2.0f);
    EXPECT_EQ(engine->step.Get(), 1.0f);
}

}  // namespace voice_pool_test
