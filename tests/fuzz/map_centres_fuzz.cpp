// Fuzz target of the championship map's circuit centres ("map/tracks.centers"):
// any bytes are read as records of three floats. The count is the number of
// whole records (at most the circuits'), and every centre read is finite and
// within the map's reach.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_MAP_CENTRES; the tests below
// replay the corpus tests/fuzz/corpus/map_centres/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/screens/status_map.h"
#include "tests/support/fuzz_corpus.h"

namespace MapCentresFuzz {

std::string Run(const u8* data, size_t size) {
    Vec2 out[StatusMap::kCircuits];
    const i32 n = StatusMap::ReadCentres(data, size, out);
    const size_t whole = size / 12;
    if (n != i32(whole < size_t(StatusMap::kCircuits) ? whole : size_t(StatusMap::kCircuits))) {
        return "the count is not the whole records";
    }
    for (i32 i = 0; i < n; ++i) {
        if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y)) return "a centre is not finite";
        if (std::fabs(out[i].x) > 10.0f || std::fabs(out[i].y) > 10.0f) return "a centre off the map";
    }
    return {};
}

std::vector<u8> Floats(std::initializer_list<f32> values) {
    std::vector<u8> out(values.size() * 4);
    size_t i = 0;
    for (f32 v : values) std::memcpy(&out[4 * i++], &v, 4);
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> cut = Floats({0.0f, 0.1f, 0.2f, 1.0f, 0.3f, -0.2f});
    cut.resize(cut.size() - 5);
    return {
        {"two_records", Floats({0.0f, 0.1f, 0.2f, 1.0f, 0.3f, -0.2f})},
        {"cut_inside_a_record", cut},
        {"not_finite", Floats({0.0f, NAN, INFINITY, 1.0f, 1e30f, -1e30f})},
        {"empty", {}},
    };
}

}  // namespace MapCentresFuzz

#ifdef VELKOR_FUZZ_MAP_CENTRES
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(MapCentresFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(MapCentresFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("map_centres")) {
        EXPECT_EQ(MapCentresFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
}

TEST(MapCentresFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("map_centres", MapCentresFuzz::Seeds());
}

}  // namespace
