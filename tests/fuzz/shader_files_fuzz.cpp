// Fuzz target of the shader files' reading as game start makes it
// (Shaders::LoadVertexShaders and LoadPixelShaders on a graphics device):
// our generator's shader files, one of them the input, every file read in
// name order into its table entry, its shader made on the device and the
// lookup by key sorted. The entry must then hold the file's bytes whole,
// with its shader made, and be found by its key. (The text's composition
// into a program is the shader_source target's.)
//
// Input: byte 0 picks the table (bit 0: vertex 0, pixel 1), byte 1 the
// entry (modulo the table's size); the rest is the file. An empty file is
// passed over: the device refuses empty code and the game ends through the
// fatal-error path, as it must without its shaders.
//
// Built with -DVELKOR_FUZZ_SHADER_FILES and -fsanitize=fuzzer it is a
// libFuzzer target; the tests below replay tests/fuzz/corpus/shader_files/,
// whose seeds (our generator's texts and hand-written files, whole and
// cut) the second test makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/shader_tables.h"
#include "graphics/video_mode.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_mounts.h"
#include "tools/shaders/shader_gen.h"

namespace shader_files_fuzz {

constexpr const char* kHandFolder = VELKOR_SOURCE_DIR "/tools/shaders/hand";

TempMounts& Folder() {
    static TempMounts* mounts = [] {
        TempMounts* m = KeptTempMounts("fuzz_shader_files");
        std::string why;
        ShaderGen::WriteAll(m->Data().string() + "/", kHandFolder, &why);
        return m;
    }();
    mounts->MakeCurrent();
    return *mounts;
}

std::string FileOf(bool pixel, u32 index) {
    return pixel ? std::string("pshader/") + Shaders::PixelShaderInfoAt(index).name + ".pso"
                 : std::string("vshader/") + Shaders::VertexShaderInfoAt(index).name + ".vso";
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What went wrong with the entry, or empty.
std::string Problem(bool pixel, u32 index, const std::string& file) {
    if (pixel) {
        Shaders::PixelShaderEntry& e = Shaders::PixelEntry(index);
        if (e.code != file) return "a pixel shader's code is not its file";
        if (!e.shader) return "a pixel shader was not made";
        if (Shaders::FindPixelShader(e.key) != &e) return "a pixel shader is not found by its key";
    } else {
        Shaders::VertexShaderEntry& e = Shaders::VertexEntry(index);
        if (e.code != file) return "a vertex shader's code is not its file";
        if (!e.shader || !e.declaration) return "a vertex shader was not made";
        if (Shaders::FindVertexShader(e.key) != &e) return "a vertex shader is not found by its key";
    }
    return "";
}

bool FuzzOne(const u8* data, size_t size) {
    if (size < 3) return false;
    TempMounts& folder = Folder();
    const bool pixel = (data[0] & 1) != 0;
    const u32 index = data[1] % (pixel ? Shaders::kPixelShaderCount : Shaders::kVertexShaderCount);
    const std::string name = FileOf(pixel, index);
    const std::filesystem::path path = folder.Data() / name;
    const std::string own = Bytes(path);
    const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
    folder.Put("pcdata/" + name, file);
    std::string problem;
    {
        // A device of its own each time: the tables list their entries as
        // the device's resources at every load.
        TestSupport::GraphicsRig rig;
        rig.Start();
        Device::SetVideoMode();
        Shaders::BuildVertexShaderTable();
        Shaders::BuildPixelShaderTable();
        Shaders::LoadVertexShaders();
        Shaders::LoadPixelShaders();
        problem = Problem(pixel, index, file);
        Shaders::ReleaseAll();
    }
    folder.Put("pcdata/" + name, own);
    TestSupport::FuzzAbortOn(problem);
    return problem.empty();
}

TEST(ShaderFilesFuzz, TheCorpusLoadsIntoItsEntriesWhole) {
    int files = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("shader_files")) {
        EXPECT_TRUE(FuzzOne(bytes.data(), bytes.size())) << name;
        ++files;
    }
    EXPECT_GE(files, 6);
}

std::vector<u8> Seed(bool pixel, u32 index, const std::string& text) {
    // Sized whole first: growing a two-byte list trips a false array-bounds
    // warning of the compiler.
    std::vector<u8> seed(2 + text.size());
    seed[0] = u8(pixel ? 1 : 0);
    seed[1] = u8(index);
    std::copy(text.begin(), text.end(), seed.begin() + 2);
    return seed;
}

// The first regular vertex and pixel shaders as our generator writes them,
// the first hand-written file of each table, each whole and cut to half,
// and a file of one byte.
std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    for (bool pixel : {false, true}) {
        const u32 count = pixel ? Shaders::kPixelShaderCount : Shaders::kVertexShaderCount;
        const char* table = pixel ? "pixel" : "vertex";
        bool regular = false, hand = false;
        for (u32 i = 0; i < count && !(regular && hand); ++i) {
            std::string text;
            const bool isRegular = pixel ? ShaderGen::RegularPixelShader(i, &text) : ShaderGen::RegularVertexShader(i, &text);
            if (isRegular ? regular : hand) continue;
            if (!isRegular) text = Bytes(std::filesystem::path(kHandFolder) / FileOf(pixel, i));
            const std::string kind = std::string(table) + (isRegular ? "_generated" : "_hand_written");
            seeds["good_" + kind] = Seed(pixel, i, text);
            seeds["good_" + kind + "_cut"] = Seed(pixel, i, text.substr(0, text.size() / 2));
            (isRegular ? regular : hand) = true;
        }
    }
    seeds["good_one_byte"] = Seed(false, 0, "x");
    return seeds;
}

TEST(ShaderFilesFuzz, TheCorpusHoldsTheSeeds) { TestSupport::ExpectCorpusHoldsSeeds("shader_files", Seeds()); }

}  // namespace shader_files_fuzz

#ifdef VELKOR_FUZZ_SHADER_FILES
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shader_files_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
