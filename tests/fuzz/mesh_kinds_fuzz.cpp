// Fuzz target of the mesh reader as the game calls it for its skinned and
// its bikes' meshes: a rider's skinned mesh (".animmesh", lit or as the
// shadow volume, with or without the rider's own texture slot) read into an
// AnimMesh over the rider's skeleton and drawn with its bones, and a bike's
// mesh read by the bike's model load (BikeModel::Load, beside our
// generator's bounds and pivots) with the shared textures' three extra slots
// and a custom livery's fourth, then drawn part by part. (The sky and the
// track mesh are read by the weather set's target, the plain reader by the
// mesh target.)
//
// Input: a settings byte, then the mesh. Settings bit 0 chooses the rider
// (0) or the bike (1); for the rider bit 1 the shadow volume's vertex kind
// (14, else the lit 12) and bit 2 the texture slot; for the bike bit 1 the
// custom livery. Bits 4-5 are the texture layers allowed - 1. A mesh that
// reads is drawn, every group at every level; neither may read outside the
// file nor draw outside the buffers it made.
//
// Built with -DVELKOR_FUZZ_MESH_KINDS and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay tests/fuzz/corpus/mesh_kinds/,
// whose seeds (our rider and bike generators' meshes, whole and cut) the
// second test makes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/mesh.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"
#include "racers/animation/anim_channels.h"
#include "racers/animation/anim_mesh.h"
#include "racers/animation/skeleton.h"
#include "racers/bike.h"
#include "racers/bike_draw.h"
#include "tests/support/bike_files.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/anim/skeleton_writer.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/riders/body_mesh.h"
#include "tools/riders/rider_rig.h"

namespace mesh_kinds_fuzz {

constexpr const char* kBike = "pulse";

TempMounts& Folder() {
    static TempMounts* mounts = [] {
        TempMounts* m = KeptTempMounts("fuzz_mesh_kinds");
        const std::vector<u8> skeleton = SkeletonWriter::Encode(RiderRig::Skeleton().Written());
        m->Put("pcdata/fuzz/rider.skeleton", std::string(skeleton.begin(), skeleton.end()));
        for (const char* ext : {".bounds", ".pivots"}) {
            const std::vector<u8> bytes = TestSupport::GeneratedBikeFile(std::string("bikes/") + kBike + ext);
            m->Put(std::string("pcdata/bikes_2002/bikes/fuzz") + ext, std::string(bytes.begin(), bytes.end()));
        }
        return m;
    }();
    mounts->MakeCurrent();
    return *mounts;
}

void DrawAll(const Mesh& mesh) {
    for (i32 g = 0; g < mesh.groupCount; ++g) {
        for (i32 level = -2; level < 3; ++level) mesh.Draw(g, 0, level);
    }
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 1) return false;
    TempMounts& folder = Folder();
    const u8 settings = data[0];
    const std::string mesh(reinterpret_cast<const char*>(data + 1), size - 1);
    const i32 layers = TextureSettings::layers.Get();
    TextureSettings::layers.Set(((settings >> 4) & 3) + 1);
    Render::ResetStageCache();
    bool read = false;
    Mem::MainContext().Push(0);
    if ((settings & 1) == 0) {
        folder.Put("pcdata/fuzz/fuzz.animmesh", mesh);
        Skeleton* skeleton = Skeleton::Load("data(noassert)|fuzz/rider.skeleton");
        if (skeleton) {
            AnimChannels channels(*skeleton);
            AnimMesh rider("data(noassert)|fuzz/fuzz.animmesh", &channels, u8((settings & 2) ? 14 : 12), 0,
                           (settings & 4) ? 1 : 0);
            read = rider.IsLoaded();
            if (read) {
                for (i32 g = 0; g < rider.mesh.groupCount; ++g) rider.Draw(g, 0);
                DrawAll(rider.mesh);
            }
        }
    } else {
        folder.Put("pcdata/bikes_2002/bikes/fuzz.mesh", mesh);
        Bike bike;
        read = BikeModel::Load(&bike, "data(noassert)|", "fuzz", (settings & 2) != 0);
        if (read) DrawAll(BikeModel::Find(&bike)->mesh);
        BikeModel::Forget();
    }
    Mem::MainContext().Pop();
    TextureSettings::layers.Set(layers);
    return read;
}

TEST(MeshKindsFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    const TestSupport::Replayed r = TestSupport::ReplayCorpus(
        "mesh_kinds", [](const std::vector<u8>& in) { return FuzzOne(in.data(), in.size()); }, "cut_");
    EXPECT_GE(r.files, 10);
    EXPECT_GE(r.taken, 6);
}

std::vector<u8> Seed(u8 settings, const std::vector<u8>& mesh, size_t keep) {
    const size_t n = keep < mesh.size() ? keep : mesh.size();
    std::vector<u8> seed(1 + n);
    seed[0] = settings;
    std::copy(mesh.begin(), mesh.begin() + long(n), seed.begin() + 1);
    return seed;
}

// The rider's low-detail skinned mesh (with its texture slot), its shadow
// volume and its flat shadow as the rider generator makes them, a bike's
// mesh from the bike generator with the shared slots and with the livery's,
// each with four layers allowed; the rider's and the bike's also cut.
std::map<std::string, std::vector<u8>> Seeds() {
    const Rig::Skeleton& rider = RiderRig::Skeleton();
    const std::vector<u8> low = MeshWriter::Encode(BodyMesh::Skinned(rider, BodyMesh::Detail::kLow));
    const std::vector<u8> volume = MeshWriter::Encode(BodyMesh::Volume(rider));
    const std::vector<u8> planar = MeshWriter::Encode(BodyMesh::Planar(rider));
    const std::vector<u8> bike = TestSupport::GeneratedBikeFile(std::string("bikes/") + kBike + ".mesh");
    constexpr u8 kFourLayers = 0x30;
    return {
        {"good_rider_low", Seed(kFourLayers | 4, low, low.size())},
        {"good_rider_low_two_layers", Seed(0x10 | 4, low, low.size())},
        {"good_rider_shadow_volume", Seed(kFourLayers | 2, volume, volume.size())},
        {"good_rider_flat_shadow", Seed(kFourLayers, planar, planar.size())},
        {"good_bike", Seed(kFourLayers | 1, bike, bike.size())},
        {"good_bike_livery", Seed(kFourLayers | 3, bike, bike.size())},
        {"cut_rider_low", Seed(kFourLayers | 4, low, low.size() / 2)},
        {"cut_rider_shadow_volume", Seed(kFourLayers | 2, volume, 1000)},
        {"cut_bike", Seed(kFourLayers | 1, bike, bike.size() / 2)},
        {"cut_bike_head", Seed(kFourLayers | 1, bike, 60)},
    };
}

TEST(MeshKindsFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("mesh_kinds", Seeds()); }

}  // namespace mesh_kinds_fuzz

#ifdef VELKOR_FUZZ_MESH_KINDS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestSupport::KeptGraphicsRig();
    mesh_kinds_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
