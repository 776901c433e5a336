// Fuzz target of the replay header reader: any bytes (cut or padded with
// zeros to the header's size) are decoded; a header taken holds terminated
// texts, encodes back to bytes that decode to the same header, and each of
// its bike records, restored into an entrant as a replay's load restores it
// and filled from that entrant as a replay's save fills it, gives back the
// same bytes (the whole replay's load and save are the saved_replay
// target's).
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
#include "race/state/entrant.h"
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
    if (twice != again) {
        out.problem = "a header taken reads back otherwise";
        return out;
    }
    for (const ReplayBikeRecord& r : h.bikes) {
        Entrant e;
        ReplayBikeRecord::Restore(&e, r);
        ReplayBikeRecord filled;
        ReplayBikeRecord::Fill(e, &filled);
        u8 taken[ReplayBikeRecord::kSize], saved[ReplayBikeRecord::kSize];
        ReplayBikeRecord::Encode(r, taken);
        ReplayBikeRecord::Encode(filled, saved);
        if (std::memcmp(taken, saved, sizeof taken) != 0) {
            size_t at = 0;
            while (taken[at] == saved[at]) ++at;
            out.problem = "a bike record taken saves back otherwise (from byte " + std::to_string(at) + ")";
            return out;
        }
    }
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
    // A logo element of a kind no logo draws, a roster rider past the
    // roster, a model name longer than an entrant holds.
    std::vector<u8> logo = Good();
    LeBytes::StoreU32(logo.data() + 32 + 276 + 24 * 2, 0x7FFF);
    std::vector<u8> roster = Good();
    LeBytes::StoreU32(roster.data() + 32 + 96 + 24, 22);
    std::vector<u8> model = Good();
    std::memset(model.data() + 32 + 56, 'm', 35);
    return {{"good", Good()},       {"track_40", track40}, {"unterminated_name", longName},
            {"cut", cut},           {"empty", {}},         {"logo_element_of_no_kind", logo},
            {"roster_rider_past_the_roster", roster},      {"model_name_too_long", model}};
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
        if (name == "track_40" || name == "logo_element_of_no_kind" || name == "roster_rider_past_the_roster" ||
            name == "model_name_too_long") {
            EXPECT_FALSE(out.taken) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(ReplayHeaderFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("replay_header", ReplayHeaderFuzz::Seeds());
}

}  // namespace
