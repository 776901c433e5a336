// A bike sound object's engine: the accelerating and decelerating loops of
// its engine model, the standing-start quieting, gear-change dips, the
// computer bikes' first steps, backfires and the cheat's "brring" engine.
#include <cmath>

#include "core/maths/random.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "sound/bike_sound.h"
#include "sound/bike_sound_rules.h"
#include "sound/engine_models.h"
#include "sound/listener.h"
#include "sound/sound.h"
#include "sound/voice.h"
#include "sound/voice_let_go.h"

namespace bike_sound_engine {

TweakInt enableEngine("sound/bike/EnableEngine", 1, 0, 1);
// Counted in the units of crashCount. Zero drops the revs at once.
TweakFloat crashRevsFade("sound/bike/engine/on_crash_revs_fade_time", 30.0f, 0.0f, 100.0f);
TweakFloat computerBlendTime("sound/bike/aibodge/aienginebodgetime", 500.0f, 0.0f, 1800.0f);
TweakFloat computerStartPitch("sound/bike/aibodge/aienginebodgepitch", 1.9939f, 0.0f, 5.0f);
// Scales both the slowing and the speed that a model needs before it can backfire.
TweakFloat backfireThreshold("sound/bike/backfire/threshold", 1.1f, 0.0f, 5.0f);
TweakFloat backfireTime("sound/bike/backfire/time", 5.0f, 0.0f, 5.0f);
TweakFloat backfireBurst("sound/bike/backfire/burst", 0.333f, 0.0f, 1.0f);
TweakFloat duckAmount("sound/bike/backfire/duck_amount", 1.0f, 0.0f, 1.0f);
TweakFloat duckTime("sound/bike/backfire/duck_time", 0.05f, 0.0f, 0.25f);
TweakFloat stillRevs1("sound/bike/still/revs1", 0.2f, 0.0f, 1.0f);
TweakFloat stillRevs2("sound/bike/still/revs2", 0.5f, 0.0f, 1.0f);
TweakFloat stillVelThreshold("sound/bike/still/vel_threshold", 0.1f, 0.0f, 1.0f);
TweakFloat stillFade("sound/bike/still/fade", 1.0f, 0.0f, 1.0f);
// The per-view volumes: they reach only the mix weights of listener voices,
// which the mixer does not read.
TweakFloat normalCentre("sound/bike/normal_centervol", 0.5022f, 0.0f, 1.0f);
TweakFloat normalThreeDee("sound/bike/normal_threedeevol", 0.905f, 0.0f, 1.0f);
TweakFloat cockpitCentre("sound/bike/cockpit_centervol", 0.4f, 0.0f, 1.0f);
TweakFloat cockpitThreeDee("sound/bike/cockpit_threedeevol", 0.95f, 0.0f, 1.0f);
TweakFloat wheelCentre("sound/bike/wheel_centervol", 0.3f, 0.0f, 1.0f);
TweakFloat wheelThreeDee("sound/bike/wheel_threedeevol", 0.9f, 0.0f, 1.0f);
// Settable, read by nothing.
TweakFloat fakeRevProbability("sound/bike/fake_revving/probability_mult", 0.08f, 0.0f, 0.1f);
TweakFloat fakeRevInc("sound/bike/fake_revving/inc_speed", 0.0447f, 0.0f, 0.2f);
TweakFloat fakeRevIncRand("sound/bike/fake_revving/inc_speed_rand", 0.01f, 0.0f, 0.2f);
TweakFloat fakeRevDec("sound/bike/fake_revving/dec_speed", 0.0198f, 0.0f, 0.2f);
TweakFloat fakeRevMax("sound/bike/fake_revving/max_revs", 0.6272f, 0.0f, 1.0f);
TweakFloat fakeRevStart("sound/bike/fake_revving/start_below_rev_level", 0.4f, 0.0f, 1.0f);
TweakFloat fakeRevMinVel("sound/bike/fake_revving/min_vel", 0.02f, 0.0f, 1.0f);

// Replaces the normal engine and also turns backfires off.
NamedSwitch brringCheat("cheats/render/brringadingding");

// The sound's own generator: the cues' chances and pitches never move the
// race's.
Random random;
// Both ends are included: 0 and exactly 1 can come up.
f32 Uniform() { return f32(random.Next() & 0xFFFFu) / 65535.0f; }

// The revs as a share of the maximum, held within 0 to 1, and 0 when the maximum is not positive.
// A crash fades the share out: with a fade time of 30, a crash count of 15 halves it and 30 leaves
// nothing.
f32 Revs(const Bike* b) {
    f32 revs = b->maxRevs > 0.0f ? b->revs / b->maxRevs : 0.0f;
    revs = revs < 0.0f ? 0.0f : revs > 1.0f ? 1.0f : revs;
    if (b->crashCount > 0) {
        const f32 fade = crashRevsFade.value > 0.0f ? f32(b->crashCount) / crashRevsFade.value : 1.0f;
        revs *= 1.0f - (fade < 1.0f ? fade : 1.0f);
    }
    return revs;
}

// Plays one sample for a single listener. Callers treat the result as possibly null.
Voice* Start(u32 listener, u32 id, f32 pitch, f32 gain, f32 fadeIn) {
    return Sound::PlaySample(id, &listener, pitch, gain, fadeIn, Sound::kMixPositional, &Sound::kNoExtraA,
                             &Sound::kNoExtraB, 0);
}

}  // namespace bike_sound_engine

// Runs two loops side by side. The accelerating loop stays on and only its level follows the
// throttle; the decelerating loop is started off the throttle and let go on it. Pitch and gain are
// built up in stages from the model's row, the revs and the gear.
void BikeSound::UpdateEngine() {
    namespace be = bike_sound_engine;
    namespace em = EngineModels;
    if (be::brringCheat.On()) {
        UpdateBrring();
        return;
    }
    Listener* l = GetListener();
    if (!l) return;
    const em::Row& row = em::ForCode(bike->engineModel);

    const i32 gear = bike->shownGear;
    // Needs the gear of the step before, so lastGear is updated only afterwards.
    gearFactor = BikeSoundRules::GearFactor(gearFactor, gear, lastGear, row[em::kGearPitch], row[em::kGearSmoothing]);
    lastGear = gear;

    onThrottle = bike->throttle > 0 && bike->crashCount == 0 ? 1 : 0;
    const f32 revs = be::Revs(bike);
    // Once the crash fade is complete the gains go to 0, because the formulas below still leave a
    // fifth and a tenth of the volume at zero revs.
    const bool crashedOut = bike->crashCount > 0 && f32(bike->crashCount) >= be::crashRevsFade.value;

    f32 accelPitch = row[em::kAccelPitchSlope] * gearFactor * revs + row[em::kAccelPitchOffset];
    f32 decelPitch = row[em::kDecelPitchSlope] * gearFactor * revs + row[em::kDecelPitchOffset];
    const bool computer = Bike::IsComputer(bike);
    if (computer) {
        accelPitch = BikeSoundRules::ComputerPitch(accelPitch, RaceClock::frame, be::computerBlendTime.value,
                                                   be::computerStartPitch.value);
        decelPitch = BikeSoundRules::ComputerPitch(decelPitch, RaceClock::frame, be::computerBlendTime.value,
                                                   be::computerStartPitch.value);
    }
    // Applied after the computer bikes' blend, so their replaced pitch is shifted as well.
    accelPitch *= l->doppler;
    decelPitch *= l->doppler;

    // Never silent on revs alone: the share runs from 0.2 to 1, with 0.6 at half revs. The
    // decelerating loop runs from 0.1 to 1.
    f32 accelGain = (0.8f * revs + 0.2f) * row[em::kAccelVolume];
    f32 decelGain = (0.9f * revs + 0.1f) * row[em::kDecelVolume];
    const f32 still = BikeSoundRules::StillFactor(revs, Vec3::Length(bike->displacement), be::stillRevs1.value,
                                                  be::stillRevs2.value, be::stillVelThreshold.value,
                                                  be::stillFade.value);
    accelGain *= still;
    decelGain *= still;
    // Only the gains are zeroed. The loops play on and can come back without a restart.
    if (be::enableEngine.Get() == 0 || crashedOut) accelGain = decelGain = 0.0f;
    if (gear != dipGear) {
        // No dip when the last gear was 0, which is also the state of a freshly bound object. A
        // new change during a dip starts the count again.
        if (dipGear != 0) dipCounter = i32(row[em::kDipSteps]);
        dipGear = gear;
    }
    if (dipCounter > 0) {
        accelGain *= row[em::kDipFactor];
        --dipCounter;
    }
    accelGain *= row[em::kVolume];
    decelGain *= row[em::kVolume];
    if (computer) {
        accelGain *= row[em::kComputerVolume];
        decelGain *= row[em::kComputerVolume];
    }
    // With the default amounts a backfire first silences both loops, then gives back 0.05 of the
    // gain each step, full after 20 steps.
    const f32 ducked = 1.0f - duck * be::duckAmount.value;
    accelGain *= ducked;
    decelGain *= ducked;
    duck = duck - be::duckTime.value > 0.0f ? duck - be::duckTime.value : 0.0f;

    // The times are in steps: a rise time of 10 moves the level by 0.1 a step. A time of 0 or less
    // moves it all the way at once.
    const f32 rise = row[em::kRiseTime] > 0.0f ? 1.0f / row[em::kRiseTime] : 1.0f;
    const f32 fall = row[em::kFallTime] > 0.0f ? 1.0f / row[em::kFallTime] : 1.0f;
    const f32 target = onThrottle ? 1.0f : row[em::kOffThrottleLevel];
    // Stops at the target instead of passing it, so the level does not swing about it.
    if (accelLevel < target) accelLevel = accelLevel + rise < target ? accelLevel + rise : target;
    else if (accelLevel > target) accelLevel = accelLevel - fall > target ? accelLevel - fall : target;

    // Each pair has the accelerating loop first: pair 3 is samples 6 and 7.
    const u32 pair = u32(row[em::kSamplePair]);
    lastPitch = accelPitch;
    lastGain = accelGain * accelLevel;
    // Needs no fade-in, since the level is already in the gain. A start that gave no voice is
    // tried again next step.
    if (!accel) accel = be::Start(listenerIndex, 2 * pair, accelPitch, lastGain, 0.0f);
    if (accel) {
        accel->SetPitch(accelPitch);
        accel->SetGain(lastGain);
    }
    if (!onThrottle) {
        if (!decel) decel = be::Start(listenerIndex, 2 * pair + 1, decelPitch, decelGain, row[em::kRiseTime]);
        if (decel) {
            decel->SetPitch(decelPitch);
            decel->SetGain(decelGain);
        }
    } else {
        Sound::LetGo(decel, row[em::kFallTime]);
    }
}

// Two states, revving and falling, each with its own sample. Revving begins with a one-shot and
// passes to a flat loop when that runs out; a change of state replaces the voice.
void BikeSound::UpdateBrring() {
    namespace be = bike_sound_engine;
    Listener* l = GetListener();
    if (!l) return;
    // The normal engine gives way.
    Sound::LetGo(accel, 1.0f);
    Sound::LetGo(decel, 1.0f);
    const f32 r = be::Revs(bike);
    const i32 gear = bike->shownGear;
    if (gear != lastGear) {
        // Holds the engine in the falling state after a gear change, as if the throttle were
        // closed. The first gear seen after 0 causes no pause.
        if (lastGear != 0) brringPause = 45;
        lastGear = gear;
    }
    if (brringPause > 0) --brringPause;
    // Needs a throttle of at least 11, where the normal engine takes anything above 0.
    const bool revving = bike->throttle >= 11 && brringPause == 0 && bike->crashCount == 0;
    const i32 state = revving ? 1 : 0;
    if (state != brringState) {
        if (brring) {
            // A one-shot plays on to its end; the flat loop stops.
            if (brring->sampleId.Get() == kSampleBrringFlat) brring->Stop(0);
            brring->Release();
            brring = nullptr;
        }
        // Recorded whether or not a voice starts, so a failed start is not tried again until the
        // state changes.
        brringState = state;
        if (revving) {
            // Pitch runs from 0.4 to 1.15 with the revs before doppler, and gain from 0.5 to 1.
            // The pitch formula must match the one at the end, or the sound jumps on the next
            // step.
            brring = be::Start(listenerIndex, kSampleBrringAccel, (0.75f * r + 0.4f) * l->doppler, (r + 1.0f) * 0.5f, 0);
        } else {
            brring = be::Start(listenerIndex, kSampleBrringDecel, 0.666f * (r + 1.0f) * l->doppler, (r + 1.0f) * 0.5f, 0);
        }
        return;
    }
    // The sample test lets only the finished one-shot lead into the loop. The falling sample has
    // no successor.
    if (revving && brring && brring->IsIdle() && brring->sampleId.Get() == kSampleBrringAccel) {
        brring->Release();
        brring = be::Start(listenerIndex, kSampleBrringFlat, (0.75f * r + 0.4f) * l->doppler, (r + 1.0f) * 0.5f, 0);
    }
    if (brring) brring->SetPitch(revving ? (0.75f * r + 0.4f) * l->doppler : 0.666f * (r + 1.0f) * l->doppler);
}

// Looks for a lasting loss of speed along the bike's heading, then plays a backfire by chance
// within a limited stretch of steps.
void BikeSound::UpdateBackfire() {
    namespace be = bike_sound_engine;
    namespace em = EngineModels;
    if (be::brringCheat.On()) return;
    const em::Row& row = em::ForCode(bike->engineModel);
    const Vec3 velocity = bike->displacement;
    // The first step after binding counts as no change. Without a stored velocity the bike's whole
    // speed would look like a sudden jump.
    const f32 change = haveLastVelocity ? Vec3::Dot(velocity - lastVelocity, bike->forward) : 0.0f;
    lastVelocity = velocity;
    haveLastVelocity = 1;
    // Smooths out single jolts: a steady change of -1 gives -0.1, then -0.19, then -0.271.
    backfireSignal = 0.9f * backfireSignal + 0.1f * change;
    const f32 threshold = be::backfireThreshold.value;
    if (backfireSignal < -(threshold * row[em::kBackfireSignal]) &&
        Vec3::Length(velocity) > threshold * row[em::kBackfireSpeed]) {
        ++backfireRun;
    } else {
        backfireRun = 0;
    }
    // Counted down before the test, so a cool-down of 10 allows the next backfire on the tenth
    // step after.
    if (coolDown > 0) --coolDown;
    // The run must be long enough but not too long. Past the upper limit there are no more
    // backfires until the slowing breaks off and the run starts again from 0.
    if (f32(backfireRun) < row[em::kBackfireMinRun] ||
        f32(backfireRun) >= row[em::kBackfireMaxRun] * be::backfireTime.value || coolDown != 0) {
        return;
    }
    // Drawn each step inside the window, so a longer window gives more chances. A chance of 0
    // never passes, because the draw is at least 0.
    if (be::Uniform() >= be::backfireBurst.value * row[em::kBackfireChance]) return;
    const u32 id = kSampleBackfire01 + u32(row[em::kBackfireSample]);
    const f32 spread = row[em::kBackfireSpread];
    // The draw is stretched to -1 to 1, so the pitch lies within the spread on either side of the
    // model's own.
    const f32 pitch = row[em::kBackfirePitch] + (be::Uniform() * 2.0f - 1.0f) * spread;
    const u32 listener = listenerIndex;
    Sound::PlaySample(id, &listener, pitch, 1.0f, 0.0f, Sound::kMixPositional, &Sound::kNoExtraA, &Sound::kNoExtraB, 1);
    // The second voice sounds together with the first, at the same random pitch plus a fixed
    // offset.
    if (row[em::kBackfireDoubled] != 0.0f) {
        Sound::PlaySample(id, &listener, pitch + row[em::kBackfireSecondPitch], 1.0f, 0.0f, Sound::kMixPositional,
                          &Sound::kNoExtraA, &Sound::kNoExtraB, 1);
    }
    coolDown = i32(row[em::kBackfireCoolDown]);
    // UpdateEngine has already run in this step, so the engine ducks from the next one.
    duck = 1.0f;
    // Stays set until AssignNearest clears it on its next pass.
    bike->backfire = 1;
}
