// The integer mix: each voice against the mix worked out frame by frame as
// the rules say, the channel volumes, loops that wrap and one-shots that end,
// the silent background, the guards against positions and steps that would
// read outside a sample, and the conversions with their clamps.
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "tests/sound/reference_mix.h"
#include "tests/sound/sound_fixture.h"
#include "tools/xwb/recipe.h"
#include "tools/xwb/synth.h"

namespace mixer_test {

using SoundTest::SoundFixture;

// Drives single voices through MixVoice and whole parts through Mix, and judges the result by the
// buffer, the voice's position and whether it has gone idle. The expected values come from a
// separate computation that starts from the voice's state, so it has to run before the voice
// itself is mixed. For sound nobody hears, a twin voice goes through AdvanceVoice part for part
// with the mixed one and must agree with it exactly. Fixtures that need other samples put their
// bank in place before the sound core starts. The mix buffers hold two interleaved values a frame,
// hence 2 * kFrames.
constexpr u32 kFrames = 1024;

using SoundTest::SampleAt;

// The reference mix of a voice as the sound core holds it.
struct Reference {
    // Where the voice should stand after the run: ReferenceMix moves the position on in its own
    // copy.
    f32 position;
    bool ended;
};
// Works on values read out of the voice, which stays as it was. Call it before MixVoice: that
// moves the voice on, and the reference would then start a part too late.
Reference ReferenceMixOf(const Voice& v, std::vector<i64>& out, u32 frames) {
    // The two zeros are the channel volumes, filled in below by one of two rules.
    SoundTest::ReferenceVoice ref{Sound::RecordAt(v.bankIndex.Get()), Sound::Loops(v.sampleId.Get()),
                                  v.position.Get(), v.step.Get(), 0, 0, v.effectiveGain.Get()};
    // With a listener, its two gains decide the volumes and the voice's own weights play no part
    // in the reference. Without one, the first five weights decide.
    if (v.listener) {
        SoundTest::ListenerVolumes(v.listener->firstGain.Get(), v.listener->secondGain.Get(), &ref.first, &ref.second);
    } else {
        const f32 w[5] = {v.mix[0].Get(), v.mix[1].Get(), v.mix[2].Get(), v.mix[3].Get(), v.mix[4].Get()};
        SoundTest::WeightVolumes(w, &ref.first, &ref.second);
    }
    const bool playing = SoundTest::ReferenceMix(ref, out, 0, frames);
    return {ref.position, !playing};
}

class Mixer : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        StartSound();
        Sound::effectsFade = 1.0f;
        Game::flags = Game::kFlagRaceRunning;
    }

    // Mixes the voice over a buffer that already holds a pattern, and
    // compares with the reference over the same pattern.
    static void ExpectMixMatches(Voice* v, const char* what) {
        // The reference sums in 64 bits, the mixer in 32, so the reference itself cannot overflow
        // on the way.
        std::vector<i32> mixed(2 * kFrames);
        std::vector<i64> expected(2 * kFrames);
        // Runs from -20000 up to 2047 * 37 - 20000 = 55739. A mix that overwrote the buffer
        // instead of adding to it would differ from the reference.
        for (u32 i = 0; i < 2 * kFrames; ++i) mixed[i] = i32(expected[i] = i64(i) * 37 - 20000);
        const Reference ref = ReferenceMixOf(*v, expected, kFrames);
        SoundOutput::MixVoice(*v, mixed.data(), kFrames);
        for (u32 i = 0; i < 2 * kFrames; ++i) {
            // Only the low 32 bits count: a sum past the i32 range is expected to wrap here, so
            // 2^31 would be expected as INT_MIN. Clamping comes later, in Convert.
            ASSERT_EQ(mixed[i], i32(u32(u64(expected[i])))) << what << " value " << i;
        }
        // Compared exactly, with no tolerance: a position that differs by one rounding can drift
        // onto other frames in later parts.
        EXPECT_EQ(v->position.Get(), ref.position) << what;
        EXPECT_EQ(v->IsIdle(), ref.ended) << what;
    }
};

TEST_F(Mixer, EachVoiceMixesAsTheRulesSay) {
    // Uneven weights, so that two of them exchanged would change the volumes.
    const f32 wide[8] = {1.0f, 0.25f, 0.5f, 0.0f, 0.2f, 0, 0, 0};
    Sound::GetListener(3)->SetVolume(1.0f);
    Sound::GetListener(3)->Update3D(Vec3(6, 0, 3), Vec3());
    const struct {
        const char* what;
        u32 id;
        u32 listener;
        f32 pitch;
        f32 gain;
        f32 start;
        const f32* mix;
    } cases[] = {
        {"mono cue, step 1 from the start", kSampleMenuBig, 0, 1.0f, 1.0f, 0.0f, Sound::kMixCentred},
        {"mono cue, step 1 from half a frame", kSampleMenuBig, 0, 1.0f, 0.7f, 3.5f, Sound::kMixCentred},
        {"mono cue, fractional step", kSampleMenuSmall, 0, 0.73f, 0.9f, 0.0f, wide},
        {"stereo cue, step 1.25", kSampleMenuTransition, 0, 1.25f, 1.0f, 0.0f, Sound::kMixStereo},
        {"looping engine at half rate", kSampleEngine01Accel, 3, 1.0f, 1.0f, 10.0f, Sound::kMixPositional},
        {"looping engine, fast", kSampleEngine01Accel, 3, 3.3f, 0.6f, 0.0f, Sound::kMixPositional},
        {"looping ambient, step longer than the sample", kSampleCrowdTannoy, 0, 150.3f, 1.0f, 0.0f,
         Sound::kMixCentred},
        {"stereo positional one-shot", kSampleBackfire01, 3, 0.9f, 1.0f, 0.0f, Sound::kMixPositional},
        {"one-shot starting past its end", kSampleThunder1, 0, 1.0f, 1.0f, 500.0f, Sound::kMixCentred},
        {"negative start plays from 0", kSampleThunder2, 0, 1.0f, 1.0f, -7.0f, Sound::kMixCentred},
    };
    for (const auto& c : cases) {
        Sound::CreateVoices();
        // The same voice twice: one mixed, one moved on for an output nobody
        // hears, which must reach the same place and end at the same time.
        Voice* played[2] = {};
        // Both plays get the same arguments and start position, so whatever differs later comes
        // from MixVoice and AdvanceVoice alone.
        for (Voice*& v : played) {
            v = Sound::PlaySample(c.id, &c.listener, c.pitch, c.gain, 0.0f, c.mix, &Sound::kNoExtraA,
                                  &Sound::kNoExtraB, 0);
            ASSERT_NE(v, nullptr) << c.what;
            v->SetPosition(c.start);
        }
        // If the second play had taken over the first one's voice, the comparison below would be
        // of a voice with itself.
        ASSERT_NE(played[0], played[1]) << c.what;
        Voice* v = played[0];
        Voice* unheard = played[1];
        // The second part starts from the position the first one left, which shows that loops
        // carry on across a buffer's edge. A one-shot that ended in the first part is not mixed
        // again.
        for (int part = 0; part < 2 && (part == 0 || !v->IsIdle()); ++part) {  // and on into the next part
            ExpectMixMatches(v, c.what);
            SoundOutput::AdvanceVoice(*unheard, kFrames);
            EXPECT_EQ(unheard->position.Get(), v->position.Get()) << c.what << ", moved on unheard, part " << part;
            EXPECT_EQ(unheard->IsIdle(), v->IsIdle()) << c.what << ", moved on unheard, part " << part;
        }
    }
}

// A weight of 1 at full gain gives 170, where 256 stands for a sample at its own level. The first
// weight feeds the first channel, the second weight the second, the fifth both, and the side
// weights count half: 170 / 2 = 85. In the limited case the first channel's weight of 2 alone
// would make 340, so 256 is the cap; a negative weight passes through as -170.
TEST_F(Mixer, ChannelVolumesFromTheWeightsAndTheGain) {
    const struct {
        const char* what;
        f32 weights[5];
        f32 gain;
        i32 first;
        i32 second;
    } cases[] = {
        {"centred", {0, 0, 0, 0, 1}, 1.0f, 170, 170},
        {"stereo", {1, 1, 0, 0, 0}, 1.0f, 170, 170},
        {"first only", {1, 0, 0, 0, 0}, 1.0f, 170, 0},
        {"halves of the side weights", {0, 0, 1, 1, 0}, 1.0f, 85, 85},
        {"limited to 256", {2, 0, 0, 0, 3}, 1.0f, 256, 256},
        {"no lower limit", {-1, 0, 0, 0, 0}, 1.0f, -170, 0},
        {"half gain", {0, 0, 0, 0, 1}, 0.5f, 85, 85},
    };
    for (const auto& c : cases) {
        Sound::CreateVoices();
        const f32 mix[8] = {c.weights[0], c.weights[1], c.weights[2], c.weights[3], c.weights[4], 0, 0, 0};
        Voice* v = Play(kSampleMenuBig);
        v->SetMix(mix);
        // With a step of 0 the voice stays on its first sample, so each output value is that
        // sample times the channel volume and the volume can be read off exactly.
        v->SetPitch(0.0f);  // every frame reads the first sample
        // The effective gain as given (a cue's volume variable would scale it).
        v->effectiveGain.Set(c.gain);
        std::vector<i32> out(2 * kFrames, 0);
        SoundOutput::MixVoice(*v, out.data(), kFrames);
        const i32 s = SampleAt(*Sound::RecordAt(v->bankIndex.Get()), 0);
        EXPECT_EQ(out[0], s * c.first) << c.what;
        EXPECT_EQ(out[1], s * c.second) << c.what;
        // The last frame as well: the volume holds over the whole buffer.
        EXPECT_EQ(out[2 * kFrames - 2], s * c.first) << c.what;
    }
}

// The cue has to be shorter than kFrames for this test, as one mix must take it past its end.
TEST_F(Mixer, AOneShotEndsAndFreesItsVoice) {
    Voice* v = Play(kSampleMenuBig, 0, true);
    const u32 length = Sound::RecordAt(v->bankIndex.Get())->Frames();
    std::vector<i32> out(2 * kFrames, 0);
    SoundOutput::Mix(out.data(), kFrames);
    EXPECT_TRUE(v->IsIdle());
    // A finished one-shot rests exactly at its length, not at some place past it.
    EXPECT_EQ(v->position.Get(), f32(length));
    // The last frame of the sample is still heard, and from the next one on the buffer stays at
    // zero.
    EXPECT_NE(out[2 * (length - 1)], 0);
    for (u32 n = length; n < kFrames; ++n) ASSERT_EQ(out[2 * n], 0) << n;
    // Free again: the same cue takes it.
    EXPECT_EQ(Play(kSampleMenuBig, 0, true), v);
}

TEST_F(Mixer, ALoopWithAStepLongerThanTheSampleStaysInside) {
    // From a step longer than the sample up to one so large that adding it swallows the old
    // position altogether. Wrapping by taking off one length at a time would not do here: 1e30
    // less a short length is still 1e30 in a float.
    for (const f32 pitch : {100.0f, 1000.5f, 1e6f, 1e30f}) {
        Sound::CreateVoices();
        Voice* v = Play(kSampleCrowdTannoy, 0, false, pitch);
        const f32 length = f32(Sound::RecordAt(v->bankIndex.Get())->Frames());
        std::vector<i32> out(2 * kFrames, 0);
        for (int part = 0; part < 3; ++part) {
            SoundOutput::MixVoice(*v, out.data(), kFrames);
            EXPECT_EQ(v->state.Get(), kVoicePlaying) << pitch;
            EXPECT_GE(v->position.Get(), 0.0f) << pitch;
            // The last frame's step may lead past the end; it wraps first thing next time.
            EXPECT_LT(v->position.Get() - v->step.Get(), length) << pitch;
        }
    }
}

// The bad values are set on the voice directly, past whatever Play works out, so the mixer's own
// guards have to deal with them.
TEST_F(Mixer, PositionsAndStepsThatWouldReadOutsideTheSampleDoNot) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct {
        const char* what;
        u32 id;
        f32 position;
        f32 step;
    } cases[] = {
        {"not-a-number position", kSampleMenuBig, nan, 1.0f},
        {"not-a-number step", kSampleCrowdTannoy, 0.0f, nan},
        {"negative step", kSampleCrowdTannoy, 20.0f, -3.0f},
        {"position far past a loop", kSampleCrowdTannoy, 1e10f, 1.0f},
        {"infinite position in a loop", kSampleCrowdTannoy, std::numeric_limits<f32>::infinity(), 1.0f},
        {"infinite step in a loop", kSampleCrowdTannoy, 0.0f, std::numeric_limits<f32>::infinity()},
    };
    for (const auto& c : cases) {
        Sound::CreateVoices();
        Voice* v = Play(c.id);
        v->SetPosition(c.position);
        v->step.Set(c.step);
        std::vector<i32> out(2 * kFrames, 0);
        // The twin gets the same bad values, as AdvanceVoice must come out of them at the same
        // place as MixVoice.
        Voice* unheard = Play(c.id);
        unheard->SetPosition(c.position);
        unheard->step.Set(c.step);
        SoundOutput::MixVoice(*v, out.data(), kFrames);  // the sanitizers watch the reads
        SoundOutput::AdvanceVoice(*unheard, kFrames);
        const f32 p = v->position.Get();
        const f32 length = f32(Sound::RecordAt(v->bankIndex.Get())->Frames());
        // A not-a-number position fails this too, since no comparison with it is true. The margin
        // of 1 is for the step after the last frame. With an infinite step the position may end at
        // infinity, so the upper limit is dropped for it.
        EXPECT_TRUE(p >= 0.0f && (p <= length + 1.0f || std::isinf(c.step))) << c.what << " " << p;
        EXPECT_EQ(unheard->position.Get(), p) << c.what;
    }
}

// What becomes of a voice without a record depends on whether its sample loops: the loop stays
// playing in silence, while the one-shot goes idle and frees its voice.
TEST_F(Mixer, ASampleTheBankDoesNotHoldPlaysNothing) {
    Voice* loop = Play(kSampleCrowdTannoy);
    Voice* once = Play(kSampleThunder1);
    // Bound to numbers the bank does not hold (as after another bank loaded).
    loop->SetSample(kSampleCrowdCheer);
    once->SetSample(kSampleCrowdHorn01);
    std::vector<i32> out(2 * kFrames, 0);
    SoundOutput::Mix(out.data(), kFrames);
    for (i32 v : out) ASSERT_EQ(v, 0);
    EXPECT_EQ(loop->state.Get(), kVoicePlaying);
    EXPECT_TRUE(once->IsIdle());
}

TEST_F(Mixer, InTheBackgroundThePartIsSilentAndNothingMoves) {
    Voice* v = Play(kSampleCrowdTannoy);
    App::active = 0;
    // Filled with 99 to show that Mix clears the buffer itself, even in the background, where
    // MixVoice would only add to it.
    std::vector<i32> out(2 * kFrames, 99);
    SoundOutput::Mix(out.data(), kFrames);
    for (i32 x : out) ASSERT_EQ(x, 0);
    EXPECT_EQ(v->position.Get(), 0.0f);
    App::active = 1;
    // The voice carries on from where it stood, without being played again.
    SoundOutput::Mix(out.data(), kFrames);
    EXPECT_GT(v->position.Get(), 0.0f);
}

TEST_F(Mixer, AnUnheardPartMovesItsVoicesOnToWhereAMixLeavesThem) {
    Voice* loop = Play(kSampleCrowdTannoy);
    Voice* once = Play(kSampleMenuBig, 0, true);
    // The same end as after a real mix: a one-shot run out unheard rests at its length.
    const u32 length = Sound::RecordAt(once->bankIndex.Get())->Frames();
    SoundOutput::Advance(kFrames);
    EXPECT_GT(loop->position.Get(), 0.0f);
    EXPECT_EQ(loop->state.Get(), kVoicePlaying);
    EXPECT_TRUE(once->IsIdle());
    EXPECT_EQ(once->position.Get(), f32(length));
}

// Unheard, runs of frames move on in one go where every addition of the step
// rounds alike: from positions in many ranges, with steps that round half-way
// (1 + 2^-14 over 1024..2048 frames, 0.5 + 2^-15 over 256..512), ones too
// small to move a position at all, around 1 and far beyond a loop's length,
// the voice reaches the place a mix leaves it, part after part, and a
// one-shot ends on the same part.
// The race bank with samples long enough for positions of many ranges: two
// loops (one at half the rate) and two one-shots.
class LongSampleMixer : public SoundFixture {
protected:
    // The bank goes in before StartSound, so that the sound core starts with these long samples in
    // place of the short ones.
    void SetUp() override {
        SoundFixture::SetUp();
        std::vector<SoundTest::Entry> entries = SoundTest::RaceEntries();
        entries[kSampleEngine01Accel] = SoundTest::Ramp(5000, 1000, 0, 22050);
        entries[kSampleCrowdTannoy] = SoundTest::Ramp(40000, 100, 0);
        entries[kSampleMenuBig] = SoundTest::Ramp(3000, 100, 0);
        entries[kSampleThunder1] = SoundTest::Ramp(2100, 100, 0);
        Mounts().Put("pcdata/sounds/samples_velkor.xwb", SoundTest::BankBytes(entries, "velkor"));
        StartSound();
        Sound::effectsFade = 1.0f;
        Game::flags = Game::kFlagRaceRunning;
    }
};

TEST_F(LongSampleMixer, AnUnheardVoiceKeepsToTheMixsPositionOverEveryRun) {
    // Between 1024 and 2048 neighbouring floats lie 2^-13 apart, so 1 + 2^-14 added to 1500 falls
    // half-way and rounds to the even neighbour, 1501: the fraction is lost at each frame. At 300
    // the gap is 2^-15, and a step of 2^-20 or 2^-30 does not move the position at all.
    const f32 steps[] = {1.0f + 0x1p-14f, 0.5f + 0x1p-15f, 0x1p-20f, 0x1p-30f, 0.73f, 0.999f, 1.0f, 1.0001f,
                         1.3f, 2.7182817f, 17.25f, 150.3f, 0.0f};
    // The last start lies past the end of every sample but the one of 40000 frames, so loops have
    // to wrap and one-shots to end on their first frame.
    const f32 starts[] = {0.0f, 0.25f, 3.5f, 255.75f, 300.0f, 1023.5f, 1500.0f, 4095.0f, 30000.125f};
    const u32 samples[] = {kSampleCrowdTannoy, kSampleEngine01Accel, kSampleMenuBig, kSampleThunder1};
    i32 cases = 0;
    for (const u32 id : samples) {
        for (const f32 step : steps) {
            for (const f32 start : starts) {
                Sound::CreateVoices();
                Voice* heard = Play(id);
                Voice* unheard = Play(id);
                ASSERT_NE(heard, nullptr);
                ASSERT_NE(unheard, nullptr);
                ASSERT_GE(Sound::RecordAt(heard->bankIndex.Get())->Frames(), 2100u);
                for (Voice* v : {heard, unheard}) {
                    v->SetPosition(start);
                    v->step.Set(step);
                }
                std::vector<i32> out(2 * kFrames, 0);
                // Six parts are 6144 frames. At step 1 from the start, the one-shot of 3000 frames
                // ends within the third part, and both voices must go idle there.
                for (int part = 0; part < 6 && !heard->IsIdle(); ++part) {
                    SoundOutput::MixVoice(*heard, out.data(), kFrames);
                    SoundOutput::AdvanceVoice(*unheard, kFrames);
                    ASSERT_EQ(unheard->position.Get(), heard->position.Get())
                        << "sample " << id << ", step " << step << ", from " << start << ", part " << part;
                    ASSERT_EQ(unheard->IsIdle(), heard->IsIdle())
                        << "sample " << id << ", step " << step << ", from " << start << ", part " << part;
                }
                ++cases;
            }
        }
    }
    // Proves that the loops really ran: 4 samples, 13 steps and 9 starts make 468 cases.
    EXPECT_EQ(cases, 4 * 13 * 9);
}

// Mix values carry 8 fractional bits, so a full-scale sample of 32767 is 32767 * 256. The fraction
// is dropped downwards: top + 255 is still 32767, and -1 becomes the sample -1 (FF FF), not 0. In
// mono, 1000 and 3000 give 2000, which is 07D0 and is written low byte first. Two channels at
// INT_MAX must not overflow while their mean is taken. 8-bit output is unsigned, with silence at
// 80.
TEST_F(Mixer, ConversionsClampAtBothEnds) {
    const i32 top = 32767 * 256;
    const struct {
        const char* what;
        i32 first;
        i32 second;
        u32 channels;
        u32 bits;
        std::vector<u8> bytes;
    } cases[] = {
        {"16 stereo: zero", 0, -1, 2, 16, {0x00, 0x00, 0xFF, 0xFF}},
        {"16 stereo: full scale", top, top + 255, 2, 16, {0xFF, 0x7F, 0xFF, 0x7F}},
        {"16 stereo: past full scale", top + 256, INT_MAX, 2, 16, {0xFF, 0x7F, 0xFF, 0x7F}},
        {"16 stereo: most negative", -32768 * 256, INT_MIN, 2, 16, {0x00, 0x80, 0x00, 0x80}},
        {"8 stereo: full scale and past it", top, INT_MAX, 2, 8, {0xFF, 0xFF}},
        {"8 stereo: zero and most negative", 0, INT_MIN, 2, 8, {0x80, 0x00}},
        {"16 mono: the two channels' mean", 1000 * 256, 3000 * 256, 1, 16, {0xD0, 0x07}},
        {"16 mono: both full, no wrap", INT_MAX, INT_MAX, 1, 16, {0xFF, 0x7F}},
        {"16 mono: both most negative", INT_MIN, INT_MIN, 1, 16, {0x00, 0x80}},
        {"8 mono: both full", INT_MAX, INT_MAX, 1, 8, {0xFF}},
        {"8 mono: both most negative", INT_MIN, INT_MIN, 1, 8, {0x00}},
        {"8 mono: silence", 0, 0, 1, 8, {0x80}},
    };
    for (const auto& c : cases) {
        const i32 mix[2] = {c.first, c.second};
        // Filled with AA, so that a byte Convert leaves unwritten shows up.
        std::vector<u8> out(c.bytes.size(), 0xAA);
        SoundOutput::Convert(mix, 1, c.channels, c.bits, out.data());
        EXPECT_EQ(out, c.bytes) << c.what;
    }
}

// A tone the wave-bank tool makes from a recipe, centred on zero, played
// through the whole sound system into the WAV sink in every output format:
// what is heard swings about the format's silence (0 for 16 bits, 128 for
// 8) with no constant added on the way.
std::string g_toneWavPath;
// The factory is a plain function without arguments, so the path reaches it through the global,
// which has to be set before the sound starts.
Plat::Audio::Device* ToneSink() { return Plat::Audio::CreateWavDevice(g_toneWavPath, true); }

class CentredTone : public SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return ToneSink; }
    // Leaves the sound core stopped: the test starts it once for each format.
    void SetUp() override {
        SoundFixture::SetUp();
        g_toneWavPath = (Mounts().Folder() / "tone.wav").string();
        Xwb::BankRecipe recipe;
        std::string error;
        // Half a second at 44100 is 22050 frames, and a 441 Hz cycle takes 100 of them, so 220.5
        // cycles fit. The odd half cycle sums to about 32 times the amplitude, which over 22050
        // frames is a mean of some 0.0014 of it, well within the 1 per cent allowed below.
        ASSERT_TRUE(Xwb::ParseRecipe("bank tone\nsample TONE 0.5 rate 44100\ntone sine 441 gain 0.9\n", &recipe,
                                     &error))
            << error;
        SoundTest::Entry tone;
        ASSERT_TRUE(Xwb::Synthesise(recipe.samples[0], "", &tone.pcm, &error)) << error;
        std::vector<SoundTest::Entry> entries = SoundTest::RaceEntries();
        entries[kSampleMenuBig] = tone;
        Mounts().Put("pcdata/sounds/samples_velkor.xwb", SoundTest::BankBytes(entries, "velkor"));
    }
};

TEST_F(CentredTone, TheOutputOfAZeroCentredToneIsCentredOnSilence) {
    const struct {
        i32 bits;
        i32 channels;
    } formats[] = {{16, 2}, {16, 1}, {8, 2}, {8, 1}};
    for (const auto& f : formats) {
        // Set before StartSound, because the output is opened in the format it finds then.
        SoundOutput::bits.value = f.bits;
        SoundOutput::channels.value = f.channels;
        StartSound();
        Game::flags = Game::kFlagRaceRunning;
        ASSERT_NE(Play(kSampleMenuBig, 0, true), nullptr);
        // Sixty steps are one second, twice the tone's length, so the tone is written to its end.
        for (int step = 0; step < 60; ++step) Sound::Update();
        // Closes the output before the file is read back, and lets the next format start afresh.
        SoundOutput::Shutdown();

        std::ifstream in(g_toneWavPath, std::ios::binary);
        const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(wav.size(), 44u);
        // The samples begin after the 44 bytes of the WAV header.
        const u8* data = reinterpret_cast<const u8*>(wav.data()) + 44;
        const size_t count = (wav.size() - 44) / (f.bits / 8);
        const i32 silence = f.bits == 16 ? 0 : 128;
        std::vector<i32> samples(count);
        for (size_t i = 0; i < count; ++i) {
            // 16-bit samples are signed and stored low byte first; 8-bit ones are unsigned and are
            // kept as they are, with 128 as their zero.
            samples[i] = f.bits == 16 ? i32(i16(u16(data[2 * i] | data[2 * i + 1] << 8))) : i32(data[i]);
        }
        // The stretch the tone sounds in, whole frames.
        size_t first = count, last = 0;
        for (size_t i = 0; i < count; ++i) {
            // Only the outer silence is cut off. Counting it in would pull the mean towards zero
            // and hide a constant offset.
            if (samples[i] == silence) continue;
            first = std::min(first, i);
            last = i;
        }
        // If nothing sounded, first is still count and last still 0, and this stops the test
        // before the sums.
        ASSERT_LT(first, last) << f.bits << " bits, " << f.channels << " channels";
        first -= first % f.channels;
        // Widens the stretch to the last channel of its frame: in stereo a last index of 6 becomes
        // 7, while 7 stays.
        last += f.channels - 1 - last % f.channels;
        f64 sum = 0.0;
        i32 low = INT_MAX, high = INT_MIN;
        for (size_t i = first; i <= last; ++i) {
            sum += samples[i] - silence;
            low = std::min(low, samples[i] - silence);
            high = std::max(high, samples[i] - silence);
        }
        const f64 mean = sum / f64(last - first + 1);
        const std::string what = std::to_string(f.bits) + " bits, " + std::to_string(f.channels) + " channels";
        EXPECT_GT(high, 0) << what;
        EXPECT_LT(low, 0) << what;
        // The extra 1 matters in 8 bits, where one level is a noticeable part of the swing.
        EXPECT_NEAR(high, -low, 0.05 * high + 1) << what;
        // Half a level is allowed on top, as dropping fractions downwards in the conversion shifts
        // the mean by about that much.
        EXPECT_LT(std::fabs(mean), 0.01 * high + 0.5) << what << ": mean " << mean << " of a swing to " << high;
    }
}

}  // namespace mixer_test
