// Fuzz target of the music streams' Ogg reader: any bytes as
// "music|fuzz.ogg" are opened by a stream player as the stream thread opens
// them, decoded into its ring and mixed part by part until the stream ends,
// so that a damaged stream can neither make the player read or write
// outside its blocks nor keep it playing for ever. The corpus in
// corpus/ogg_stream (written by our music tool: velkor_music --corpus) is
// replayed by the test below; built with -DVELKOR_FUZZ_OGG_STREAM and
// -fsanitize=fuzzer it is a libFuzzer target.
#include <gtest/gtest.h>

#include <vector>

#include "core/shell/app.h"
#include "sound/stream_log.h"
#include "sound/stream_player.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace ogg_stream_fuzz {

constexpr u32 kPartFrames = 512;
// A stream of the corpus lasts a few seconds at most.
constexpr u32 kMaxParts = 4000;

// Plays one input to its end; returns the parts mixed, or kMaxParts + 1 when
// the stream did not end.
u32 FuzzOne(TempMounts& mounts, const u8* data, size_t size) {
    static StreamPlayer* player = StreamPlayer::Create(0, kPartFrames, 44100);
    if (!player) return 0;
    mounts.Put("pcdata/music/fuzz.ogg", std::string(reinterpret_cast<const char*>(data), size));
    App::active = 1;
    player->delay = 0;
    player->Open("fuzz", 4);
    player->gain.Set(1.0f);
    std::vector<i32> part(2 * kPartFrames);
    u32 parts = 0;
    while (player->kind.Get() != 0 && !player->finished.Get()) {
        if (++parts > kMaxParts) break;
        player->Refill();
        player->MixInto(part.data(), kPartFrames);
    }
    if (player->kind.Get() != 0) player->Close();
    StreamLog::Flush();
    return parts;
}

TEST(OggStreamFuzz, TheCorpusPlaysToItsEndWithoutReadingOutsideIt) {
    TempMounts mounts("fuzz_ogg_stream");
    int files = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("ogg_stream")) {
        EXPECT_LE(FuzzOne(mounts, bytes.data(), bytes.size()), kMaxParts) << name;
        ++files;
    }
    EXPECT_GE(files, 15);
}

}  // namespace ogg_stream_fuzz

#ifdef VELKOR_FUZZ_OGG_STREAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempMounts* mounts = KeptTempMounts("fuzz_ogg_stream");
    ogg_stream_fuzz::FuzzOne(*mounts, data, size);
    return 0;
}
#endif
