// Fuzz target of the cupid game's two zoned pages in play: the input's
// "cupid/people.tpage" and "cupid/flowers.tpage" are loaded by the game's
// own start (CupidGame::LoadPictures, then StartWorld, which sizes every
// person from the people page's zones) on the recording device, among the
// sample data's other cupid pictures; then the game is played for a few
// seconds of steps, the craft thrusting, turning and firing, each step's
// frame drawn. Besides "no crash" (and no undefined behaviour in the
// sanitizer builds): every person's sprite size is a number of pixels from
// 0 up to the widest sprite, and the boxes the rules test hearts against
// stay numbers.
//
// Input: a byte (bit 0: the bump-mapped walls; bits 1 and 2: the level,
// modulo 3), a u32 (little-endian) length of the people page, the people
// page, then the flowers page.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_CUPID_PAGES (the sample
// data must stand beside the build, as for the tests); the tests below
// replay the corpus tests/fuzz/corpus/cupid_pages/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "minigames/cupid/cupid_draw.h"
#include "minigames/cupid/cupid_rules.h"
#include "minigames/minigame_modes.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/zoned_page_input.h"
#include "ui/draw_2d.h"
#include "ui/zoned_texture.h"

namespace CupidPagesFuzz {

constexpr i32 kSteps = 120;

std::vector<u8> SampleFile(const char* name) {
    std::ifstream in(std::string(VELKOR_BINARY_DIR) + "/pcdata/cupid/" + name, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The cupid game's folder: the sample data's pictures but for the pages.
TempMounts& Folder() {
    static TempMounts* mounts = [] {
        TempMounts* m = KeptTempMounts("fuzz_cupid_pages");
        for (const char* name : {"plasma.tex", "bumpmap.tex", "light.tex", "gameover.tex"}) {
            const std::vector<u8> bytes = SampleFile(name);
            m->Put(std::string("pcdata/cupid/") + name, std::string(bytes.begin(), bytes.end()));
        }
        return m;
    }();
    mounts->MakeCurrent();
    return *mounts;
}

struct Outcome {
    i32 sized = 0;  // people with a sprite of some size
    std::string problem;
};

std::string WorldProblem(const CupidGame::World& w) {
    for (i32 c = 0; c < CupidGame::kCharacters; ++c) {
        for (f32 v : {w.zoneW[c], w.zoneH[c]}) {
            if (!(v >= 0.0f && v <= CupidGame::kWidestSprite)) return "a person's sprite of no size in pixels";
        }
    }
    for (i32 i = 0; i < w.people.count; ++i) {
        for (f32 v : w.people.items[i].box) {
            if (!std::isfinite(v)) return "a person's box of no numbers";
        }
    }
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    TempMounts& folder = Folder();
    const u8 mode = size > 0 ? data[0] : 0;
    size_t people = size >= 5 ? LeBytes::LoadU32(data + 1) : 0;
    const size_t at = size >= 5 ? 5 : size;
    if (people > size - at) people = size - at;
    folder.Put("pcdata/cupid/people.tpage", std::string(reinterpret_cast<const char*>(data + at), people));
    folder.Put("pcdata/cupid/flowers.tpage",
               std::string(reinterpret_cast<const char*>(data + at + people), size - at - people));

    Mem::MainContext().Push(0);
    CupidGame::LoadPictures((mode & 1) != 0);
    CupidGame::StartWorld((mode >> 1) % 3);
    const CupidGame::World& w = *CupidGame::world;
    out.problem = WorldProblem(w);
    for (i32 c = 0; c < CupidGame::kCharacters; ++c) out.sized += w.zoneW[c] > 0 && w.zoneH[c] > 0;
    using namespace CupidGame;
    const u32 pattern[4] = {kButtonThrust, kButtonThrust | kButtonLeft, kButtonFire, kButtonThrust | kButtonRight};
    for (i32 s = 0; s < kSteps && out.problem.empty(); ++s) {
        const u32 held = pattern[(s / 10) % 4];
        if (!CupidGame::Step(held, (s % 10) == 0 ? held : 0u)) break;
        Ui2D::Reset();
        CupidGame::DrawFrame();
        Ui2D::End();
        out.problem = WorldProblem(w);
    }
    CupidGame::world = nullptr;
    CupidGame::pictures = CupidGame::Pictures{};
    Mem::MainContext().Pop();
    return out;
}

// Input: the mode byte, the people page's length, the pages.
std::vector<u8> Input(u8 mode, const std::vector<u8>& people, const std::vector<u8>& flowers) {
    std::vector<u8> bytes(5);
    bytes[0] = mode;
    LeBytes::StoreU32(bytes.data() + 1, u32(people.size()));
    bytes.insert(bytes.end(), people.begin(), people.end());
    bytes.insert(bytes.end(), flowers.begin(), flowers.end());
    return bytes;
}

// The sample data's pages on each level, with both walls; the zones turned
// to no numbers, to huge and to negative ones; a people page of fewer
// zones than people; pages cut short, and none.
std::map<std::string, std::vector<u8>> Seeds() {
    const std::vector<u8> people = SampleFile("people.tpage"), flowers = SampleFile("flowers.tpage");
    std::map<std::string, std::vector<u8>> seeds;
    seeds["pages_level0"] = Input(0, people, flowers);
    seeds["pages_level1_bump_mapped"] = Input(1 << 1 | 1, people, flowers);
    seeds["pages_level2"] = Input(2 << 1, people, flowers);
    using TestSupport::WithZoneValues;
    const std::vector<u8> fewer = TestSupport::WithZoneCount(people, 3);
    seeds["fewer_zones_than_people"] = Input(0, fewer, flowers);
    seeds["zones_of_no_number"] = Input(0, WithZoneValues(people, std::numeric_limits<f32>::quiet_NaN(), 1),
                                        WithZoneValues(flowers, std::numeric_limits<f32>::quiet_NaN(), 1));
    seeds["zones_of_huge_size"] = Input(1, WithZoneValues(people, 3e38f, 2), WithZoneValues(flowers, -3e38f, 3));
    seeds["zones_of_negative_size"] = Input(2, WithZoneValues(people, -2.0f, 1), flowers);
    seeds["pages_cut_short"] = Input(0, std::vector<u8>(people.begin(), people.begin() + long(people.size() / 2)),
                                     std::vector<u8>(flowers.begin(), flowers.begin() + 20));
    seeds["no_pages"] = Input(0, {}, {});
    return seeds;
}

}  // namespace CupidPagesFuzz

#ifdef VELKOR_FUZZ_CUPID_PAGES
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::KeptGraphicsRig();
    TestSupport::FuzzAbortOn(CupidPagesFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(CupidPagesFuzz, ReplaysTheCorpus) {
    TestSupport::KeptGraphicsRig();
    ASSERT_TRUE(Device::device) << "the recording device";
    int replayed = 0, sized = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("cupid_pages")) {
        const CupidPagesFuzz::Outcome out = CupidPagesFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name.rfind("pages_level", 0) == 0) {
            EXPECT_EQ(out.sized, CupidGame::kCharacters) << name;
        }
        sized += out.sized;
        ++replayed;
    }
    EXPECT_GE(replayed, 9);
}

TEST(CupidPagesFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("cupid_pages", CupidPagesFuzz::Seeds());
}

}  // namespace
