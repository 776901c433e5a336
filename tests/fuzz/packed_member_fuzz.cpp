// Fuzz target of the packed blocks that archive members and the "lzss" and
// "lzhuf" mounts decode (a size word, then LZSS or LZHUF data). Any bytes
// are decoded as a block: the size the block claims is no more than its
// bytes can unpack to (a damaged size word must not make a whole-file
// reader reserve gigabytes), a re-read after seeking back matches the first
// read, and the file cache, which takes the block whole, holds the same
// bytes or nothing. Then the same bytes are packed by our packer and must
// decode back to themselves.
//
// Input: the method in the low bit of the first byte (0 LZSS, 1 LZHUF; the
// block is packed by our packer too when its bits 1 and 2 are clear), then
// the block. Build as a libFuzzer target with
// -DVELKOR_FUZZ_PACKED_MEMBER; the tests below replay the corpus
// tests/fuzz/corpus/packed_member/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/files/archive_decoder.h"
#include "core/files/file_cache.h"
#include "core/files/file_error.h"
#include "core/files/file_task.h"
#include "core/files/lzhuf_tree.h"
#include "core/files/stream.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tools/ark_pack/lz_encode.h"

namespace PackedMemberFuzz {

// The most bytes n packed bytes can unpack to: an LZSS reference of two
// bytes gives 18, an LZHUF match of at least ten bits 60.
u64 MostUnpacked(u32 method, u64 packed) { return method == Archive::kLzss ? packed * 9 : packed * 48; }

struct Outcome {
    bool opened = false;
    u32 error = FileError::OK;
    std::vector<u8> bytes;
    std::string problem;
};

// Decodes the block in file (under the data folder) through the method's
// mount, reads it twice and takes it through the cache.
Outcome Decode(u32 method, const char* file, u64 packedSize) {
    Outcome out;
    const std::string inner = std::string(method == Archive::kLzss ? "lzss" : "lzhuf") + "(noassert)|data(noassert)|" + file;
    FileReader reader;
    out.opened = reader.Open(inner.c_str());
    Stream* stream = reader.Stream();
    if (!out.opened) {
        out.error = stream ? stream->Error() : FileError::UNKNOWN_ERROR;
        if (out.error == FileError::OUT_OF_MEMORY) out.problem = "a damaged block reads as out of memory";
    } else {
        const u64 size = stream->Size();
        if (packedSize < 4 || size > MostUnpacked(method, packedSize - 4)) {
            out.problem = "the block claims " + std::to_string(size) + " bytes from " + std::to_string(packedSize);
            return out;
        }
        out.bytes.resize(size_t(size));
        const u32 got = stream->Read(out.bytes.data(), u32(size));
        out.bytes.resize(got);
        out.error = got == size ? FileError::OK : stream->Error();
        if (got > 0 && stream->Seek(0, false)) {
            std::vector<u8> again(got);
            if (stream->Read(again.data(), got) != got || again != out.bytes) out.problem = "a re-read differs";
        }
    }
    reader.Close();

    // The cache loads the block whole, or keeps nothing of it.
    const std::string cached = "cache(noassert)|" + inner;
    FileReader cache;
    if (cache.Open(cached.c_str())) {
        u32 cachedSize = 0;
        const u8* bytes = FileCache::Bytes(inner.c_str(), &cachedSize);
        if (out.error != FileError::OK || !bytes || std::vector<u8>(bytes, bytes + cachedSize) != out.bytes) {
            out.problem = "the cache holds other bytes than a read";
        }
    } else {
        if (cache.Stream() && cache.Stream()->Error() == FileError::OUT_OF_MEMORY) {
            out.problem = "a damaged block reads as out of memory in the cache";
        }
        if (FileCache::Count() != 0) out.problem = "a failed load left a cache record";
    }
    cache.Close();
    FileCache::FlushAll();
    return out;
}

// mounts: the program folder the blocks are put in.
Outcome Run(TempMounts& mounts, const u8* data, size_t size) {
    const u32 method = size > 0 && (data[0] & 1) ? Archive::kLzhuf : Archive::kLzss;
    const u8* block = size > 0 ? data + 1 : data;
    const size_t blockSize = size > 0 ? size - 1 : 0;
    mounts.Put("pcdata/block.lz", std::string(reinterpret_cast<const char*>(block), blockSize));
    Outcome out = Decode(method, "block.lz", blockSize);
    // Packing costs more than decoding: one input in four is packed too.
    if (!out.problem.empty() || (size > 0 && (data[0] & 6) != 0)) return out;

    // Our packer's block of the same bytes decodes to them.
    const std::vector<u8> packed = ArkPack::Pack(method, block, blockSize);
    mounts.Put("pcdata/packed.lz", std::string(packed.begin(), packed.end()));
    const Outcome back = Decode(method, "packed.lz", packed.size());
    if (!back.problem.empty()) {
        out.problem = "our own block: " + back.problem;
    } else if (back.bytes != std::vector<u8>(block, block + blockSize)) {
        out.problem = "our own block decodes to other bytes";
    }
    return out;
}

std::vector<u8> WithMethod(u8 method, const std::vector<u8>& block) {
    std::vector<u8> out(block.size() + 1);
    out[0] = method;
    std::copy(block.begin(), block.end(), out.begin() + 1);
    return out;
}

// An LZHUF block of count copies of one literal, each coded as the tree
// stands (our packer would find matches instead): past 32,768 symbols the
// root's count reaches its limit and the decoder halves and rebuilds its
// tree, from about 4 KB of packed bytes.
std::vector<u8> LiteralsOnly(u8 literal, u32 count) {
    std::vector<u8> out = {u8(count), u8(count >> 8), u8(count >> 16), u8(count >> 24)};
    Lzhuf::Tree tree;
    u32 acc = 0;
    u32 bits = 0;
    for (u32 i = 0; i < count; ++i) {
        u32 length = 0;
        const u64 code = tree.Code(literal, &length);
        for (u32 b = length; b-- > 0;) {
            acc = (acc << 1) | u32((code >> b) & 1);
            if (++bits == 8) {
                out.push_back(u8(acc));
                acc = bits = 0;
            }
        }
        tree.Update(literal);
    }
    if (bits > 0) out.push_back(u8(acc << (8 - bits)));
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    const std::string text = "The quick brown fox jumps over the lazy dog. The quick brown fox jumps again. 0000000000000000";
    const auto* t = reinterpret_cast<const u8*>(text.data());
    std::vector<u8> cut = ArkPack::PackLzhuf(t, text.size());
    cut.resize(cut.size() / 2);
    return {
        {"lzss_text", WithMethod(0, ArkPack::PackLzss(t, text.size()))},
        {"lzhuf_text", WithMethod(1, ArkPack::PackLzhuf(t, text.size()))},
        {"lzhuf_cut_short", WithMethod(1, cut)},
        // Bit 1 set: too long to pack again at every run.
        {"lzhuf_tree_rebuilt", WithMethod(1 | 2, LiteralsOnly('a', 33000))},
        {"lzss_window_never_written", WithMethod(0, {20, 0, 0, 0, 0x00, 0x10, 0x0F, 0x20, 0x00})},
        {"empty", {}},
        // A damaged size word: a 75-byte file that claims 4 GB.
        {"size_word_claims_4gb", WithMethod(0, [] {
             std::vector<u8> b = {0xF0, 0xFF, 0xFF, 0xFF};
             b.resize(75, 0x00);
             return b;
         }())},
        {"lzhuf_size_word_claims_2gb", WithMethod(1, {0x00, 0x00, 0xF0, 0x7F, 0x12, 0x34, 0x56})},
    };
}

}  // namespace PackedMemberFuzz

#ifdef VELKOR_FUZZ_PACKED_MEMBER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TempMounts* mounts = KeptTempMounts("packed_member_fuzz");
    TestSupport::FuzzAbortOn(PackedMemberFuzz::Run(*mounts, data, size).problem);
    return 0;
}
#endif

namespace {

TEST(PackedMemberFuzz, ReplaysTheCorpus) {
    TempMounts mounts("packed_member_fuzz");
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("packed_member")) {
        const PackedMemberFuzz::Outcome out = PackedMemberFuzz::Run(mounts, bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name.find("gb") != std::string::npos) {
            // Reported as a damaged block, before anything is reserved.
            EXPECT_FALSE(out.opened) << name;
            EXPECT_EQ(out.error, FileError::BAD_CHECKSUM) << name;
        }
        if (name.find("_text") != std::string::npos) {
            EXPECT_TRUE(out.opened && out.error == FileError::OK) << name;
        }
        if (name == "lzhuf_tree_rebuilt") {
            EXPECT_EQ(out.bytes, std::vector<u8>(33000, 'a'));
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(PackedMemberFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("packed_member", PackedMemberFuzz::Seeds());
}

}  // namespace
