// Fuzz target of the replay header reader: any bytes (cut or padded with
// zeros to the header's size) are decoded; a header taken holds terminated
// texts and encodes back to bytes that decode to the same header.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_REPLAY_HEADER; the tests
// below replay the corpus tests/fuzz/corpus/replay_header/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/files/le_bytes.h"
#include "race/replay_files.h"
#include "tests/support/fuzz_corpus.h"

namespace ReplayHeaderFuzz {

struct Outcome {
    bool taken = false;
    std::string problem;
};

bool Terminated(const char* text, u32 size) { return std::memchr(text, 0, size) != nullptr; }

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    std::vector<u8> bytes(ReplayFiles::kHeaderSize, 0);
    // An empty input may come with no buffer at all.
    if (size > 0) std::memcpy(bytes.data(), data, std::min<size_t>(size, bytes.size()));
    ReplayFiles::Header h;
    const char* why = nullptr;
    out.taken = ReplayFiles::DecodeHeader(bytes.data(), &h, &why);
    if (!out.taken) {
        if (!why) out.problem = "a refusal without a reason";
        return out;
    }
    for (const ReplayBikeRecord& r : h.bikes) {
        if (!Terminated(r.riderName, sizeof r.riderName) || !Terminated(r.model, sizeof r.model) ||
            !Terminated(r.displayName, sizeof r.displayName)) {
            out.problem = "a text is not terminated";
            return out;
        }
    }
    std::vector<u8> again(ReplayFiles::kHeaderSize);
    ReplayFiles::EncodeHeader(h, again.data());
    ReplayFiles::Header back;
    std::vector<u8> twice(ReplayFiles::kHeaderSize);
    if (!ReplayFiles::DecodeHeader(again.data(), &back, &why)) {
        out.problem = "a header taken does not read back";
        return out;
    }
    ReplayFiles::EncodeHeader(back, twice.data());
    if (twice != again) out.problem = "a header taken reads back otherwise";
    return out;
}

std::vector<u8> Good() {
    ReplayFiles::Header h;
    h.valid = 1;
    h.track = 1;
    h.numLaps = 3;
    h.bikes[0].kind = 3;
    std::snprintf(h.bikes[0].model, sizeof h.bikes[0].model, "%s", "sport_a");
    std::snprintf(h.bikes[0].displayName, sizeof h.bikes[0].displayName, "%s", "Rider");
    std::vector<u8> bytes(ReplayFiles::kHeaderSize);
    ReplayFiles::EncodeHeader(h, bytes.data());
    return bytes;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> track40 = Good();
    LeBytes::StoreU32(track40.data() + 9408, 40);
    std::vector<u8> longName = Good();
    std::memset(longName.data() + 32 + 136, 'n', 40);
    std::vector<u8> cut = Good();
    cut.resize(5000);
    return {{"good", Good()}, {"track_40", track40}, {"unterminated_name", longName}, {"cut", cut}, {"empty", {}}};
}

}  // namespace ReplayHeaderFuzz

#ifdef VELKOR_FUZZ_REPLAY_HEADER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ReplayHeaderFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ReplayHeaderFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("replay_header")) {
        const ReplayHeaderFuzz::Outcome out = ReplayHeaderFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "good" || name == "unterminated_name") {
            EXPECT_TRUE(out.taken) << name;
        }
        if (name == "track_40") {
            EXPECT_FALSE(out.taken);
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(ReplayHeaderFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("replay_header", ReplayHeaderFuzz::Seeds());
}

}  // namespace
