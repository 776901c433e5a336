// Fuzz target for the mapping file both programs read and the launcher
// writes ("save/controls.cfg"): whatever it holds, every line is taken or
// reported, and what is taken is written back in a form that reads again
// without a fault and to the same mappings.
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_CONTROLLER_MAP; the test
// below replays the corpus tests/fuzz/corpus/controller_map/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/input/controller_map_store.h"
#include "tests/support/fuzz_corpus.h"

namespace ControllerMapFuzz {

struct Outcome {
    std::size_t mappings = 0;
    int badLines = 0;
    bool sameAfterWriting = false;
};

Outcome Run(const std::uint8_t* bytes, std::size_t size) {
    ControllerMapStore store;
    std::vector<std::string> errors;
    Outcome out;
    out.badLines = store.Parse(reinterpret_cast<const char*>(bytes), size, &errors);
    out.mappings = store.Entries().size();
    const std::string text = store.Format();
    ControllerMapStore again;
    const int badAgain = again.Parse(text.data(), text.size(), nullptr);
    out.sameAfterWriting = badAgain == 0 && int(errors.size()) == out.badLines && again.Format() == text;
    for (const ControllerMapStore::Entry& e : store.Entries()) {
        u32 control = 0xFFFFFFFFu;
        out.sameAfterWriting = out.sameAfterWriting && again.Find(e.user.c_str(), e.device, e.entry, &control) &&
                               control == e.control;
    }
    return out;
}

}  // namespace ControllerMapFuzz

#ifdef VELKOR_FUZZ_CONTROLLER_MAP
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (!ControllerMapFuzz::Run(data, size).sameAfterWriting) __builtin_trap();
    return 0;
}
#endif

namespace {

TEST(ControllerMapFuzz, ReplaysTheCorpus) {
    // What the named seeds must give: mappings taken and lines reported.
    const std::map<std::string, std::pair<std::size_t, int>> expected = {
        {"launcher_written", {3, 0}}, {"damaged", {1, 6}}, {"braces_and_hex", {2, 0}}, {"empty", {0, 0}},
    };
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("controller_map")) {
        const ControllerMapFuzz::Outcome out = ControllerMapFuzz::Run(bytes.data(), bytes.size());
        EXPECT_TRUE(out.sameAfterWriting) << name;
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(out.mappings, it->second.first) << name;
            EXPECT_EQ(out.badLines, it->second.second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(expected.size()));
}

}  // namespace
