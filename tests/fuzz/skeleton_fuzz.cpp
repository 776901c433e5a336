// Fuzz target of the ".skeleton" reader.
//
// Input: a skeleton file. What reads is used at once: a pose holder and a
// player are made for it, a still frame is applied plain and mirrored and
// the matrices are built, which walk every parent and partner the file
// gave. A refused file must give no skeleton.
//
// Built with -DVELKOR_FUZZ_SKELETON and -fsanitize=fuzzer it is a libFuzzer
// target; the test below replays the corpus in tests/fuzz/corpus/skeleton/,
// whose seeds tools/anim/anim_corpus.cpp makes.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory/memory_context.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_player.h"
#include "racers/animation/skeleton.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/anim/anim_corpus.h"

namespace skeleton_fuzz {

bool FuzzOne(const u8* data, size_t size) {
    Mem::MainContext().Push(0);
    Skeleton* s = Skeleton::Parse(data, size, "fuzz");
    if (s) {
        if (s->boneCount == 0 || s->boneCount > Skeleton::kMaxBones) __builtin_trap();
        AnimChannels channels(*s);
        AnimPlayer player(*s);
        std::vector<ChannelOutput> still(s->boneCount);
        channels.ApplyFrame(still.data(), 1.0f, true);
        channels.ApplyFrame(still.data(), 0.5f, false);
        channels.BuildMatrices();
        if (player.Advance() != nullptr) __builtin_trap();
    }
    Mem::MainContext().Pop();
    return s != nullptr;
}

TEST(SkeletonFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("skeleton")) {
        read += FuzzOne(bytes.data(), bytes.size()) ? 1 : 0;
        ++files;
    }
    EXPECT_GE(files, 9);
    EXPECT_EQ(read, 2) << "the figure and the chain read, the damaged copies do not";
    EXPECT_EQ(TestSupport::SeedsNotInCorpus("skeleton", AnimCorpus::SkeletonSeeds()), std::vector<std::string>{})
        << "copy the seeds from the build's fuzz_seeds/skeleton/";
}

}  // namespace skeleton_fuzz

#ifdef VELKOR_FUZZ_SKELETON
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    skeleton_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
