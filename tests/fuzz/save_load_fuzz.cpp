// Fuzz target for the save loader: whatever bytes lie in a save's header
// file, data file and put-aside data file, a load of a must-exist save ends
// in one callback, loaded or given up, and never reads out of bounds.
//
// Input: header length (u16 LE), data length (u16 LE), the header file, the
// data file, and the rest as the put-aside data file "<name>_.prev".
// Build as a libFuzzer target with -DVELKOR_FUZZ_SAVE_LOAD; the test below
// replays the corpus tests/fuzz/corpus/save_load/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/files/checksum_stream.h"
#include "career/save_file.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace SaveLoadFuzz {

constexpr u16 kVersion = 3;
constexpr u32 kHeaderSize = 8;
constexpr u32 kDataSize = 5;

struct Outcome {
    int calls = 0;
    i32 result = -1;
    u8 header[kHeaderSize] = {};
    u8 data[kDataSize] = {};
};
Outcome g_outcome;

void OnLoaded(SaveFile::Record*, i32 result) {
    ++g_outcome.calls;
    g_outcome.result = result;
}

void PutFile(const std::filesystem::path& path, const u8* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
}

Outcome Run(const u8* bytes, size_t size) {
    // The checksum mount's driver registers itself from its own file, which
    // a program links only when it names something of that file.
    static const u32 kLinkChecksum = Checksum::Of("", 0);
    (void)kLinkChecksum;
    TempMounts mounts("save_load_fuzz");
    const std::filesystem::path folder = mounts.Folder() / "save";
    std::filesystem::create_directories(folder);
    size_t headerLength = size >= 2 ? size_t(bytes[0] | bytes[1] << 8) : 0;
    size_t dataLength = size >= 4 ? size_t(bytes[2] | bytes[3] << 8) : 0;
    const size_t start = std::min<size_t>(size, 4);
    headerLength = std::min(headerLength, size - start);
    dataLength = std::min(dataLength, size - start - headerLength);
    const u8* header = bytes + start;
    const u8* data = header + headerLength;
    const u8* aside = data + dataLength;
    PutFile(folder / "f", header, headerLength);
    PutFile(folder / "f_", data, dataLength);
    PutFile(folder / "f_.prev", aside, size_t(bytes + size - aside));

    g_outcome = Outcome{};
    std::fill(std::begin(g_outcome.header), std::end(g_outcome.header), u8(0x11));
    std::fill(std::begin(g_outcome.data), std::end(g_outcome.data), u8(0x12));
    Outcome loading = g_outcome;
    SaveFile::LoadWithChecksum("save(noassert)|f", loading.header, kHeaderSize, loading.data, kDataSize, kVersion,
                               OnLoaded, "", "", 0, 0, 1, 1, nullptr);
    Outcome out = g_outcome;
    std::copy(std::begin(loading.header), std::end(loading.header), out.header);
    std::copy(std::begin(loading.data), std::end(loading.data), out.data);
    return out;
}

}  // namespace SaveLoadFuzz

#ifdef VELKOR_FUZZ_SAVE_LOAD
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    SaveLoadFuzz::Run(data, size);
    return 0;
}
#endif

namespace {

TEST(SaveLoadFuzz, ReplaysTheCorpus) {
    // What the named seeds must give: the header's first byte after the load.
    const std::map<std::string, int> expected = {
        {"good_pair", 0x50},      {"earlier_layout", 0x50}, {"data_put_aside", 0x50},
        {"data_of_another_header", 0x11}, {"no_data", 0x11}, {"truncated_mark", 0x11},
        {"bad_checksum", 0x11},   {"empty", 0x11},
    };
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("save_load")) {
        const SaveLoadFuzz::Outcome out = SaveLoadFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.calls, 1) << name;
        EXPECT_TRUE(out.result == SaveFile::kLoaded || out.result == SaveFile::kGivenUp) << name;
        // A load that gives up leaves the caller's buffers as they were.
        if (out.result != SaveFile::kLoaded) {
            EXPECT_EQ(out.header[0], 0x11) << name;
            EXPECT_EQ(out.data[0], 0x12) << name;
        }
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(out.header[0], it->second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(expected.size()));
}

}  // namespace
