// A stream player worked by hand on the test's thread, as the stream thread
// and the mixer work it: what it opens and refuses, what the ring of blocks
// hands the mixer (every decoded frame, once, in order, the end included),
// and the gain of each stream kind.
#include <gtest/gtest.h>

#include <cstring>

#include "core/shell/app.h"
#include "core/shell/log.h"
#include "sound/sound.h"
#include "sound/stream_inputs.h"
#include "sound/stream_log.h"
#include "sound/stream_player.h"
#include "tests/support/ogg_music.h"
#include "tests/support/temp_mounts.h"

namespace stream_player_test {

// Drives one StreamPlayer through its whole cycle on the test's own thread: Open, then Refill and
// MixInto by turns until it finishes, then Close. The fixture keeps a single player for the tests
// that use it, so each test must leave it closed and its shared settings put back. Decoded audio
// is checked against a plain decode of the same file, and refusals are checked through log lines
// gathered by a hook. The last two tests need no file: they check the gain and fade rules as
// tables of inputs and results.
constexpr u32 kPartFrames = 1024;

class StreamPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        mounts_ = std::make_unique<TempMounts>("stream_player");
        g_log.clear();
        Log::SetLineHook([](const char* line) { g_log += line; });
        App::active = 1;
        // A static local, so the first test creates the player and later ones get the same object
        // back. State set on it outlives a test, which is why delay is cleared here and TearDown
        // closes it.
        static StreamPlayer* player = StreamPlayer::Create(0, kPartFrames, 44100);
        player_ = player;
        ASSERT_NE(player_, nullptr);
        player_->delay = 0;
    }
    void TearDown() override {
        // The order matters: the player is closed while the mounted files still exist, and pending
        // log lines are flushed while the hook still collects them. Only then are the hook and the
        // mounts removed.
        if (player_->kind.Get() != 0) player_->Close();
        StreamLog::Flush();
        Log::SetLineHook(nullptr);
        mounts_.reset();
    }

    // Opens music|name.ogg as kind 1 and lets it be heard at full gain.
    void Open(const char* name, u32 kind = 1) {
        player_->Open(name, kind);
        // Set after Open because a stream whose gain is near zero is neither decoded nor mixed;
        // without this the tests would hear nothing.
        player_->gain.Set(1.0f);
        StreamLog::Flush();
    }

    // Mixes parts until the player finishes (at most limit parts); returns
    // what the mixer made, one 16-bit value per mix value (gain 1: the
    // decoded samples themselves).
    std::vector<i16> MixToEnd(u32 limit = 2000) {
        std::vector<i16> heard;
        // Two values a frame, left then right, whatever the file's channel count.
        std::vector<i32> part(2 * kPartFrames);
        for (u32 n = 0; n < limit && !player_->finished.Get(); ++n) {
            player_->Refill();
            std::fill(part.begin(), part.end(), 0);
            player_->MixInto(part.data(), kPartFrames);
            // The call that sets finished adds no part to the result, so the length of heard
            // counts just the parts mixed before the end was noticed.
            if (player_->finished.Get()) break;
            // At gain 1 the mixer's values are samples times 256: a sample of 1000 arrives as
            // 256000, and the shift gives 1000 back.
            for (i32 v : part) heard.push_back(i16(v >> 8));
        }
        return heard;
    }

    TempMounts& Mounts() { return *mounts_; }
    StreamPlayer* player_ = nullptr;
    static inline std::string g_log;

private:
    std::unique_ptr<TempMounts> mounts_;
};

TEST_F(StreamPlayerTest, FilesTheMixerCannotPlayLeaveThePlayerSilentWithALogLine) {
    struct Case {
        const char* what;
        std::string bytes;  // empty name: no file at all
        const char* logged;
    };
    const Case cases[] = {
        {"missing", "", "cannot be read"},
        {"48 kHz", OggMusic::Bytes("r", 0.2, 2, 48000), "48000 Hz"},
        {"three channels", OggMusic::Bytes("r", 0.2, 3), "3 channels"},
        {"not Ogg", "ID3 and then the bytes of some other format", "not an Ogg Vorbis stream"},
        {"empty", std::string(), "not an Ogg Vorbis stream"},
    };
    for (const Case& c : cases) {
        // The case's index makes the name, such as refused_1 for the 48 kHz file, so no case can
        // open a file left by an earlier one. The loop must take c by reference for the
        // subtraction to work.
        const std::string name = std::string("refused_") + std::to_string(&c - cases);
        // The missing case is told by its label, since its bytes are as empty as those of the
        // empty file, which does have to be written.
        if (std::string(c.what) != "missing") Mounts().Put("pcdata/music/" + name + ".ogg", c.bytes);
        g_log.clear();
        Open(name.c_str());
        EXPECT_EQ(player_->kind.Get(), 0u) << c.what;
        EXPECT_EQ(player_->Current().playing.Get(), 0u) << c.what;
        EXPECT_NE(g_log.find("music(noassert)|" + name + ".ogg"), std::string::npos) << c.what << ": " << g_log;
        EXPECT_NE(g_log.find(c.logged), std::string::npos) << c.what << ": " << g_log;
        std::vector<i32> part(2 * kPartFrames, 0);
        player_->Refill();
        player_->MixInto(part.data(), kPartFrames);
        // The buffer started at zero and must still be zero throughout: a refused stream adds
        // nothing to the mix.
        EXPECT_EQ(std::count(part.begin(), part.end(), 0), i32(part.size())) << c.what;
    }
    // A good file plays afterwards.
    Mounts().Put("pcdata/music/good.ogg", OggMusic::Bytes("good", 0.2, 2));
    // The same player is used after five refusals, so a refusal must not leave it stuck.
    Open("good");
    EXPECT_EQ(player_->kind.Get(), 1u);
}

TEST_F(StreamPlayerTest, TheMixerHearsEveryDecodedFrameOnceInOrderTheLastBlockIncluded) {
    struct Case {
        const char* tune;
        f64 seconds;  // not a whole number of parts: the last block is short
        u32 channels;
    };
    for (const Case& c : {Case{"ring stereo", 3.7, 2}, Case{"ring mono", 0.51, 1}}) {
        Mounts().Put("pcdata/music/ring.ogg", OggMusic::Bytes(c.tune, c.seconds, c.channels));
        const std::vector<i16> decoded = OggMusic::DecodeAll("music|ring.ogg");
        Open("ring");
        ASSERT_EQ(player_->kind.Get(), 1u) << g_log;
        const std::vector<i16> heard = MixToEnd();
        const u32 frames = u32(decoded.size() / c.channels);
        // The length is rounded up to whole parts of two values a frame. With 2500 decoded frames,
        // (2500 + 1023) / 1024 is 3 parts, hence 6144 values.
        ASSERT_EQ(heard.size(), size_t((frames + kPartFrames - 1) / kPartFrames) * 2 * kPartFrames) << c.tune;
        for (u32 f = 0; f < heard.size() / 2; ++f) {
            const i16 first = f < frames ? decoded[f * c.channels] : 0;
            // For stereo this is the frame's second sample; for mono channels - 1 is 0, so both
            // sides are expected to carry the same sample. Past the last decoded frame the rest of
            // the part must be silence.
            const i16 second = f < frames ? decoded[f * c.channels + c.channels - 1] : 0;
            ASSERT_EQ(heard[2 * f], first) << c.tune << " frame " << f;
            ASSERT_EQ(heard[2 * f + 1], second) << c.tune << " frame " << f;
        }
        EXPECT_EQ(player_->finished.Get(), 1u);
        // The next case puts another tune under the same name and opens it on this player, so this
        // stream is ended first.
        player_->Close();
    }
}

TEST_F(StreamPlayerTest, ASilentOrDelayedOrBackgroundStreamIsNeitherDecodedNorConsumed) {
    Mounts().Put("pcdata/music/wait.ogg", OggMusic::Bytes("wait", 1.0, 2));
    const std::vector<i16> decoded = OggMusic::DecodeAll("music|wait.ogg");
    Open("wait");
    std::vector<i32> part(2 * kPartFrames);
    // One round of the stream thread and the mixer; true when at least one mixed value is not
    // zero.
    const auto mixOne = [&] {
        player_->Refill();
        std::fill(part.begin(), part.end(), 0);
        player_->MixInto(part.data(), kPartFrames);
        return std::count(part.begin(), part.end(), 0) != i32(part.size());
    };
    struct Hold {
        const char* what;
        f32 gain;
        i32 delay;
        u32 active;
    };
    // Each row breaks one condition and leaves the other two good, so a row that passes shows that
    // its own condition is enough to hold the stream.
    for (const Hold& h : {Hold{"silent", 0.00009f, 0, 1}, Hold{"delayed", 1.0f, 5, 1}, Hold{"background", 1.0f, 0, 0}}) {
        player_->gain.Set(h.gain);
        player_->delay = h.delay;
        App::active = h.active;
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(mixOne()) << h.what;
        EXPECT_EQ(player_->Current().playing.Get(), 0u) << h.what;
        EXPECT_EQ(player_->Current().decodedBytes, 0u) << h.what;
    }
    // The stream was opened once, before the holds. Once they are lifted, the first part has to
    // begin at frame 0 of the file, which the comparison at frame 300 proves: a part lost during
    // the holds would shift it by 1024 frames.
    player_->gain.Set(1.0f);
    player_->delay = 0;
    App::active = 1;
    ASSERT_TRUE(mixOne());
    // From the file's first frame.
    EXPECT_EQ(i16(part[2 * 300] >> 8), decoded[2 * 300]);
}

TEST_F(StreamPlayerTest, AChainedFileThatChangesFormatEndsWhereTheChangeComes) {
    const std::string first = OggMusic::Bytes("chain a", 0.5, 2, 44100, 1);
    Mounts().Put("pcdata/music/chain.ogg", first + OggMusic::Bytes("chain b", 0.5, 2, 48000, 2));
    // The first section also stands alone as a file, to give the samples that should be heard
    // before the format changes.
    Mounts().Put("pcdata/music/first.ogg", first);
    const std::vector<i16> decodedFirst = OggMusic::DecodeAll("music|first.ogg");
    Open("chain");
    ASSERT_EQ(player_->kind.Get(), 1u) << g_log;
    const std::vector<i16> heard = MixToEnd();
    // The change of format is met while mixing, after the flush in Open, so the log needs another
    // flush before it is searched.
    StreamLog::Flush();
    EXPECT_NE(g_log.find("changes the format"), std::string::npos) << g_log;
    EXPECT_TRUE(player_->Current().failed);
    // The first section is heard whole, nothing of the second.
    ASSERT_GE(heard.size(), decodedFirst.size());
    EXPECT_TRUE(std::equal(decodedFirst.begin(), decodedFirst.end(), heard.begin()));
    // What follows the first section is just the zero padding of its last part; a single sample of
    // the second section would lower the count.
    EXPECT_EQ(std::count(heard.begin() + i64(decodedFirst.size()), heard.end(), 0),
              i64(heard.size() - decodedFirst.size()));
}

TEST_F(StreamPlayerTest, TheGainOfEachKind) {
    Sound::musicLevel = 0.5f;
    Sound::musicFade = 0.8f;
    Sound::streamKind5Level = 0.25f;
    Sound::effectsLevel = 0.75f;
    StreamInputs::musicVolume.Set(6);
    StreamInputs::effectsVolume.Set(9);
    struct Case {
        u32 kind;
        u32 quiet;
        i32 musicVolume;
        f32 gain;
    };
    // Kinds 1 to 3 follow the music volume: 6 * 0.1 * 0.8 * 0.5 = 0.24, and quiet takes kind 3
    // down to 0.666 of that. Kind 4 uses the effects volume, giving 0.36, but a music volume of 0
    // still mutes it. Kind 6 ignores quiet, and kind 7 ignores the levels and volumes.
    const Case cases[] = {
        {1, 0, 6, 6 * 0.1f * 0.8f * 0.5f},          {2, 0, 6, 6 * 0.1f * 0.8f * 0.5f},
        {3, 1, 6, 6 * 0.1f * 0.8f * 0.5f * 0.666f}, {4, 0, 6, 9 * 0.1f * 0.8f * 0.5f},
        {4, 0, 0, 0.0f},                            {5, 0, 6, 0.25f * 9 * 0.1f * 0.75f * 0.8f},
        {6, 1, 6, 9 * 0.1f * 0.75f * 0.8f},         {7, 0, 6, 1.0f},
    };
    for (const Case& c : cases) {
        StreamInputs::quietCheat.Set(c.quiet);
        StreamInputs::musicVolume.Set(c.musicVolume);
        EXPECT_NEAR(SoundStream::GainForKind(c.kind, 1.0f), c.gain, 1e-6f) << c.kind;
        // The second argument scales the result in proportion, so half of it must give half the
        // gain for each kind.
        EXPECT_NEAR(SoundStream::GainForKind(c.kind, 0.5f), 0.5f * c.gain, 1e-6f) << c.kind;
    }
    // These settings are global and would otherwise carry over into later tests in the same
    // process.
    StreamInputs::quietCheat.Set(0);
    StreamInputs::musicVolume.Set(6);
    StreamInputs::effectsVolume.Set(10);
    Sound::musicLevel = Sound::musicFade = Sound::streamKind5Level = Sound::effectsLevel = 1.0f;
}

TEST_F(StreamPlayerTest, TheMusicFadeFollowsTheGameFlagsAndScreens) {
    using StreamInputs::FadeFor;
    struct Case {
        u32 flags;
        bool freezing, holding, fading;
        StreamInputs::Fade fade;
    };
    // Bit 0x10 wins over 0x80 and over freezing, so 0x90 and 0x11 fade up. Freezing and holding
    // count only with bit 0x1 set. A fade in progress gives hold with 0x1 alone, but 0x80 still
    // forces the music down.
    const Case cases[] = {
        {0x0, false, false, false, StreamInputs::kFadeUp},   {0x80, false, false, false, StreamInputs::kFadeDown},
        {0x90, false, false, false, StreamInputs::kFadeUp},  {0x1, true, false, false, StreamInputs::kFadeDown},
        {0x1, false, true, false, StreamInputs::kFadeDown},  {0x0, true, true, false, StreamInputs::kFadeUp},
        {0x11, true, false, false, StreamInputs::kFadeUp},   {0x1, false, false, true, StreamInputs::kFadeHold},
        {0x0, false, false, true, StreamInputs::kFadeUp},    {0x81, false, false, true, StreamInputs::kFadeDown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FadeFor(c.flags, c.freezing, c.holding, c.fading), c.fade) << std::hex << c.flags;
    }
}

}  // namespace stream_player_test
