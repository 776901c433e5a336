/*
 * Builds a one-quad mesh, derives copies with one value changed in each, and writes these and the
 * sample meshes out as seed files. Damaged starts each entry from a new Quad, so no change carries
 * over to the next. Write stops at the first seed that cannot be written, leaving the earlier ones
 * in place.
 */
#include "tools/meshes/mesh_corpus.h"

#include <filesystem>
#include <cstdio>
#include <fstream>

#include "tools/meshes/sample_meshes.h"

namespace MeshCorpus {

MeshWriter::MeshDesc Quad() {
    MeshWriter::MeshDesc recipe;
    recipe.groups.resize(1);
    MeshWriter::Part part;
    part.flags = 0x01;
    part.modes[0] = 1;
    part.textures[0] = 0;
    MeshWriter::VertexBuffer buffer;
    // MeshWriter::Encode does not store a buffer's flags and modes, so they must match the part's,
    // which are the ones the file carries.
    buffer.flags = 0x01;
    buffer.modes[0] = 1;
    MeshWriter::AddRect(buffer, -1.0f, -1.0f, 1.0f, 1.0f, 0.5f, 0xFF808080u);
    MeshWriter::Set set;
    set.levels[0].push_back({0, 0, 0, 0, 4, 0, 6});
    part.sets.push_back(set);
    recipe.groups[0].parts.push_back(part);
    recipe.vertexBuffers.push_back(buffer);
    // Both triangles turn the same way over AddRect's corner order.
    recipe.indexBuffers.push_back({0, 1, 2, 2, 1, 3});
    recipe.textures.push_back(MeshWriter::SolidTexture({10, 20, 30, 255}));
    return recipe;
}

std::vector<std::pair<std::string, MeshWriter::MeshDesc>> Damaged() {
    std::vector<std::pair<std::string, MeshWriter::MeshDesc>> out;
    auto add = [&out](const char* name, auto change) {
        MeshWriter::MeshDesc recipe = Quad();
        // The batch is a reference into recipe, so a change through either argument reaches the
        // mesh stored below.
        change(recipe, recipe.groups[0].parts[0].sets[0].levels[0][0]);
        out.emplace_back(name, recipe);
    };
    using Desc = MeshWriter::MeshDesc;
    using Batch = MeshWriter::Batch;
    add("vertex_buffer_index", [](Desc&, Batch& b) { b.vertexBuffer = 1; });
    add("index_buffer_index", [](Desc&, Batch& b) { b.indexBuffer = 3; });
    add("primitive_kind", [](Desc&, Batch& b) { b.primitive = 7; });
    // The quad's vertices are 0..3, so 4 is the first value past them.
    add("index_value", [](Desc& s, Batch&) { s.indexBuffers[0][5] = 4; });
    // Six indices starting at 2 would end at 8, past the buffer's six.
    add("index_range", [](Desc&, Batch& b) { b.firstIndex = 2; });
    add("vertex_range", [](Desc&, Batch& b) { b.vertexCount = 5; });
    add("texture_index", [](Desc& s, Batch&) { s.groups[0].parts[0].textures[0] = 1; });
    add("extra_slot", [](Desc& s, Batch&) { s.groups[0].parts[0].textures[0] = -3; });
    add("level_count", [](Desc& s, Batch&) { s.levelCount = 4; });
    return out;
}

namespace {

bool WriteSeed(const std::filesystem::path& path, u8 settings, const std::vector<u8>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary);
    out.put(char(settings));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a failure at that point is caught by the test
    // too.
    out.close();
    if (!out) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool Write(const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, the first seed fails to open and
    // reports it.
    fs::create_directories(folder, ec);
    const fs::path dir(folder);
    int n = 0;
    auto name = [&n](const std::string& what) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d_", n++);
        return prefix + what;
    };
    for (const SampleMeshes::Sample& s : SampleMeshes::All()) {
        const std::vector<u8> bytes = MeshWriter::Encode(s.recipe);
        const std::string stem = fs::path(s.path).stem().string();
        // All layers and the vertex colours; then two layers, colour set 1
        // and the colours doubled.
        if (!WriteSeed(dir / name(stem), 0x03, bytes, error)) return false;
        // The settings add up to 0x15: layer bits 1 allow two layers, where 0x03 above allows
        // four.
        if (!WriteSeed(dir / name(stem + "_two_layers"), 0x01 | 0x04 | 0x10, bytes, error)) return false;
    }
    for (const auto& [what, recipe] : Damaged()) {
        if (!WriteSeed(dir / name(what), 0x03, MeshWriter::Encode(recipe), error)) return false;
    }
    std::vector<u8> bike = MeshWriter::Encode(SampleMeshes::BikeStandIn());
    // Three bytes end inside the first 32-bit count. A cut must not exceed the encoded size, or
    // the copied range would run past the end.
    for (size_t cut : {size_t(3), size_t(40), bike.size() / 2, bike.size() - 1}) {
        std::vector<u8> shorter(bike.begin(), bike.begin() + std::ptrdiff_t(cut));
        if (!WriteSeed(dir / name("cut_" + std::to_string(cut)), 0x03, shorter, error)) return false;
    }
    return true;
}

}  // namespace MeshCorpus
