// Fuzz target of the ".mesh" reader.
//
// Input: a settings byte, then a file. Settings bits 0-1 are the texture
// layers allowed - 1, bits 2-3 the colour set asked for, bit 4 turns
// "dx/modulate_2x" off (the per-vertex path with colour doubling). The mesh
// is read on the recording device and, when it reads, every group is drawn
// at every level with one extra texture slot: neither may read outside the input or draw outside the
// buffers it made.
//
// Built with -DVELKOR_FUZZ_MESH and -fsanitize=fuzzer it is a libFuzzer
// target; the test below replays the corpus in tests/fuzz/corpus/mesh/,
// which "velkor_meshes --corpus" writes.
#include <gtest/gtest.h>

#include <string>

#include "core/files/file_task.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/mesh.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"

namespace mesh_fuzz {

struct Outcome {
    bool read = false;
};

Outcome FuzzOne(TempMounts& folder, const u8* data, size_t size) {
    Outcome outcome;
    if (size < 1) return outcome;
    const u8 settings = data[0];
    folder.Put("pcdata/fuzz/fuzz.mesh", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const i32 layers = TextureSettings::layers.Get();
    const bool modulate2x = Dx::modulate2x.Get();
    TextureSettings::layers.Set((settings & 3) + 1);
    Dx::modulate2x.Set((settings & 0x10) == 0);

    Mem::MainContext().Push(0);
    {
        Render::ResetStageCache();
        u32 keys[64];
        for (u32& k : keys) k = 2;
        Mesh mesh;
        FileReader reader;
        reader.Open("data(noassert)|fuzz/fuzz.mesh");
        outcome.read = reader.Stream() && mesh.Read(reader.Stream(), keys, 64, 1, (settings >> 2) & 3);
        if (outcome.read) {
            for (i32 g = 0; g < mesh.groupCount; ++g) {
                for (i32 level = -2; level < 3; ++level) mesh.Draw(g, 0, level);
            }
        }
    }
    Mem::MainContext().Pop();

    TextureSettings::layers.Set(layers);
    Dx::modulate2x.Set(modulate2x);
    return outcome;
}

TEST(MeshFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    TempMounts folder("fuzz_mesh");
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("mesh")) {
        read += FuzzOne(folder, bytes.data(), bytes.size()).read ? 1 : 0;
        ++files;
    }
    EXPECT_GE(files, 20);
    EXPECT_EQ(read, 8) << "the samples read, the damaged and cut files do not";
}

}  // namespace mesh_fuzz

#ifdef VELKOR_FUZZ_MESH
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempMounts* folder = KeptTempMounts("fuzz_mesh");
    TestSupport::KeptGraphicsRig();
    mesh_fuzz::FuzzOne(*folder, data, size);
    return 0;
}
#endif
