// Fuzz target of the circuit's ".instances" file: any bytes are read as the
// type count, the names and the placements. A file is taken whole or not at
// all; every name read has its zero within 1024 bytes and no zero inside,
// every placement is finite, and the counts never pass the bytes there are.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_INSTANCES; the tests below
// replay the corpus tests/fuzz/corpus/instances/ (seeds from the circuit
// generator, and cut, overlong and miscounted files).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fuzz_corpus.h"
#include "track/instance_file.h"

namespace instances_fuzz {

bool FuzzOne(const u8* data, size_t size) {
    std::vector<InstanceFile::Type> types;
    std::string why;
    const bool read = InstanceFile::Parse(data, size, &types, &why);
    if (!read) {
        EXPECT_TRUE(types.empty());
        EXPECT_FALSE(why.empty());
        return false;
    }
    size_t placements = 0;
    for (const InstanceFile::Type& t : types) {
        EXPECT_FALSE(t.name.empty());
        EXPECT_LE(t.name.size(), InstanceFile::kMaxNameLength);
        EXPECT_EQ(t.name.find('\0'), std::string::npos);
        for (const InstanceFile::Placement& p : t.placements) {
            EXPECT_TRUE(std::isfinite(p.position.x + p.position.y + p.position.z));
        }
        placements += t.placements.size();
    }
    EXPECT_LE(placements * InstanceFile::kPlacementBytes, size);
    std::vector<InstanceFile::SphereRecord> spheres;
    InstanceFile::ParseSpheres(data, size, &spheres, &why);
    EXPECT_LE(spheres.size() * 16, size);
    return true;
}

TEST(InstancesFuzz, TheCorpusReadsWithoutReadingOutsideIt) {
    int files = 0, read = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("instances")) {
        const bool ok = FuzzOne(bytes.data(), bytes.size());
        EXPECT_EQ(ok, name.rfind("bad_", 0) != 0) << name;
        read += ok ? 1 : 0;
        ++files;
    }
    EXPECT_GE(files, 8);
    EXPECT_GE(read, 3);
}

}  // namespace instances_fuzz

#ifdef VELKOR_FUZZ_INSTANCES
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    instances_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
