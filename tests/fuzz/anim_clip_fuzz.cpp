// Fuzz target of the clip readers (".animclip" and ".animclipz").
//
// Input: a kind byte (bit 0: 0 plain, 1 packed), then the file, read for
// the test figure's skeleton. A plain clip that reads is applied frame by
// frame; a packed one is played to its end (at most 4,096 frames) through
// the player, every frame applied and the matrices built. Neither may read
// outside the input; a plain clip must have the skeleton's channels.
//
// Built with -DVELKOR_FUZZ_ANIM_CLIP and -fsanitize=fuzzer it is a
// libFuzzer target; the test below replays the corpus in
// tests/fuzz/corpus/anim_clip/, whose seeds tools/anim/anim_corpus.cpp makes.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory/memory_context.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_clip.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/anim/anim_corpus.h"
#include "tools/anim/test_figure.h"

namespace anim_clip_fuzz {

const std::vector<u8>& FigureBytes() {
    static const std::vector<u8> bytes = SkeletonWriter::Encode(TestFigure::Skeleton());
    return bytes;
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    const bool packed = (data[0] & 1) != 0;
    Mem::MainContext().Push(0);
    Skeleton* figure = Skeleton::Parse(FigureBytes().data(), FigureBytes().size(), "figure");
    if (!figure) __builtin_trap();
    AnimChannels channels(*figure);
    AnimClip* clip = packed ? AnimClip::ParsePacked(data + 1, size - 1, figure, "fuzz")
                            : AnimClip::Parse(data + 1, size - 1, figure, "fuzz");
    if (clip && !packed) {
        if (clip->channelCount != figure->boneCount) __builtin_trap();
        for (u32 f = 0; f < clip->frameCount && f < 4096; ++f) {
            channels.ApplyFrame(clip->Frame(f), f % 2 ? 0.5f : 1.0f, f % 3 == 0);
        }
        channels.BuildMatrices();
    } else if (clip) {
        AnimPlayer player(*figure);
        player.BindClip(clip);
        for (int f = 0; f < 4096; ++f) {
            const ChannelOutput* out = player.Advance();
            if (!out) break;
            channels.ApplyFrame(out, 0.7f, f % 2 == 0);
            channels.BuildMatrices();
        }
    }
    Mem::MainContext().Pop();
    return clip != nullptr;
}

TEST(AnimClipFuzz, TheCorpusReadsAndPlaysWithoutReadingOutsideIt) {
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("anim_clip")) {
        read += FuzzOne(bytes.data(), bytes.size()) ? 1 : 0;
        ++files;
    }
    EXPECT_GE(files, 13);
    // The six generated clips, and the packed ones whose stream is damaged
    // inside (they read, and the player stops where the stream does).
    EXPECT_EQ(read, 9);
    EXPECT_EQ(TestSupport::SeedsNotInCorpus("anim_clip", AnimCorpus::ClipSeeds()), std::vector<std::string>{})
        << "copy the seeds from the build's fuzz_seeds/anim_clip/";
}

}  // namespace anim_clip_fuzz

#ifdef VELKOR_FUZZ_ANIM_CLIP
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    anim_clip_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
