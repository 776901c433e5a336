// Fuzz target of the settings syntax (settings file, card files' settings,
// parameter files): any bytes are read as a settings file over a set of
// variables of every kind, two of them narrowed by capability limits. Then:
// the limits still hold (no "(...)" list allows a forbidden value again),
// every value is inside its mask and range and finite, and what the
// variables write reads back as the same text.
//
// Input: the file's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_SETTINGS_FILE; the tests below replay the corpus
// tests/fuzz/corpus/settings_file/.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/tweak_limits.h"
#include "tests/support/fuzz_corpus.h"

namespace SettingsFileFuzz {

const char* const kModes[] = {"attract", "frontend;front", "game", "fish", "beast", nullptr};

// One variable of each kind, made afresh for every input.
struct Vars {
    TweakInt count{"fuzz/count", 5, 0, 100};
    TweakFloat speed{"fuzz/speed", 1.0f, -10.0f, 10.0f};
    TweakEnum mode{"fuzz/mode", 1u, kModes};
    TweakBool shaders{"fuzz/shaders", true};  // the card cannot do them
    TweakBool on{"fuzz/on", false};
    TweakVec3 offset{"fuzz/offset", 1.0f, 2.0f, 3.0f};
    TweakFloatArray curve{"fuzz/curve", 6u, -100.0f, 100.0f, {0.5f, 0.25f}};
    TweakString name{"fuzz/name", 64u, "rider"};

    Vars() {
        Limits::Forbid(shaders, 1);
        Limits::Forbid(mode, 3);
    }
};

// The lines the fuzz variables write (modified ones only).
std::string Saved() {
    std::istringstream in(Tweak::SaveText(false));
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind("fuzz/", 0) == 0) out += line + "\n";
    }
    return out;
}

// What went wrong with the input's outcome, or empty.
std::string Run(const u8* data, size_t size) {
    Vars vars;
    Tweak::LoadText(reinterpret_cast<const char*>(data), size, true);

    if (vars.shaders.IsAllowed(1) || vars.shaders.Get()) return "a capability limit was undone (fuzz/shaders)";
    if (vars.mode.IsAllowed(3) || vars.mode.index == 3) return "a capability limit was undone (fuzz/mode)";
    for (const TweakEnum* e : {static_cast<const TweakEnum*>(&vars.mode), static_cast<const TweakEnum*>(&vars.shaders),
                               static_cast<const TweakEnum*>(&vars.on)}) {
        if (!e->IsAllowed(e->index)) return std::string(e->Name()) + " is outside its mask";
    }
    if (!std::isfinite(vars.offset.x) || !std::isfinite(vars.offset.y) || !std::isfinite(vars.offset.z)) {
        return "fuzz/offset is not finite";
    }
    if (vars.curve.count > vars.curve.capacity) return "fuzz/curve holds more than its capacity";
    for (u32 i = 0; i < vars.curve.count; ++i) {
        if (!(vars.curve.values[i] >= vars.curve.min && vars.curve.values[i] <= vars.curve.max)) {
            return "fuzz/curve holds a value outside its range";
        }
    }

    // What is written reads back the same.
    const std::string first = Saved();
    Tweak::LoadText(first.data(), first.size(), true);
    const std::string second = Saved();
    if (second != first) return "written:\n" + first + "read back as:\n" + second;
    return "";
}

// The seeds: settings lines of every kind, as the game's own writer puts
// them and as people write them by hand.
std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    {
        Vars vars;
        const std::string lines =
            "fuzz/count = 7\nfuzz/speed = 2.5\nfuzz/mode = beast\nfuzz/on = yes\n"
            "fuzz/offset = (1.5, -2, 0.125)\nfuzz/curve = [ 0.1, 0.2, 0.3 ]\nfuzz/name = Ann B\n";
        Tweak::LoadText(lines.data(), lines.size(), true);
        seeds["written_by_the_game"] = TestSupport::FuzzBytes(Saved());
    }
    seeds["by_hand"] = TestSupport::FuzzBytes(
        "# settings\r\nFuzz/Count=3 # three\r\n\r\nfuzz/speed = 1 (0, 2)\nfuzz/mode = game (attract, game)\n"
        "fuzz/speed = 1 #! ca: 0 4\nfuzz/on = 1\n  fuzz/curve = [ ]\n");
    seeds["ranges_and_lists"] = TestSupport::FuzzBytes(
        "fuzz/count = 500 (-5, 1000)\nfuzz/mode = (front)\nfuzz/mode = fish\nfuzz/on = off (false)\n"
        "fuzz/curve = [ 1e3, -1e3, 7 ]\n");
    // Reproducers of mended faults.
    seeds["capability_list_reopens_value"] =
        TestSupport::FuzzBytes("fuzz/shaders = true (false, true)\nfuzz/mode = fish (attract, fish, game)\n");
    seeds["empty_list_leaves_value_outside_mask"] = TestSupport::FuzzBytes("fuzz/mode = ()\nfuzz/on = on (bogus)\n");
    seeds["vector_component_too_large"] = TestSupport::FuzzBytes("fuzz/offset = 1 1e39 2\nfuzz/curve = -inf 3\n");
    seeds["string_with_hash_and_line_break"] = TestSupport::FuzzBytes(
        "fuzz/name = a #! ca: x y#z\nfuzz/name = \v lead\nfuzz/name = x\rfuzz/count = 9\n");
    return seeds;
}

}  // namespace SettingsFileFuzz

#ifdef VELKOR_FUZZ_SETTINGS_FILE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(SettingsFileFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(SettingsFileFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("settings_file")) {
        EXPECT_EQ(SettingsFileFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(SettingsFileFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("settings_file", SettingsFileFuzz::Seeds());
}

}  // namespace
