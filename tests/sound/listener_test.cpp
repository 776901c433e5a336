// Listeners: the volume they are given, the channel gains and the doppler
// factor that follow from where the source is, with their clamps.
#include <cmath>

#include "tests/sound/sound_fixture.h"

namespace listener_test {

using SoundTest::SoundFixture;

class ListenerGains : public SoundFixture {};

// Indices 0 to 4 name listeners and 5 gives null. The global factors are set before SetVolume,
// which works them into the effective volume.
TEST_F(ListenerGains, VolumeCarriesTheEffectsFactorsAndIgnoresTinyChanges) {
    StartSound();
    Listener* l = Sound::GetListener(2);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(Sound::GetListener(5), nullptr);
    EXPECT_EQ(l->index, 2u);
    EXPECT_EQ(l->doppler, 1.0f);
    EXPECT_EQ(l->effectiveVolume, -42.0f);
    SavedSettings::sound.effectsVolume = 8;
    Sound::effectsLevel = 0.5f;
    Sound::effectsFade = 1.0f;
    l->SetVolume(0.9f);
    // Compared exactly, so the factors stand in a fixed order: multiplying them in another one
    // could change the last bit. Without the fade tweak the product is 0.36.
    const f32 expected = 8.0f * 0.9f * 0.1f * 0.5f * 1.0f * Sound::sfxVolFade.value;
    EXPECT_EQ(l->effectiveVolume, expected);
    EXPECT_EQ(l->requestedVolume, 0.9f);
    // A step of 1e-6 is large enough to be a different float, so an unchanged value shows that the
    // change was ignored and not lost in rounding.
    l->SetVolume(0.9f + 1e-6f);
    EXPECT_EQ(l->requestedVolume, 0.9f);
    l->SetParamA(3.0f);
    l->SetParamB(4.0f);
    l->SetParamA(3.0f + 1e-6f);
    EXPECT_EQ(l->paramA, 3.0f);
    EXPECT_EQ(l->paramB, 4.0f);
}

// The gain is divided by sqrt(d - minimum + 1) beyond the minimum distance: exactly 1 at the
// minimum, so there is no jump, and 2 when 3 units past it. The first channel gets 0.5 + 0.5 x
// side / d: at (3, 0, 4) that is 0.8, leaving 0.2 for the second. The unattenuated rows at
// distance 5 need a minimum of at least 5.
TEST_F(ListenerGains, DistanceAttenuatesAndTheSideChoosesTheChannel) {
    StartSound();
    Listener* l = Sound::GetListener(0);
    Sound::effectsFade = 1.0f;
    l->SetVolume(1.0f);
    const f32 g = l->effectiveVolume;
    const f32 minimum = Sound::minDistance.value;
    const f32 far = g / std::sqrt(20.0f - minimum + 1.0f);
    const struct {
        const char* what;
        Vec3 position;
        f32 first;
        f32 second;
    } cases[] = {
        {"at the listener", Vec3(0, 0, 0), 0.5f * g, 0.5f * g},
        {"right, far", Vec3(20, 0, 0), far, 0.0f},
        {"left, near (no attenuation)", Vec3(-3, 0, 0), 0.0f, g},
        {"ahead", Vec3(0, 0, 5), 0.5f * g, 0.5f * g},
        {"ahead and right", Vec3(3, 0, 4), g * (0.5f + 0.5f * 0.6f), g * (0.5f - 0.5f * 0.6f)},
        {"just inside the minimum", Vec3(0, minimum, 0), 0.5f * g, 0.5f * g},
    };
    for (const auto& c : cases) {
        l->Update3D(c.position, Vec3());
        EXPECT_FLOAT_EQ(l->firstGain.Get(), c.first) << c.what;
        EXPECT_FLOAT_EQ(l->secondGain.Get(), c.second) << c.what;
        EXPECT_EQ(l->position, c.position) << c.what;
    }
}

// The factor is 1 plus the approach speed times the scale, counting only velocity along the line
// to the source. At distance 0 there is no such line, so it is 1. The fast rows reach their clamps
// only while the scale is at least 0.01.
TEST_F(ListenerGains, DopplerFollowsTheApproachWithinItsClamps) {
    StartSound();
    Listener* l = Sound::GetListener(4);
    const f32 scale = Sound::dopplerScale.value;
    const struct {
        const char* what;
        Vec3 position;
        Vec3 velocity;
        f32 factor;
    } cases[] = {
        {"at the listener", Vec3(0, 0, 0), Vec3(50, 0, 0), 1.0f},
        {"crossing", Vec3(0, 0, 10), Vec3(5, 0, 0), 1.0f},
        {"approaching slowly", Vec3(10, 0, 0), Vec3(-2, 0, 0), 1.0f + 2.0f * scale},
        {"receding slowly", Vec3(10, 0, 0), Vec3(2, 0, 0), 1.0f - 2.0f * scale},
        {"approaching fast: at most 2", Vec3(10, 0, 0), Vec3(-100, 0, 0), 2.0f},
        {"receding fast: at least 0.5", Vec3(10, 0, 0), Vec3(100, 0, 0), 0.5f},
    };
    for (const auto& c : cases) {
        l->Update3D(c.position, c.velocity);
        EXPECT_FLOAT_EQ(l->doppler, c.factor) << c.what;
    }
}

// Two voices belong to listener 1, one to listener 2 and one to none. Volume and paramA are set
// beforehand, so finding them at 0 shows that StopAll reset them.
TEST_F(ListenerGains, StopAllStopsItsOwnVoicesOnly) {
    StartSound();
    Voice* mine = Play(kSampleEngine01Accel, 1);
    Voice* mineFree = Play(kSampleBackfire01, 1, true);
    Voice* other = Play(kSampleEngine01Accel, 2);
    Voice* cue = Play(kSampleMenuBig);
    Sound::effectsFade = 1.0f;
    Sound::GetListener(1)->SetVolume(1.0f);
    Sound::GetListener(1)->SetParamA(2.0f);
    Sound::GetListener(1)->StopAll();
    EXPECT_TRUE(mine->IsIdle());
    EXPECT_EQ(mine->inUse, 0);
    EXPECT_TRUE(mineFree->IsIdle());
    EXPECT_FALSE(other->IsIdle());
    EXPECT_FALSE(cue->IsIdle());
    EXPECT_EQ(Sound::GetListener(1)->effectiveVolume, 0.0f);
    EXPECT_EQ(Sound::GetListener(1)->paramA, 0.0f);
}

}  // namespace listener_test
