// Fuzz target of the card settings files ("data|cards/*.cfg"): any bytes
// are a card file checked against an adapter's identity, and when its
// header names the adapter its settings lines are applied over variables of
// which capability limits have narrowed two. The settings start inside the
// file, and no card file switches on what the card cannot do.
//
// Input: the adapter's identity (six u32, little-endian: vendor, device,
// subsystem, revision, driver low, driver high), then the file. Build as a
// libFuzzer target with -DVELKOR_FUZZ_CARD_FILE; the tests below replay the
// corpus tests/fuzz/corpus/card_file/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/adapters.h"
#include "graphics/tweak_limits.h"
#include "tests/support/fuzz_corpus.h"

namespace CardFileFuzz {

const char* const kFilters[] = {"none", "point", "linear", "anisotropic", nullptr};

struct Vars {
    TweakBool pixelShader{"fuzz/dx/pixel_shader", true};
    TweakEnum minFilter{"fuzz/display/texture/minfilter", 3u, kFilters};
    TweakInt multitexture{"fuzz/dx/multitexture", 4, 1, 4};

    Vars() {
        Limits::Forbid(pixelShader, 1);
        Limits::Forbid(minFilter, 3);
        Limits::Narrow(multitexture, 1, 2);
    }
};

struct Outcome {
    bool loaded = false;
    std::string problem;
};

u32 Le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    CardConfig::Identity id{};
    u32* fields[] = {&id.vendor, &id.device, &id.subsystem, &id.revision, &id.driverLow, &id.driverHigh};
    for (int i = 0; i < 6; ++i) *fields[i] = size >= size_t(4 * i + 4) ? Le32(data + 4 * i) : 0;
    const size_t skip = size < 24 ? size : 24;
    const char* text = reinterpret_cast<const char*>(data + skip);
    const size_t length = size - skip;

    Vars vars;
    size_t start = length + 1;
    out.loaded = CardConfig::MatchHeader(text, length, id, &start);
    if (!out.loaded) return out;
    if (start > length) {
        out.problem = "the settings start past the file's end";
        return out;
    }
    Tweak::LoadText(text + start, length - start, false);
    if (vars.pixelShader.Get() || vars.pixelShader.IsAllowed(1)) out.problem = "a card file switched pixel shaders on";
    if (vars.minFilter.index == 3 || vars.minFilter.IsAllowed(3)) out.problem = "a card file allowed a forbidden filter";
    if (!vars.minFilter.IsAllowed(vars.minFilter.index)) out.problem = "the filter is outside its mask";
    return out;
}

std::vector<u8> Card(std::initializer_list<u32> identity, const std::string& file) {
    std::vector<u8> out;
    for (u32 v : identity) {
        for (int i = 0; i < 4; ++i) out.push_back(u8(v >> (8 * i)));
    }
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    const std::string generic =
        "# Settings for one family of cards\nVendorId = 0x10DE\nDeviceId = 0x0100-0x01FF\nDeviceId = 0x0300, 0x0310\n"
        "DriverVersionHigh = 0x00060000 - 0x0006FFFF\n- settings follow\nfuzz/dx/multitexture = 2\n";
    return {
        {"matching_card", Card({0x10DE, 0x0110, 0, 0xA1, 1, 0x00060014}, generic)},
        {"other_card", Card({0x1002, 0x4E44, 0, 0, 0, 0}, generic)},
        {"no_separator", Card({0x10DE, 0, 0, 0, 0, 0}, "VendorId = 0x10DE\nfuzz/dx/multitexture = 1\n")},
        {"unknown_key_and_octal", Card({8, 0, 0, 0, 0, 0}, "VendorId=010\nColour = 3\n  - not a separator\n-\n")},
        // Capability limits hold against a card file's lists of allowed values.
        {"reopens_capabilities", Card({0x10DE, 0, 0, 0, 0, 0},
                                      "VendorId = 0x10DE\n-\nfuzz/dx/pixel_shader = true (false, true)\n"
                                      "fuzz/display/texture/minfilter = anisotropic (none, anisotropic)\n"
                                      "fuzz/display/texture/minfilter = ()\nfuzz/dx/multitexture = 4 (1, 4)\n")},
    };
}

}  // namespace CardFileFuzz

#ifdef VELKOR_FUZZ_CARD_FILE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(CardFileFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(CardFileFuzz, ReplaysTheCorpus) {
    const std::map<std::string, bool> loaded = {{"matching_card", true},
                                                {"other_card", false},
                                                {"no_separator", false},
                                                {"unknown_key_and_octal", true},
                                                {"reopens_capabilities", true}};
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("card_file")) {
        const CardFileFuzz::Outcome out = CardFileFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (const auto it = loaded.find(name); it != loaded.end()) {
            EXPECT_EQ(out.loaded, it->second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(loaded.size()));
}

TEST(CardFileFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("card_file", CardFileFuzz::Seeds());
}

}  // namespace
