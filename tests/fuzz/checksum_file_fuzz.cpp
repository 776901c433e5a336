// Fuzz target of the checksum reader that every save goes through: any
// bytes as a file read through the "checksum" mount, directly or through a
// decoder. A file that is taken gives exactly its payload, whose checksum
// its last four bytes hold; a damaged one is reported as damaged, never as
// out of memory (a damaged size word must not make the reader reserve
// gigabytes). Then the input is written through the checksum writer and
// must read back as it went in.
//
// Input: the low two bits of the first byte choose the inner mount (the save
// folder, or "lzss" or "lzhuf" over it), then the file. Build as a libFuzzer
// target with -DVELKOR_FUZZ_CHECKSUM_FILE; the tests below replay the corpus
// tests/fuzz/corpus/checksum_file/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/files/checksum_stream.h"
#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/files/stream_write.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/ark_pack/lz_encode.h"

namespace ChecksumFileFuzz {

const char* const kInner[] = {"save(noassert)|f", "lzss(noassert)|save(noassert)|f", "lzhuf(noassert)|save(noassert)|f",
                              "save(noassert)|f"};

struct Outcome {
    bool taken = false;
    u32 error = FileError::OK;
    std::string problem;
};

// Reads path whole; false with the error when it cannot be opened or read.
bool ReadWhole(const std::string& path, std::vector<u8>* bytes, u32* error, u64 mostBytes) {
    FileReader reader;
    if (!reader.Open(path.c_str())) {
        *error = reader.Stream() ? reader.Stream()->Error() : FileError::UNKNOWN_ERROR;
        return false;
    }
    const u64 size = reader.Stream()->Size();
    if (size > mostBytes) {
        *error = FileError::OUT_OF_MEMORY;
        return false;
    }
    bytes->resize(size_t(size));
    const bool whole = reader.Stream()->Read(bytes->data(), u32(size)) == size;
    *error = whole ? FileError::OK : reader.Stream()->Error();
    return whole;
}

Outcome Run(TempMounts& mounts, const u8* data, size_t size) {
    Outcome out;
    const u32 inner = size > 0 ? data[0] & 3 : 0;
    const u8* file = size > 0 ? data + 1 : data;
    const size_t fileSize = size > 0 ? size - 1 : 0;
    mounts.Put("save/f", std::string(reinterpret_cast<const char*>(file), fileSize));

    std::vector<u8> payload;
    out.taken = ReadWhole(std::string("checksum(noassert)|") + kInner[inner], &payload, &out.error,
                          u64(fileSize) * 48);
    if (!out.taken) {
        if (out.error == FileError::OUT_OF_MEMORY) out.problem = "a damaged file reads as out of memory";
        return out;
    }
    if (kInner[inner][0] == 's') {
        if (fileSize < 4 || payload != std::vector<u8>(file, file + fileSize - 4)) {
            out.problem = "the payload is not the file less its checksum";
        } else if (Checksum::Of(payload.data(), payload.size()) !=
                   (u32(file[fileSize - 4]) | u32(file[fileSize - 3]) << 8 | u32(file[fileSize - 2]) << 16 |
                    u32(file[fileSize - 1]) << 24)) {
            out.problem = "a file with a wrong checksum was taken";
        }
    }
    if (!out.problem.empty()) return out;

    // What the writer writes reads back.
    {
        FileWriter writer;
        if (!writer.Open("checksum(noassert)|save(noassert)|w") || !writer.Stream()->Write(file, u32(fileSize))) {
            out.problem = "the checksum writer failed";
            return out;
        }
    }
    std::vector<u8> back;
    u32 error = FileError::OK;
    if (!ReadWhole("checksum(noassert)|save(noassert)|w", &back, &error, fileSize) ||
        back != std::vector<u8>(file, file + fileSize)) {
        out.problem = "what the writer wrote reads back otherwise";
    }
    return out;
}

std::vector<u8> WithChecksum(u8 inner, std::vector<u8> payload) {
    const u32 sum = Checksum::Of(payload.data(), payload.size());
    for (int i = 0; i < 4; ++i) payload.push_back(u8(sum >> (8 * i)));
    payload.insert(payload.begin(), inner);
    return payload;
}

std::map<std::string, std::vector<u8>> Seeds() {
    const std::vector<u8> save = {3, 0, 8, 0, 0, 0, 'P', 'l', 'a', 'y', 'e', 'r', ' ', '1'};
    std::vector<u8> damaged = WithChecksum(0, save);
    damaged[5] ^= 1;
    std::vector<u8> packed = WithChecksum(0, save);
    packed.erase(packed.begin());
    std::vector<u8> lzss = ArkPack::PackLzss(packed.data(), packed.size());
    lzss.insert(lzss.begin(), 1);
    // 75 bytes through "lzss" whose damaged size word claims 2 GB, for
    // which the reader reserved 4 GB of address space.
    std::vector<u8> claims2gb = {1, 0x00, 0x00, 0xF0, 0x7F};
    claims2gb.resize(1 + 75, 0);
    return {
        {"good_save", WithChecksum(0, save)},
        {"abc", WithChecksum(0, {'a', 'b', 'c'})},
        {"damaged", damaged},
        {"shorter_than_the_checksum", {0, 1, 2}},
        {"empty", {}},
        {"packed_save", lzss},
        {"size_word_claims_2gb", claims2gb},
    };
}

}  // namespace ChecksumFileFuzz

#ifdef VELKOR_FUZZ_CHECKSUM_FILE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TempMounts* mounts = KeptTempMounts("checksum_file_fuzz");
    TestSupport::FuzzAbortOn(ChecksumFileFuzz::Run(*mounts, data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ChecksumFileFuzz, ReplaysTheCorpus) {
    const std::map<std::string, u32> expected = {
        {"good_save", FileError::OK},
        {"abc", FileError::OK},
        {"damaged", FileError::BAD_CHECKSUM},
        {"shorter_than_the_checksum", FileError::BAD_CHECKSUM},
        {"packed_save", FileError::OK},
        {"size_word_claims_2gb", FileError::BAD_CHECKSUM},
    };
    TempMounts mounts("checksum_file_fuzz");
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("checksum_file")) {
        const ChecksumFileFuzz::Outcome out = ChecksumFileFuzz::Run(mounts, bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(out.error, it->second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(expected.size()));
}

TEST(ChecksumFileFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("checksum_file", ChecksumFileFuzz::Seeds());
}

}  // namespace
