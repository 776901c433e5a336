// Fuzz target of the ghost header reader: any bytes (cut or padded to the
// header's 500 bytes) are decoded; a header taken holds terminated texts and
// encodes back to the same bytes' meaning, and its descriptor is either
// refused or installs a chain over a ghost buffer of zeros.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_GHOST_HEADER; the tests
// below replay the corpus tests/fuzz/corpus/ghost_header/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/memory/byte_buffer.h"
#include "race/replay.h"
#include "race/replay_files.h"
#include "tests/support/fuzz_corpus.h"

namespace GhostHeaderFuzz {

struct Outcome {
    bool taken = false;
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    std::vector<u8> bytes(ReplayFiles::kGhostHeaderSize, 0);
    // An empty input may come with no buffer at all.
    if (size > 0) std::memcpy(bytes.data(), data, std::min<size_t>(size, bytes.size()));
    u8 valid = 0;
    u32 words[7];
    ReplayBikeRecord record;
    out.taken = ReplayFiles::DecodeGhostHeader(bytes.data(), &valid, words, &record);
    if (!out.taken) return out;
    if (!std::memchr(record.displayName, 0, sizeof record.displayName)) {
        out.problem = "the display name is not terminated";
        return out;
    }
    std::vector<u8> again(ReplayFiles::kGhostHeaderSize);
    ReplayFiles::EncodeGhostHeader(valid, words, record, again.data());
    u8 valid2 = 0;
    u32 words2[7];
    ReplayBikeRecord record2;
    if (!ReplayFiles::DecodeGhostHeader(again.data(), &valid2, words2, &record2) || valid2 != valid ||
        std::memcmp(words, words2, sizeof words) != 0) {
        out.problem = "a header taken reads back otherwise";
        return out;
    }
    std::vector<u8> memory(Replay::kGhostSize, 0);
    ByteBuffer buffer;
    ByteBuffer::Attach(&buffer, memory.data(), u32(memory.size()));
    BufferDescriptor d;
    d.size = words[1];
    d.lapTime = i32(words[2]);
    d.flag = words[3];
    d.first = words[4];
    d.last = words[5];
    d.dataEnd = words[6];
    if (ByteBuffer::SetDescriptor(&buffer, d) && ByteBuffer::ReadLimit(&buffer) > buffer.size) {
        out.problem = "a descriptor taken reads past the buffer";
    }
    return out;
}

std::vector<u8> Good() {
    const u32 words[7] = {0, Replay::kGhostSize, 4321, 0, 0, 0, 0};
    ReplayBikeRecord record;
    record.kind = 1;
    std::snprintf(record.model, sizeof record.model, "%s", "sport_a");
    std::vector<u8> bytes(ReplayFiles::kGhostHeaderSize);
    ReplayFiles::EncodeGhostHeader(1, words, record, bytes.data());
    return bytes;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> wild = Good();
    wild[4 + 24] = 0xFF;  // the data end
    wild[4 + 27] = 0x7F;
    std::vector<u8> badValid = Good();
    badValid[0] = 3;
    return {{"good", Good()}, {"wild_data_end", wild}, {"valid_3", badValid}, {"empty", {}}};
}

}  // namespace GhostHeaderFuzz

#ifdef VELKOR_FUZZ_GHOST_HEADER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(GhostHeaderFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(GhostHeaderFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("ghost_header")) {
        const GhostHeaderFuzz::Outcome out = GhostHeaderFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "good") {
            EXPECT_TRUE(out.taken);
        }
        if (name == "valid_3") {
            EXPECT_FALSE(out.taken);
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
}

TEST(GhostHeaderFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("ghost_header", GhostHeaderFuzz::Seeds());
}

}  // namespace
