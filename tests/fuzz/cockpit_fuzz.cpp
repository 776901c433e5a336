// Fuzz target of the cockpit's load (Cockpit::Create) as a race makes it:
// the cockpit's mesh and its three small files from our bike generator,
// one of them the input, read in the game's order; a cockpit that loads is
// then drawn for a bike at full revolutions, speed and steering.
//
// Input: byte 0 picks the file (modulo 4: the mesh, ".pivots",
// ".revpoints", ".speedopoints"); bits 4-5 are the texture layers allowed
// - 1; the rest is the file. Neither the load nor the drawing may read
// outside the files or draw outside the buffers the mesh made.
//
// Built with -DVELKOR_FUZZ_COCKPIT and -fsanitize=fuzzer it is a libFuzzer
// target; the tests below replay tests/fuzz/corpus/cockpit/, whose seeds
// (the generator's files, whole and cut) the second test makes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/lod/lod.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"
#include "racers/bike.h"
#include "racers/cockpit.h"
#include "tests/support/bike_files.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"

namespace cockpit_fuzz {

const char* const kFiles[] = {"cockpit/cockpit.mesh", "cockpit/cockpit.pivots", "cockpit/cockpit.revpoints",
                              "cockpit/cockpit.speedopoints"};
constexpr u32 kFileCount = sizeof kFiles / sizeof kFiles[0];

TempMounts& Folder() {
    static TempMounts* mounts = [] {
        TempMounts* m = KeptTempMounts("fuzz_cockpit");
        for (const char* file : kFiles) {
            const std::vector<u8> bytes = TestSupport::GeneratedBikeFile(file);
            m->Put(std::string("pcdata/bikes_2002/") + file, std::string(bytes.begin(), bytes.end()));
        }
        return m;
    }();
    mounts->MakeCurrent();
    return *mounts;
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    TempMounts& folder = Folder();
    const char* file = kFiles[(data[0] & 0x0F) % kFileCount];
    folder.Put(std::string("pcdata/bikes_2002/") + file, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const i32 layers = TextureSettings::layers.Get();
    TextureSettings::layers.Set(((data[0] >> 4) & 3) + 1);
    Render::ResetStageCache();
    Mem::MainContext().Push(0);
    const bool ok = Cockpit::Create("data(noassert)|");
    if (ok) {
        Bike bike;
        bike.drawForward = Vec3(0, 0, 1);
        bike.drawUp = Vec3(0, 1, 0);
        bike.shownRevs = 20000;
        bike.displaySpeed = 999;
        bike.shownGear = 6;
        LodCamera view;
        view.target = &bike;
        Cockpit::Draw(view);
        Cockpit::DrawSecondPass(view);
    }
    Cockpit::Forget();
    Mem::MainContext().Pop();
    TextureSettings::layers.Set(layers);

    // The generator's file back for the next input.
    const std::vector<u8> own = TestSupport::GeneratedBikeFile(file);
    folder.Put(std::string("pcdata/bikes_2002/") + file, std::string(own.begin(), own.end()));
    return ok;
}

TEST(CockpitFuzz, TheCorpusLoadsWithoutReadingOutsideIt) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    const TestSupport::Replayed r = TestSupport::ReplayCorpus(
        "cockpit", [](const std::vector<u8>& in) { return FuzzOne(in.data(), in.size()); }, "cut_");
    EXPECT_GE(r.files, 8);
    EXPECT_GE(r.taken, 4);
}

// Each file as the generator writes it, and cut to half its length, with
// four texture layers allowed.
std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    for (u32 k = 0; k < kFileCount; ++k) {
        const std::vector<u8> own = TestSupport::GeneratedBikeFile(kFiles[k]);
        std::vector<u8> seed{u8(0x30 | k)};
        seed.insert(seed.end(), own.begin(), own.end());
        const std::string name = std::string(kFiles[k]).substr(std::string(kFiles[k]).find('.') + 1);
        seeds["good_" + name] = seed;
        seed.resize(1 + own.size() / 2);
        seeds["cut_" + name] = seed;
    }
    return seeds;
}

TEST(CockpitFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("cockpit", Seeds()); }

}  // namespace cockpit_fuzz

#ifdef VELKOR_FUZZ_COCKPIT
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestSupport::KeptGraphicsRig();
    cockpit_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
