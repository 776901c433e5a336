// Fuzz target of the whole weather set (Track::LoadWeather) as the track
// load reads it on a graphics device: the training circuit of our
// generator, one of whose weather files is the input, read in the load's
// order with the others: the track mesh's texture list, the sky dome and
// its colour, the two cube maps, the light map and its rectangle, and the
// track mesh with the list's textures bound in its extra slots. The meshes
// that were built are then drawn, every group at every level.
//
// Input: byte 0 picks the file (modulo the table below); byte 1 the weather
// (bits 0-1, modulo 3), pixel shaders off (bit 2), cube maps off (bit 3)
// and the texture layers allowed - 1 (bits 4-5), which choose what is read
// and how the road and the meshes are built; the rest is the file.
//
// Built with -DVELKOR_FUZZ_WEATHER_SET and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay tests/fuzz/corpus/weather_set/,
// whose seeds (the circuit's own files, whole and cut, and our sample track
// slab in place of the 3 MB track mesh) the second test makes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/mesh.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"
#include "race/state/game_settings.h"
#include "tests/support/circuit_files.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/tweak_values_guard.h"
#include "tools/meshes/mesh_writer.h"
#include "tools/meshes/sample_meshes.h"
#include "track/drawing/weather_set.h"
#include "track/track.h"

namespace weather_set_fuzz {

constexpr u32 kRow = Circuit::kTrainingRow;

// The weather set's files below "tracks/<id>/": "%1$s" is the circuit's
// identifier, "%2$s" the weather's word.
const char* const kFiles[] = {
    "%1$s.%2$s_textures", "%2$s.sky", "%2$s.skycol", "%2$s.bike_reflection", "%2$s.glass_reflection",
    "%1$s.radiosity-%2$s", "%1$s.radiosity_size", "%1$s.track",
};
constexpr u32 kFileCount = sizeof kFiles / sizeof kFiles[0];
constexpr u32 kTrackSlot = kFileCount - 1;

std::string FileName(u32 slot, u32 weather) {
    return TestSupport::CircuitFileName(kFiles[slot % kFileCount], kRow, weather);
}

TempMounts& Folder() {
    static TempMounts* kept = nullptr;
    return TestSupport::KeptCircuitFolder(kept, "fuzz_weather_set", kRow);
}

void DrawAll(const Mesh* mesh) {
    if (!mesh) return;
    for (i32 g = 0; g < mesh->groupCount; ++g) {
        for (i32 level = -2; level < 3; ++level) mesh->Draw(g, 0, level);
    }
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 2) return false;
    TempMounts& folder = Folder();
    const u32 weather = (data[1] & 3) % 3;
    const std::string name = FileName(data[0], weather);
    TestSupport::PutCircuitFile(folder, kRow, name, data + 2, size - 2);

    bool ok = false;
    {
        TestSupport::TweakValuesGuard guard{"game/", "track/", "dx/", "display/"};
        GameSettings::weather.Set(weather);
        Dx::pixelShader.Set((data[1] & 4) == 0);
        Dx::cubemap.Set((data[1] & 8) == 0);
        TextureSettings::layers.Set(((data[1] >> 4) & 3) + 1);
        Render::ResetStageCache();
        Mem::MainContext().Push(0);
        {
            Track track;
            ok = track.LoadWeather(Circuit::FolderOf(kRow).c_str());
            DrawAll(track.skyMesh);
            DrawAll(track.trackMesh);
            if (track.trackMesh && track.sectorStateCount != track.trackMesh->sectorCount) {
                TestSupport::FuzzAbortOn("a level-of-detail record for each sector was not made");
            }
        }
        Mem::MainContext().Pop();
    }

    // The circuit's own file back for the next input.
    TestSupport::PutCircuitFile(folder, kRow, name);
    return ok;
}

TEST(WeatherSetFuzz, TheCorpusLoadsWithoutReadingOutsideIt) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    const TestSupport::Replayed r =
        TestSupport::ReplayCorpus("weather_set", [](const std::vector<u8>& in) { return FuzzOne(in.data(), in.size()); });
    EXPECT_GE(r.files, 15);
    EXPECT_GE(r.taken, 8);
}

// Each file of the table as the generator wrote it for the sunny weather,
// and cut to half its length (the track mesh to its first 64 KB); in the
// track mesh's place our sample track slab, whole.
std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    for (u32 slot = 0; slot < kFileCount; ++slot) {
        const std::string name = FileName(slot, 0);
        std::vector<u8> own = TestSupport::CircuitFileBytes(kRow, name);
        if (slot == kTrackSlot) {
            std::vector<u8> slab{u8(slot), 0x30};
            const std::vector<u8> mesh = MeshWriter::Encode(SampleMeshes::TrackSlab());
            slab.insert(slab.end(), mesh.begin(), mesh.end());
            seeds["good_track_slab"] = slab;
            own.resize(65536);
        } else {
            std::vector<u8> seed{u8(slot), 0x30};
            seed.insert(seed.end(), own.begin(), own.end());
            seeds["good_" + name] = seed;
            own.resize(own.size() / 2);
        }
        std::vector<u8> cut{u8(slot), 0x30};
        cut.insert(cut.end(), own.begin(), own.end());
        seeds["cut_" + name] = cut;
    }
    return seeds;
}

TEST(WeatherSetFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("weather_set", Seeds()); }

}  // namespace weather_set_fuzz

#ifdef VELKOR_FUZZ_WEATHER_SET
// The circuit is generated once before the first input, so that its time is
// not taken for the first input's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::KeptGraphicsRig();
    weather_set_fuzz::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestSupport::KeptGraphicsRig();
    weather_set_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
