// Fuzz target of the fish game's three zoned pages in play: the input's
// "fish/fish.tpage", "fish/fish_level.tpage" and "fish/fish_background.tpage"
// are loaded by the mode's own start (FishGame::Init, which sizes the
// level's pieces from the level page's zones) on the recording device; then
// the mode runs a few seconds of frames, each stepped and drawn (the
// background's width from its zones). Besides "no crash" (and no undefined
// behaviour in the sanitizer builds): every level piece is a number of
// pixels up to the widest texture side.
//
// Input: the fish page's and the level page's lengths (u32 each,
// little-endian, cut to what follows), the fish page, the level page, then
// the background page.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_FISH_PAGES (the sample
// data must stand beside the build, as for the tests); the tests below
// replay the corpus tests/fuzz/corpus/fish_pages/.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/memory_context.h"
#include "minigames/fish_game.h"
#include "minigames/fish_mode.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/zoned_page_input.h"

namespace fish_pages_fuzz {

constexpr i32 kFrames = 90;
// The widest texture side a page holds.
constexpr i32 kWidestSide = 1 << 16;

std::vector<u8> SampleFile(const char* name) {
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/pcdata/fish/" + name, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_fish_pages");
    mounts->MakeCurrent();
    return *mounts;
}

struct Outcome {
    bool generatorPieces = false;  // the level's pieces are the generator's sizes
    bool pagePieces = false;       // every piece sized by the level page
    std::string problem;
};

std::string GameProblem(const Fish::Game& g) {
    for (i32 z = 0; z < 3; ++z) {
        if (!(g.pieces.width[z] > 0 && g.pieces.width[z] <= kWidestSide && g.pieces.height[z] > 0 &&
              g.pieces.height[z] <= kWidestSide)) {
            return "a level piece of no size in pixels";
        }
    }
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    TempMounts& folder = Folder();
    size_t at = 0;
    size_t lengths[2] = {0, 0};
    for (size_t& length : lengths) {
        if (at + 4 > size) break;
        length = LeBytes::LoadU32(data + at);
        at += 4;
    }
    const char* names[3] = {"pcdata/fish/fish.tpage", "pcdata/fish/fish_level.tpage",
                            "pcdata/fish/fish_background.tpage"};
    for (int p = 0; p < 3; ++p) {
        size_t length = p < 2 ? lengths[p] : size - at;
        if (length > size - at) length = size - at;
        folder.Put(names[p], std::string(reinterpret_cast<const char*>(data + at), length));
        at += length;
    }

    Mem::MainContext().Push(0);
    FishGame::Init();
    const Fish::Game& g = FishGame::Current();
    const Fish::LevelPieces defaults;
    out.generatorPieces = true;
    for (i32 z = 0; z < 3; ++z) {
        out.generatorPieces &= g.pieces.width[z] == defaults.width[z] && g.pieces.height[z] == defaults.height[z];
    }
    out.pagePieces = true;
    for (i32 z = 0; z < 3; ++z) out.pagePieces &= g.pieces.width[z] <= 64 && g.pieces.height[z] <= 32;
    out.problem = GameProblem(g);
    for (i32 f = 0; f < kFrames && out.problem.empty(); ++f) {
        FishGame::Update();
        FishGame::Render();
        out.problem = GameProblem(g);
    }
    Mem::MainContext().Pop();
    return out;
}

// Input: the three pages with the lengths of the first two.
std::vector<u8> Input(const std::vector<u8>& fish, const std::vector<u8>& level, const std::vector<u8>& background) {
    std::vector<u8> bytes(8);
    LeBytes::StoreU32(bytes.data(), u32(fish.size()));
    LeBytes::StoreU32(bytes.data() + 4, u32(level.size()));
    for (const std::vector<u8>* page : {&fish, &level, &background}) bytes.insert(bytes.end(), page->begin(), page->end());
    return bytes;
}

// The sample data's pages (made small); the zones turned to no numbers, to huge, to
// negative and to sizes past their texture; a level page of fewer zones
// than pieces; pages cut short, and none.
std::map<std::string, std::vector<u8>> Seeds() {
    using TestSupport::WithZoneValues;
    using TestSupport::SmallPage;
    const std::vector<u8> fish = SmallPage(SampleFile("fish.tpage")), level = SmallPage(SampleFile("fish_level.tpage")),
                          background = SmallPage(SampleFile("fish_background.tpage"));
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    std::map<std::string, std::vector<u8>> seeds;
    seeds["pages"] = Input(fish, level, background);
    seeds["zones_of_no_number"] =
        Input(WithZoneValues(fish, nan, 1), WithZoneValues(level, nan, 1), WithZoneValues(background, nan, 1));
    seeds["zones_of_huge_size"] =
        Input(WithZoneValues(fish, 3e38f, 2), WithZoneValues(level, 3e38f, 2), WithZoneValues(background, -3e38f, 3));
    seeds["zones_of_negative_size"] = Input(fish, WithZoneValues(level, -2.0f, 1), WithZoneValues(background, -1.0f, 2));
    seeds["zones_past_their_texture"] =
        Input(fish, WithZoneValues(level, 40.0f, 2), WithZoneValues(background, std::numeric_limits<f32>::infinity(), 2));
    seeds["fewer_zones_than_pieces"] = Input(fish, TestSupport::WithZoneCount(level, 1), background);
    seeds["pages_cut_short"] = Input(std::vector<u8>(fish.begin(), fish.begin() + long(fish.size() / 2)),
                                     std::vector<u8>(level.begin(), level.begin() + 20), {});
    seeds["no_pages"] = Input({}, {}, {});
    return seeds;
}

}  // namespace fish_pages_fuzz

#ifdef VELKOR_FUZZ_FISH_PAGES
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::KeptGraphicsRig();
    TestSupport::FuzzAbortOn(fish_pages_fuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(FishPagesFuzz, ReplaysTheCorpus) {
    TestSupport::KeptGraphicsRig();
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("fish_pages")) {
        const fish_pages_fuzz::Outcome out = fish_pages_fuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        // The level page's zones size the pieces within its texture; a page
        // whose zones are no sizes leaves the generator's.
        if (name == "pages") {
            EXPECT_TRUE(out.pagePieces) << name;
        }
        if (name.rfind("zones_", 0) == 0) {
            EXPECT_TRUE(out.generatorPieces) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 8);
}

TEST(FishPagesFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("fish_pages", fish_pages_fuzz::Seeds());
}

}  // namespace
