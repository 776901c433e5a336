// Music heard through the whole sound system: a stream played with a start
// delay, faded out and in by the game flags and paused while the window is
// in the background, written by the WAV sink in lockstep with the game's
// step. The test works out every frame itself from the file's decoded
// samples, the gain of each step and the parts the mixer takes in each step,
// and compares the file frame by frame. The file is left in the build folder
// as music_stream.wav, to be listened to.
#include <fstream>
#include <iterator>

#include "platform/audio/wav_writer.h"
#include "sound/sound_stream.h"
#include "sound/stream_player.h"
#include "sound/trunc_to_int.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/ogg_music.h"

namespace music_wav_test {

using SoundTest::SoundFixture;

constexpr int kSteps = 260;
using SoundTest::kFramesPerStep;
using SoundTest::kPartFrames;
using SoundTest::kParts;
constexpr int kPlayStep = 12;
// The delayed step (58) mixes a part: a start one step early or late shows.
constexpr int kDelay = 46;
// Game flag 0x80 (quiet) from kQuietFrom for kQuietSteps steps; the window
// in the background from kAwayFrom for kAwaySteps.
constexpr int kQuietFrom = 110;
constexpr int kQuietSteps = 20;
constexpr int kAwayFrom = 170;
constexpr int kAwaySteps = 25;

std::string g_wavPath;
Plat::Audio::Device* MusicSink() { return Plat::Audio::CreateWavDevice(g_wavPath, true); }

class MusicWav : public SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return MusicSink; }
    void SetUp() override {
        g_wavPath = std::string(VELKOR_BINARY_DIR) + "/music_stream.wav";
        SoundFixture::SetUp();
        Sound::streamEnable.Set(true);
    }
    void TearDown() override {
        SoundFixture::TearDown();
        App::active = 1;
    }
};

// The rules of the stream thread and the mixer written out plainly.
struct Model {
    f32 fade = 1.0f;
    f32 gain = -42.0f;
    bool playing = false;
    u32 position = 0;  // source frames heard so far
    std::vector<f32> partGain;  // per mixed part: the gain heard (0: silence)
    std::vector<u32> partStart;  // per mixed part: the first source frame
    int firstAudibleStep = -1;

    void Step(int step, bool quiet, bool active) {
        fade = quiet ? (fade - 0.075f < 0.0f ? 0.0f : fade - 0.075f) : (fade + 0.05f > 1.0f ? 1.0f : fade + 0.05f);
        if (step < kPlayStep) return;
        const f32 g = f32(8) * 0.1f * fade * 1.0f;
        if (g - gain > 1e-5f || gain - g > 1e-5f) gain = g;
        playing = step - kPlayStep >= kDelay && gain >= 0.0001f && active;
        if (playing && firstAudibleStep < 0) firstAudibleStep = step;
    }
    void MixPart() {
        partStart.push_back(position);
        partGain.push_back(playing ? gain : 0.0f);
        if (playing) position += kPartFrames;
    }
};

i16 Sample(const std::string& wav, u32 frame, u32 channel) {
    const size_t at = Plat::Audio::WavWriter::kHeaderBytes + 4 * size_t(frame) + 2 * channel;
    return i16(u16(u8(wav[at]) | u8(wav[at + 1]) << 8));
}

TEST_F(MusicWav, TheFileIsTheDecodedMusicTimesItsGainFromTheDelayedStepOn) {
    Mounts().Put("pcdata/music/wavtune.ogg", OggMusic::Bytes("wav tune", 5.0, 2));
    const std::vector<i16> decoded = OggMusic::DecodeAll("music|wavtune.ogg");
    ASSERT_EQ(decoded.size(), size_t(5 * 44100 * 2));
    StartSound();
    ASSERT_TRUE(SoundStream::Started());
    SavedSettings::sound.musicVolume = 8;

    Model model;
    u32 mixesDone = 0;
    u64 consumed = 0;
    std::vector<int> stepOfPart;
    const i32 base = MainLoop::stepCount;
    for (int step = 1; step <= kSteps; ++step) {
        MainLoop::stepCount = base + step;
        const bool quiet = step >= kQuietFrom && step < kQuietFrom + kQuietSteps;
        const bool active = !(step >= kAwayFrom && step < kAwayFrom + kAwaySteps);
        Game::flags = quiet ? 0x80 : 0;
        App::active = active ? 1 : 0;
        if (step == kPlayStep) SoundStream::Play("wavtune", 1, 0, kDelay);
        Sound::Update();
        model.Step(step, quiet, active);
        consumed += kFramesPerStep;
        while (u64(mixesDone + 1) * kPartFrames <= consumed) {
            model.MixPart();
            stepOfPart.push_back(step);
            ++mixesDone;
        }
    }
    SoundOutput::Shutdown();
    Game::flags = 0;
    ASSERT_EQ(model.firstAudibleStep, kPlayStep + kDelay);

    std::ifstream in(g_wavPath, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const u32 frames = kSteps * kFramesPerStep;
    ASSERT_EQ(wav.size(), Plat::Audio::WavWriter::kHeaderBytes + 4 * size_t(frames));

    // Every frame: mix k lands in the ring's part k - 1 and is heard one
    // ring later.
    std::vector<f64> heard, expected;
    u32 firstSound = frames;
    for (u32 f = 0; f < frames; ++f) {
        const bool mixed = f >= kParts * kPartFrames;
        const u32 part = mixed ? f / kPartFrames - kParts : 0;
        const f32 g = mixed ? model.partGain[part] : 0.0f;
        const u32 source = model.partStart[part] + f % kPartFrames;
        for (u32 c = 0; c < 2; ++c) {
            i16 want = 0;
            if (g > 0.0f) {
                const i32 value = Sound::TruncToInt(f32(i32(decoded[2 * source + c]) * 256) * g);
                want = i16(std::clamp(value >> 8, -32768, 32767));
            }
            const i16 got = Sample(wav, f, c);
            ASSERT_EQ(got, want) << "frame " << f << " channel " << c;
            if (got != 0 && firstSound == frames) firstSound = f;
            if (g > 0.0f) {
                heard.push_back(got);
                expected.push_back(f64(decoded[2 * source + c]) * g);
            }
        }
    }
    // Heard from the first part mixed in the delayed step, from the file's
    // first frame on.
    u32 firstPart = 0;
    while (stepOfPart[firstPart] < kPlayStep + kDelay) ++firstPart;
    const u32 startFrame = (firstPart + kParts) * kPartFrames;
    ASSERT_EQ(stepOfPart[firstPart], kPlayStep + kDelay);
    EXPECT_GT(model.partGain[firstPart], 0.0f);
    EXPECT_EQ(model.partStart[firstPart], 0u);
    EXPECT_GE(firstSound, startFrame);
    EXPECT_LT(firstSound, startFrame + 400);
    EXPECT_GT(OggMusic::Correlation(heard, expected), 0.999);

    // The fade took it to silence and the background paused it: parts went
    // by unheard, and no source frame was lost or heard twice.
    u32 silentParts = 0;
    for (size_t p = firstPart; p < model.partGain.size(); ++p) {
        if (model.partGain[p] == 0.0f) ++silentParts;
    }
    EXPECT_GE(silentParts, 20u);
    EXPECT_EQ(model.position, u32(std::count_if(model.partGain.begin(), model.partGain.end(),
                                                [](f32 g) { return g > 0.0f; })) * kPartFrames);
}

}  // namespace music_wav_test
