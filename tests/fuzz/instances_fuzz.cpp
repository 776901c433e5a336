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
        TestSupport::FuzzCheck(types.empty(), "a refused file left types");
        TestSupport::FuzzCheck(!why.empty(), "a refused file without a reason");
        return false;
    }
    size_t placements = 0;
    for (const InstanceFile::Type& t : types) {
        TestSupport::FuzzCheck(!t.name.empty(), "a type without a name");
        TestSupport::FuzzCheck(t.name.size() <= InstanceFile::kMaxNameLength, "a name past its limit");
        TestSupport::FuzzCheck(t.name.find('\0') == std::string::npos, "a name with a zero in it");
        for (const InstanceFile::Placement& p : t.placements) {
            // (each on its own: a sum of large finite values may overflow)
            TestSupport::FuzzCheck(std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
                                       std::isfinite(p.position.z),
                                   "a placement off the finite numbers");
        }
        placements += t.placements.size();
    }
    TestSupport::FuzzCheck(placements * InstanceFile::kPlacementBytes <= size, "more placements than bytes");
    std::vector<InstanceFile::SphereRecord> spheres;
    InstanceFile::ParseSpheres(data, size, &spheres, &why);
    TestSupport::FuzzCheck(spheres.size() * 16 <= size, "more spheres than bytes");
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
