// Fades over their step counts, the effects fade that pauses and resumes the
// race's sounds, the stop rules by their bits, and the effective gain by kind.
#include "career/challenge.h"
#include "race/state/game_settings.h"
#include "race/replay.h"
#include "tests/sound/sound_fixture.h"

namespace voice_fade_test {

using SoundTest::SoundFixture;

// Steps the voice and effects fades by hand, one Sound::UpdateVoices call a step, and checks
// levels, states and gains between steps. Two fades are at work: each voice has its own level,
// which stops the voice when it falls to silence, while the shared Sound::effectsFade follows the
// game's state and pauses or resumes the race's voices. Flags, settings and levels are globals, so
// a test sets them before the Play or update that reads them.
class VoiceFade : public SoundFixture {
protected:
    static void Updates(int n) {
        for (int i = 0; i < n; ++i) Sound::UpdateVoices();
    }
};

TEST_F(VoiceFade, FadeInZeroIsFullAtOnceAndThirtyTakesThirtyUpdates) {
    StartSound();
    Voice* at_once = Play(kSampleMenuBig, 0, false, 1.0f, 0.5f, 0.0f);
    Voice* slow = Play(kSampleMenuSmall, 0, false, 1.0f, 0.5f, 30.0f);
    const f32 volume = Sound::VolumeVar(kSampleMenuBig)->value;
    EXPECT_EQ(at_once->fadeLevel, 1.0f);
    // Sample volume, gain, fade level, then the effects volume of 10 times 0.1. The comparison is
    // exact, so the factors stay in this order to keep the rounding the same.
    EXPECT_EQ(at_once->effectiveGain.Get(), volume * 0.5f * 1.0f * 10.0f * 0.1f);
    EXPECT_EQ(slow->fadeLevel, 0.0f);
    EXPECT_EQ(slow->effectiveGain.Get(), 0.0f);
    // Each update adds 1/30, so 29 of them reach about 0.967, between the two bounds.
    Updates(29);
    EXPECT_LT(slow->fadeLevel, 1.0f);
    EXPECT_GT(slow->fadeLevel, 0.9f);
    Updates(1);
    EXPECT_EQ(slow->fadeLevel, 1.0f);
    // The step is cleared when the fade ends, so further updates leave the level at full.
    EXPECT_EQ(slow->fadeStep, 0.0f);
    EXPECT_EQ(slow->effectiveGain.Get(), at_once->effectiveGain.Get());
}

TEST_F(VoiceFade, AFadeOutStopsTheVoiceWhenItReachesSilence) {
    StartSound();
    Voice* v = Play(kSampleMenuBig);
    v->FadeOut(10.0f);
    // Ten steps take the level down by 0.1 each, so after nine about 0.1 is left and the voice
    // still plays.
    Updates(9);
    EXPECT_EQ(v->state.Get(), kVoicePlaying);
    EXPECT_GT(v->fadeLevel, 0.0f);
    Updates(1);
    EXPECT_EQ(v->state.Get(), kVoiceIdle);
    EXPECT_EQ(v->fadeLevel, 0.0f);
    EXPECT_EQ(v->inUse, 1);  // stopped, still the caller's
    // A negative fade-in fades out from silence: stopped at the next update.
    Voice* w = Play(kSampleMenuSmall, 0, false, 1.0f, 1.0f, -5.0f);
    Updates(1);
    EXPECT_EQ(w->state.Get(), kVoiceIdle);
}

TEST_F(VoiceFade, APausingScreenSilencesTheRaceOverFourteenStepsAndItResumesWhereItWas) {
    StartSound();
    Game::flags = Game::kFlagRaceRunning;
    Sound::GetListener(0)->SetVolume(1.0f);
    Voice* crowd = Play(kSampleCrowdTannoy);
    Voice* engine = Play(kSampleEngine01Accel, 0);
    Voice* menu = Play(kSampleMenuBig);
    // The fade rises by 0.05 an update: 19 steps give 0.95, and the twentieth gives 1.
    Updates(19);
    EXPECT_LT(Sound::effectsFade, 1.0f);
    Updates(1);
    EXPECT_EQ(Sound::effectsFade, 1.0f);  // 20 steps up
    // Positions other than 0, and different for the two voices, tell a resume from a restart.
    crowd->SetPosition(10.0f);
    engine->SetPosition(20.0f);

    Game::flags |= 0x80;  // frozen by a screen
    // The way down is 0.075 a step: 13 steps take off 0.975 and leave 0.025, and the fourteenth is
    // cut off at 0. The voices are paused only at that point, not when the freeze begins.
    Updates(13);
    EXPECT_GT(Sound::effectsFade, 0.0f);
    EXPECT_EQ(crowd->state.Get(), kVoicePlaying);
    Updates(1);
    EXPECT_EQ(Sound::effectsFade, 0.0f);  // 14 steps down
    EXPECT_EQ(crowd->state.Get(), kVoicePaused);
    EXPECT_EQ(engine->state.Get(), kVoicePaused);
    EXPECT_EQ(menu->state.Get(), kVoicePlaying);  // cues play through a pause
    Updates(30);
    EXPECT_EQ(crowd->state.Get(), kVoicePaused);

    Game::flags &= ~0x80u;
    // One step up from zero is enough to set the paused voices playing, so they come back at a low
    // level and rise with the fade.
    Updates(1);
    EXPECT_EQ(crowd->state.Get(), kVoicePlaying);
    EXPECT_EQ(engine->state.Get(), kVoicePlaying);
    EXPECT_EQ(crowd->position.Get(), 10.0f);
    EXPECT_EQ(engine->position.Get(), 20.0f);
    Updates(19);
    EXPECT_EQ(Sound::effectsFade, 1.0f);
}

TEST_F(VoiceFade, EffectsAreHeardOnlyWhileARaceRunsUnpausedAndUnsilenced) {
    StartSound();
    const struct {
        const char* what;
        u32 flags;
        int replayState;
        u32 mode;
        u32 challengeFlags;
        bool audible;
    } cases[] = {
        {"race running", 0x1, 0, 1, 0, true},
        {"no race", 0x0, 0, 1, 0, false},
        {"frozen", 0x81, 0, 1, 0, false},
        {"replay at normal speed", 0x11, 2, 1, 0, true},
        {"replay in state 3", 0x11, 3, 1, 0, true},
        {"replay paused", 0x11, 0, 1, 0, false},
        {"training challenge asking for quiet", 0x1, 0, 6, 0x10, false},
        {"training challenge without the bit", 0x1, 0, 6, 0x01, true},
        {"the bit outside training", 0x1, 0, 5, 0x10, true},
    };
    Challenge challenge;
    Challenges::current = &challenge;
    // Effects need bit 0x1 and no 0x80. With 0x10 set as well, playback state 0 silences them
    // while 2 and 3 do not. The challenge's bit 0x10 counts only in mode 6, as the last two rows
    // show.
    for (const auto& c : cases) {
        Game::flags = c.flags;
        Replay::playbackState = c.replayState;
        GameSettings::mode.index = c.mode;
        challenge.flags = c.challengeFlags;
        // Starting halfway leaves room both ways, so one update shows the direction: 0.55 when
        // audible, 0.425 when not.
        Sound::effectsFade = 0.5f;
        Sound::UpdateVoices();
        EXPECT_EQ(Sound::effectsFade, c.audible ? 0.55f : 0.5f - 0.075f) << c.what;
    }
    // The pointer leads to a local object and must be cleared before the test returns.
    Challenges::current = nullptr;
    Replay::playbackState = 0;
    GameSettings::mode.index = 1;
}

TEST_F(VoiceFade, StopRulesByTheirBits) {
    StartSound();
    const struct {
        u32 bits;
        bool cueStops;
        bool ambientStops;
        bool positionalStops;
    } cases[] = {
        {1, true, false, false},
        {2, false, true, true},
        {3, true, true, true},
        {4, false, false, false},
        {6, false, true, true},
    };
    for (const auto& c : cases) {
        // Each case needs a new set of voices, since the one before may have left some playing.
        Sound::CreateVoices();
        Sound::GetListener(1)->SetVolume(1.0f);
        Sound::effectsLevel = 0.5f;
        Sound::effectsFade = 0.7f;
        // Values other than the defaults, so that a level reset to 1 can be told from one left
        // alone.
        Sound::musicLevel = Sound::musicFade = Sound::streamKind5Level = 0.25f;
        Voice* cue = Play(kSampleMenuBig);
        Voice* ambient = Play(kSampleCrowdTannoy, 0, true);
        Voice* positional = Play(kSampleEngine01Accel, 1);
        Sound::StopSounds(c.bits);
        EXPECT_EQ(cue->IsIdle(), c.cueStops) << c.bits;
        // A stop by rule also gives an owned voice back, unlike a fade-out, which leaves inUse at
        // 1.
        EXPECT_EQ(cue->inUse, c.cueStops ? 0 : 1) << c.bits;
        EXPECT_EQ(ambient->IsIdle(), c.ambientStops) << c.bits;
        EXPECT_EQ(positional->IsIdle(), c.positionalStops) << c.bits;
        EXPECT_EQ(positional->inUse, c.positionalStops ? 0 : 1) << c.bits;
        // Bit 2 stops ambient and positional voices and also resets the effects state: the
        // listener goes silent, the level returns to 1, and the fade drops to 0 so that later
        // effects rise from silence.
        if (c.bits & 2) {
            EXPECT_EQ(Sound::GetListener(1)->effectiveVolume, 0.0f) << c.bits;
            EXPECT_EQ(Sound::effectsLevel, 1.0f) << c.bits;
            EXPECT_EQ(Sound::effectsFade, 0.0f) << c.bits;
        } else {
            EXPECT_EQ(Sound::effectsFade, 0.7f) << c.bits;
        }
        // Bit 4 stops no voice; it resets the music level and fade. With 6, which is 2 + 4, both
        // resets happen.
        EXPECT_EQ(Sound::musicLevel, c.bits & 4 ? 1.0f : 0.25f) << c.bits;
        EXPECT_EQ(Sound::musicFade, c.bits & 4 ? 1.0f : 0.25f) << c.bits;
        // Reset for each of the tested bit values, even 1, which touches neither effects nor music
        // levels.
        EXPECT_EQ(Sound::streamKind5Level, 1.0f) << c.bits;
    }
}

TEST_F(VoiceFade, EffectiveGainByKind) {
    StartSound();
    // Set before the voices are played, because the gains are read straight after Play with no
    // update between.
    SavedSettings::sound.effectsVolume = 7;
    Sound::effectsLevel = 0.5f;
    Sound::effectsFade = 0.25f;
    const f32 fade = Sound::sfxVolFade.value;
    Voice* cue = Play(kSampleMenuBig, 0, false, 1.0f, 0.8f);
    Voice* ambient = Play(kSampleCrowdTannoy, 0, false, 1.0f, 0.8f);
    Voice* positional = Play(kSampleEngine01Accel, 3, false, 1.0f, 0.8f);
    const auto volume = [](u32 id) { return Sound::VolumeVar(id)->value; };
    // A cue takes the effects volume, here 7 * 0.1, but not effectsLevel or effectsFade, so it
    // stays audible while the race is faded out.
    EXPECT_EQ(cue->effectiveGain.Get(), volume(kSampleMenuBig) * 0.8f * 1.0f * 7.0f * 0.1f);
    EXPECT_EQ(ambient->effectiveGain.Get(),
              volume(kSampleCrowdTannoy) * 0.8f * 1.0f * 7.0f * 0.1f * 0.5f * 0.25f * fade);
    // A positional voice's own gain leaves out the effects volume, level and fade altogether; the
    // ambient voice above takes all three and sfxVolFade too.
    EXPECT_EQ(positional->effectiveGain.Get(), volume(kSampleEngine01Accel) * 0.8f * 1.0f);
    // Gains are limited to 0..1 before anything else.
    cue->SetGain(3.0f);
    EXPECT_EQ(cue->gain, 1.0f);
    cue->SetGain(-1.0f);
    EXPECT_EQ(cue->effectiveGain.Get(), 0.0f);
    // The volume variables whose defaults lie above their range keep them.
    EXPECT_EQ(volume(kSampleBrringAccel), 2.0f);
    EXPECT_EQ(volume(kSampleBrringRevs), 1.5f);
}

TEST_F(VoiceFade, StopAndPlayMoveBetweenTheThreeStates) {
    StartSound();
    Voice* v = Play(kSampleMenuBig);
    v->SetPosition(5.0f);
    // Stop(1) pauses and keeps the position, and repeating it changes nothing. Play(1) carries on
    // from there, at 5.
    v->Stop(1);
    EXPECT_EQ(v->state.Get(), kVoicePaused);
    v->Stop(1);
    EXPECT_EQ(v->state.Get(), kVoicePaused);
    v->Play(1);
    EXPECT_EQ(v->state.Get(), kVoicePlaying);
    EXPECT_EQ(v->position.Get(), 5.0f);
    v->Stop(2);
    EXPECT_EQ(v->state.Get(), kVoiceIdle);
    // Pausing applies to a playing voice only: an idle one stays idle, so a later resume cannot
    // bring it back.
    v->Stop(1);
    EXPECT_EQ(v->state.Get(), kVoiceIdle);
    // Play(0) starts over from the beginning, whatever position the voice held.
    v->Play(0);
    EXPECT_EQ(v->position.Get(), 0.0f);
}

TEST_F(VoiceFade, APausedVoiceWhoseFadeOutEndsStaysStopped) {
    StartSound();
    // With the race running, the coming update is one that resumes paused race voices. The
    // one-step fade-out ends in that same update, and the voice must end up idle, not playing.
    Game::flags = Game::kFlagRaceRunning;
    Voice* crowd = Play(kSampleCrowdTannoy);
    crowd->Stop(1);
    crowd->FadeOut(1.0f);
    Sound::UpdateVoices();
    EXPECT_EQ(crowd->state.Get(), kVoiceIdle);
}

}  // namespace voice_fade_test
