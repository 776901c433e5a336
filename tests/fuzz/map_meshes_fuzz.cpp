// Fuzz target of the championship status map's meshes as its screen reads
// and draws them: the input is one of the map's mesh files in the data
// folder ("map/restofworld.mesh" or a country's), which the screen's load
// (StatusMapScreen::Load) reads through the mesh reader and then reads back
// from the mesh's own vertex and index buffers into its flat triangles
// (FrontendModels::LoadMesh); then the screen draws the map on the
// recording device with that country lit. Besides "no crash": a mesh the
// read-back refuses leaves no triangle behind; one taken holds whole
// triangles, a coordinate pair for each corner, finite corners and
// coordinates, and pieces that lie within its corners.
//
// Input: a byte choosing the file (its value modulo the map's fourteen
// meshes; 0 the rest of the world), then the file. Build as a libFuzzer
// target with -DVELKOR_FUZZ_MAP_MESHES; the tests below replay the corpus
// tests/fuzz/corpus/map_meshes/, whose seeds are the map's meshes as our
// frontend art tool makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/memory_context.h"
#include "frontend/frontend_files.h"
#include "frontend/screens/status_map.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/frontend_art/frontend_art.h"
#include "ui/draw_2d.h"

namespace MapMeshesFuzz {

TempMounts& Folder() {
    static TempMounts* mounts = KeptTempMounts("fuzz_map_meshes");
    mounts->MakeCurrent();
    return *mounts;
}

// The data folder's path of map mesh index (0 the rest of the world).
std::string MeshPath(i32 index) {
    size_t count = 0;
    const FrontendFiles::File* files = FrontendFiles::All(&count);
    for (size_t i = 0; i < count; ++i) {
        if (files[i].kind == FrontendFiles::Kind::kMapMesh && files[i].index == index) return files[i].path;
    }
    return "";
}

// What is wrong with a mesh the screen read back, "" when nothing is.
std::string Unsound(const FrontendModels::FlatMesh& mesh) {
    if (mesh.coords.size() != mesh.corners.size()) return "corners without their coordinates";
    for (const Vec3& c : mesh.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return "a corner that is not finite";
    }
    for (const Vec2& c : mesh.coords) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return "a coordinate that is not finite";
    }
    for (const FrontendModels::FlatMesh::Piece& p : mesh.pieces) {
        if (p.count % 3 != 0) return "a piece that is not whole triangles";
        if (u64(p.first) + p.count > mesh.corners.size()) return "a piece past the corners";
    }
    if (mesh.corners.empty() && !mesh.pieces.empty()) return "pieces of a mesh refused";
    return "";
}

struct Outcome {
    bool taken = false;  // the read-back kept triangles
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    if (size == 0) return out;
    TempMounts& folder = Folder();
    TestSupport::KeptGraphicsRig();
    const i32 index = i32(data[0] % FrontendFiles::kMapMeshCount);
    const std::string path = MeshPath(index);
    if (path.empty()) {
        out.problem = "the map has no such mesh";
        return out;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder.Data() / "map", ignored);
    folder.Put("pcdata/" + path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // A memory level of its own, as the frontend's: the meshes' textures
    // live in it, and the screen reads the meshes again in a new one.
    Mem::MainContext().Push(0);
    {
        auto screen = std::make_unique<StatusMapScreen>();
        screen->Load();
        const FrontendModels::FlatMesh& mesh = screen->meshes[index];
        out.taken = !mesh.corners.empty();
        out.problem = Unsound(mesh);
        if (out.problem.empty()) {
            // The country lit: its entry is the first round held there.
            ScreenParams params;
            for (i32 entry = 0; entry < StatusMap::kEntries; ++entry) {
                params.SetInt(StatusMapScreen::kSelection, entry);
                Ui2D::Reset();
                screen->Draw(params, 0.0f, true);
                Ui2D::End();
            }
        }
    }
    Mem::MainContext().Pop();
    return out;
}

std::vector<u8> Seed(u8 index, const std::vector<u8>& file, size_t keep) {
    std::vector<u8> seed{index};
    seed.insert(seed.end(), file.begin(), file.begin() + long(std::min(keep, file.size())));
    return seed;
}

// The rest of the world and two countries as the art tool makes them, one
// of them cut short, one with a corner that is no number, and a country's
// mesh where the rest of the world's is read.
std::map<std::string, std::vector<u8>> Seeds() {
    const std::vector<u8> world = FrontendArt::MapMeshFile(0);
    const std::vector<u8> first = FrontendArt::MapMeshFile(1);
    const std::vector<u8> fifth = FrontendArt::MapMeshFile(5);
    MeshWriter::MeshDesc notANumber = FrontendArt::MapMesh(1);
    notANumber.vertexBuffers.at(0).vertices.at(1).position[1] = std::nanf("");
    const std::vector<u8> lost = MeshWriter::Encode(notANumber);
    return {
        {"good_rest_of_the_world", Seed(0, world, world.size())},
        {"good_first_country", Seed(1, first, first.size())},
        {"good_fifth_country", Seed(5, fifth, fifth.size())},
        {"good_country_as_the_world", Seed(0, fifth, fifth.size())},
        {"cut_first_country", Seed(1, first, first.size() / 2)},
        {"cut_head", Seed(1, first, 40)},
        {"bad_corner_not_a_number", Seed(1, lost, lost.size())},
    };
}

}  // namespace MapMeshesFuzz

#ifdef VELKOR_FUZZ_MAP_MESHES
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(MapMeshesFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(MapMeshesFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("map_meshes")) {
        const MapMeshesFuzz::Outcome out = MapMeshesFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name.rfind("good_", 0) == 0) {
            EXPECT_TRUE(out.taken) << name;
        }
        if (name.rfind("cut_", 0) == 0 || name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(out.taken) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(MapMeshesFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("map_meshes", MapMeshesFuzz::Seeds());
}

}  // namespace
