// Fuzz target for the launcher's settings-store reader: whatever bytes the
// settings file holds, it loads without reading out of bounds, its lookups
// answer, and the file it writes loads back to the same keys in the same
// order (a written value can lose only a trailing carriage return).
//
// Build as a libFuzzer target with -DVELKOR_FUZZ_LAUNCHER_CONFIG; the test
// below replays the corpus tests/fuzz/corpus/launcher_config/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "launcher/config_store.h"
#include "tests/support/fuzz_corpus.h"

namespace LauncherConfigFuzz {

struct Outcome {
    std::size_t entries = 0;
    bool sameKeysAfterWriting = false;
};

Outcome Run(const std::uint8_t* bytes, std::size_t size) {
    Launcher::Config config;
    config.LoadText(std::string_view(reinterpret_cast<const char*>(bytes), size));
    Outcome out;
    out.entries = config.Entries().size();
    for (const Launcher::ConfigEntry& e : config.Entries()) {
        (void)config.GetInt(e.key, 0);
        (void)config.GetBool(e.key, false);
    }
    Launcher::Config again;
    again.LoadText(config.Text());
    out.sameKeysAfterWriting = again.Entries().size() == config.Entries().size();
    for (std::size_t i = 0; out.sameKeysAfterWriting && i < config.Entries().size(); ++i) {
        const Launcher::ConfigEntry& a = config.Entries()[i];
        const Launcher::ConfigEntry& b = again.Entries()[i];
        std::string_view value = a.value;
        while (!value.empty() && value.back() == '\r') value.remove_suffix(1);
        out.sameKeysAfterWriting = a.key == b.key && value == b.value;
    }
    return out;
}

}  // namespace LauncherConfigFuzz

#ifdef VELKOR_FUZZ_LAUNCHER_CONFIG
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (!LauncherConfigFuzz::Run(data, size).sameKeysAfterWriting) __builtin_trap();
    return 0;
}
#endif

namespace {

TEST(LauncherConfigFuzz, ReplaysTheCorpus) {
    // What the named seeds must give: the number of settings read.
    const std::map<std::string, std::size_t> expected = {
        {"game_settings", 6}, {"crlf_and_comments", 3}, {"long_line", 2}, {"binary", 1}, {"empty", 0},
        {"odd_keys", 4},
    };
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("launcher_config")) {
        const LauncherConfigFuzz::Outcome out = LauncherConfigFuzz::Run(bytes.data(), bytes.size());
        EXPECT_TRUE(out.sameKeysAfterWriting) << name;
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(out.entries, it->second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(expected.size()));
}

}  // namespace
