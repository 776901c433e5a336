// Our mesh writer: every sample mesh reads back through the game's reader
// with the groups, parts, batches, buffers and textures it was written
// with, and the sample-data build wrote exactly those files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/mesh.h"
#include "graphics/video_mode.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/meshes/sample_meshes.h"

namespace mesh_writer_test {

// Encodes each sample recipe in memory, mounts the bytes as a file and has Mesh::Build load it,
// then walks recipe and mesh side by side. The graphics rig and video mode are set up before the
// first Build. The second test compares the build folder's files with a fresh Encode byte for
// byte, so the first test's findings about those bytes hold for the files on disk too.
TEST(MeshWriter, EverySampleReadsBackAsItWasWritten) {
    TestSupport::GraphicsRig rig;
    rig.Start();
    ASSERT_TRUE(Device::SetVideoMode());
    TempMounts mounts("mesh_writer");
    Mem::MainContext().Push(0);
    for (const SampleMeshes::Sample& sample : SampleMeshes::All()) {
        SCOPED_TRACE(sample.path);
        const MeshWriter::MeshDesc& recipe = sample.recipe;
        const std::vector<u8> bytes = MeshWriter::Encode(recipe);
        mounts.Put("pcdata/" + sample.path, std::string(bytes.begin(), bytes.end()));
        // One key per group, each 2, so the count handed to Build matches the groups in the
        // recipe.
        std::vector<u32> keys(recipe.groups.size(), 2);
        Mesh mesh;
        ASSERT_TRUE(mesh.Build(("data(noassert)|" + sample.path).c_str(), keys.data(), i32(keys.size()), 0, 0));
        EXPECT_EQ(mesh.sectorCount, i32(recipe.sectors.size()));
        EXPECT_EQ(mesh.levelCount, i32(recipe.levelCount));
        // The counts that bound a loop are asserted, not just expected: after a mismatch the
        // indexing below could run past the loaded arrays.
        ASSERT_EQ(mesh.groupCount, i32(recipe.groups.size()));
        for (size_t g = 0; g < recipe.groups.size(); ++g) {
            ASSERT_EQ(mesh.groups[g].partCount, i32(recipe.groups[g].parts.size()));
            for (size_t p = 0; p < recipe.groups[g].parts.size(); ++p) {
                const MeshWriter::Part& want = recipe.groups[g].parts[p];
                const MeshPart& got = mesh.groups[g].parts[p];
                EXPECT_EQ(got.flags, want.flags);
                for (int k = 0; k < 4; ++k) {
                    EXPECT_EQ(got.modes[k], want.modes[k]);
                    // A slot whose mode is 0 must read back as -1 whatever texture the recipe
                    // names: modes 1, 0 with textures 5, 7 give 5, -1.
                    EXPECT_EQ(got.textureIndex[k], want.modes[k] ? want.textures[k] : -1);
                }
                ASSERT_EQ(got.setCount, i32(want.sets.size()));
                for (size_t s = 0; s < want.sets.size(); ++s) {
                    EXPECT_EQ(got.sets[s].sector, i32(want.sets[s].sector));
                    // The three levels' batches lie one after another in a single array, so this
                    // index is not reset per level: with counts 2, 1, 3 the levels start at 0, 2
                    // and 3.
                    u32 at = 0;
                    for (int l = 0; l < 3; ++l) {
                        ASSERT_EQ(got.sets[s].batchCounts[l], want.sets[s].levels[l].size());
                        for (const MeshWriter::Batch& b : want.sets[s].levels[l]) {
                            const MeshBatch& r = got.sets[s].batches[at++];
                            EXPECT_EQ(r.vertexBuffer, i32(b.vertexBuffer));
                            EXPECT_EQ(r.firstIndex, i32(b.firstIndex));
                            EXPECT_EQ(r.indexCount, i32(b.indexCount));
                        }
                    }
                }
            }
        }
        ASSERT_EQ(mesh.vertexBufferCount, i32(recipe.vertexBuffers.size()));
        for (size_t v = 0; v < recipe.vertexBuffers.size(); ++v) {
            EXPECT_EQ(mesh.vertexCounts[v], i32(recipe.vertexBuffers[v].vertices.size()));
            EXPECT_EQ(u32(mesh.vertexStrides[v]),
                      MeshWriter::Stride(recipe.vertexBuffers[v].flags, recipe.vertexBuffers[v].modes));
        }
        EXPECT_EQ(mesh.indexBufferCount, i32(recipe.indexBuffers.size()));
        EXPECT_EQ(mesh.textureCount, i32(recipe.textures.size()));
    }
    Mem::MainContext().Pop();
}

TEST(MeshWriter, TheSampleDataBuildWroteEverySample) {
    for (const SampleMeshes::Sample& sample : SampleMeshes::All()) {
        const std::filesystem::path file = std::filesystem::path(VELKOR_BINARY_DIR) / "pcdata" / sample.path;
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Encode must give the same bytes for the same recipe on every run, or this comparison
        // fails.
        EXPECT_EQ(bytes, MeshWriter::Encode(sample.recipe)) << sample.path;
    }
}

}  // namespace mesh_writer_test
