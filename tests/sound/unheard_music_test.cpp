// The music streams behind the null output, which nobody hears: the files
// are not decoded, yet each stream lasts as long as its file, counts the
// bytes a decode would have given, ends, closes or starts again as it does
// on a heard output, and a damaged file still ends where it breaks. The
// output plays on its real-time clock, so the test waits in real time.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "sound/sound_stream.h"
#include "sound/stream_player.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/ogg_music.h"
#include "tests/support/wait_limits.h"

namespace unheard_music_test {

using Clock = std::chrono::steady_clock;

Plat::Audio::Device* NullDevice() { return Plat::Audio::CreateNullDevice(); }

class UnheardMusic : public SoundTest::SoundFixture {
protected:
    SoundOutput::DeviceFactory DeviceFactory() override { return NullDevice; }

    void SetUp() override {
        SoundFixture::SetUp();
        Sound::streamEnable.Set(true);
    }

    void Start() {
        StartSound();
        ASSERT_TRUE(SoundStream::Started()) << Log();
        ASSERT_FALSE(SoundOutput::Heard());
    }

    void PutMusic(const std::string& name, f64 seconds, u32 channels) {
        Mounts().Put("pcdata/music/" + name + ".ogg", OggMusic::Bytes(name, seconds, channels));
    }

    static StreamPlayer& Player(u32 index) { return *SoundStream::Player(index); }

    // Every block of both streams of a player, to see that none is written.
    static std::vector<u8> Blocks(StreamPlayer& p) {
        std::vector<u8> all;
        for (MusicStream* s : {p.musicStream, p.soundtrackStream}) {
            for (u8* block : s->blocks) all.insert(all.end(), block, block + s->blockCapacity);
        }
        return all;
    }

    // Steps the game every 5 ms until done() or kEndLimit has passed; the
    // seconds it took.
    template <typename Done>
    static f64 StepUntil(Done done) {
        const Clock::time_point start = Clock::now();
        TestSupport::WaitUntil(
            [&] {
                if (done()) return true;
                ++MainLoop::stepCount;
                Sound::Update();
                return false;
            },
            TestSupport::kEndLimit, std::chrono::milliseconds(5));
        return std::chrono::duration<f64>(Clock::now() - start).count();
    }
};

TEST_F(UnheardMusic, AStreamLastsAsLongAsItsFileWithoutBeingDecoded) {
    struct Case {
        const char* name;
        f64 seconds;
        u32 channels;
        u32 kind;
        u32 player;
    };
    const Case cases[] = {{"stereo", 0.6, 2, 4, 0}, {"mono", 0.5, 1, 6, 1}};
    for (const Case& c : cases) PutMusic(c.name, c.seconds, c.channels);
    Start();
    for (const Case& c : cases) {
        const std::string path = std::string("music|") + c.name + ".ogg";
        const size_t decodedBytes = OggMusic::DecodeAll(path.c_str()).size() * sizeof(i16);
        ASSERT_GT(decodedBytes, 0u) << c.name;
        StreamPlayer& p = Player(c.player);
        const std::vector<u8> before = Blocks(p);
        SoundStream::Play(c.name, c.kind, 0, 0);
        ASSERT_TRUE(SoundStream::IsBusy(c.kind)) << c.name;
        EXPECT_TRUE(p.Current().counted) << c.name;
        const f64 took = StepUntil([&] { return !SoundStream::IsBusy(c.kind); });
        // A once-only stream closes at its end, after its file's length
        // has played (less the ring's lead, and the rounds' 16 ms).
        EXPECT_FALSE(SoundStream::IsBusy(c.kind)) << c.name;
        EXPECT_GT(took, c.seconds * 0.7) << c.name;
        EXPECT_EQ(p.Current().decodedBytes, decodedBytes) << c.name;
        EXPECT_FALSE(p.Current().failed) << c.name;
        EXPECT_TRUE(Blocks(p) == before) << c.name << ": a block was written";
    }
}

TEST_F(UnheardMusic, MusicStartsAgainAtItsEnd) {
    PutMusic("loop", 0.3, 2);
    Start();
    SoundStream::Play("loop", 1, 0, 0);
    MusicStream& s = *Player(0).musicStream;
    u64 most = 0;
    bool again = false;
    StepUntil([&] {
        const u64 now = s.decodedBytes;
        again = now < most;
        if (now > most) most = now;
        return again;
    });
    // Counted to its end, then opened again from the start.
    EXPECT_TRUE(again);
    EXPECT_EQ(most, OggMusic::DecodeAll("music|loop.ogg").size() * sizeof(i16));
    EXPECT_EQ(Player(0).kind.Get(), 1u);
    EXPECT_TRUE(SoundStream::IsBusy(1));
}

TEST_F(UnheardMusic, ADamagedFileIsDecodedAndEndsWhereItBreaks) {
    const std::string a = OggMusic::Bytes("chain a", 1.0, 2, 44100, 1);
    Mounts().Put("pcdata/music/chain.ogg", a + OggMusic::Bytes("chain b", 0.3, 1, 44100, 2));
    Start();
    SoundStream::Play("chain", 1, 0, 0);
    EXPECT_FALSE(Player(0).Current().counted);
    // The first section plays to its end.
    const f64 took = StepUntil([&] { return Player(0).kind.Get() == 0; });
    EXPECT_GT(took, 0.7);
    EXPECT_EQ(Player(0).kind.Get(), 0u);
    EXPECT_TRUE(Player(0).Current().failed);
    EXPECT_NE(Log().find("changes the format"), std::string::npos) << Log();
}

}  // namespace unheard_music_test
