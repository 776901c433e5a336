// Fuzz target of the names the sign-on screen and the set-up scoreboard take
// from outside: the profile folders' names (any bytes, cut to their field)
// and the settings record's best-time names (120 bytes that need not hold a
// terminator). The lists never hold more than 24 profiles, every display
// text and row name ends inside its field, the menu has its end item, and
// the board shows the player on exactly one row.
//
// Input: byte 0 the usable flags' seed, byte 1 the board's row count, then
// names separated by '\n' (the first is the player's). Build as a libFuzzer
// target with -DVELKOR_FUZZ_SIGN_ON_NAMES; the tests below replay the corpus
// tests/fuzz/corpus/sign_on_names/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/scoreboard_panel.h"
#include "frontend/sign_on_lists.h"
#include "tests/support/fuzz_corpus.h"

namespace SignOnNamesFuzz {

// What went wrong, or empty.
std::string Run(const u8* data, size_t size) {
    if (size < 2) return "";
    const u8 usableSeed = data[0];
    const i32 rows = i32(data[1] % 24);
    std::vector<std::string> names(1);
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == '\n') {
            names.emplace_back();
        } else {
            names.back().push_back(char(data[i]));
        }
    }
    const std::string player = names[0];

    std::vector<SignOnLists::Entry> found;
    for (size_t i = 1; i < names.size(); ++i) {
        SignOnLists::Entry e;
        std::memcpy(e.name, names[i].data(), std::min(names[i].size(), sizeof e.name));  // maybe no terminator
        e.usable = (usableSeed >> (i % 8)) & 1;
        found.push_back(e);
    }
    SignOnLists::Lists lists;
    SignOnLists::Fill(&lists, found.data(), i32(found.size()), false, player.c_str(),
                      [](const char* a, const char* b) { return std::strcmp(a, b); });
    if (lists.count > SignOnLists::kProfiles) return "more than 24 profiles listed";
    if (lists.full != (found.size() >= size_t(SignOnLists::kProfiles))) return "the full flag disagrees";
    for (i32 i = 0; i < lists.count; ++i) {
        if (!std::memchr(lists.entries[i].name, 0, sizeof lists.entries[i].name)) return "a name without its end";
        if (!std::memchr(lists.display[i], 0, sizeof lists.display[i])) return "a display text without its end";
    }
    UiMenuItem items[SignOnLists::kMenuItems];
    const i32 n = SignOnLists::BuildMenu(lists, (usableSeed & 1) != 0, "g", "n", items);
    if (n != lists.count + 2) return "the menu's lines disagree with the list";
    if (n >= SignOnLists::kMenuItems || items[n].text != 0) return "the menu has no end item";

    SavedSettings::Table table;
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string& src = names[(i + 1) % names.size()];
        std::memset(table[i].name, 'x', sizeof table[i].name);
        std::memcpy(table[i].name, src.data(), std::min(src.size(), sizeof table[i].name));
        table[i].value = i32(i) - 3;
    }
    Scoreboard::Row out[Scoreboard::kMaxRows];
    const i32 shown = Scoreboard::BuildRows(table, rows, player.c_str(), (usableSeed & 2) != 0, out);
    if (shown < 1 || shown > Scoreboard::kMaxRows) return "a row count out of range";
    i32 mine = 0;
    for (i32 i = 0; i < shown; ++i) {
        if (!std::memchr(out[i].name, 0, sizeof out[i].name)) return "a row name without its end";
        mine += out[i].player ? 1 : 0;
        if (Scoreboard::ValueText(out[i].value, (usableSeed & 2) != 0).empty()) return "an empty value";
    }
    if (mine != 1) return "the player is not on exactly one row";
    return "";
}

// The seeds: a few profiles, a full list and more, names that fill their
// fields, names cut inside a character.
std::map<std::string, std::vector<u8>> Seeds() {
    std::map<std::string, std::vector<u8>> seeds;
    seeds["few"] = TestSupport::FuzzBytes(std::string("\x05\x09") + "Ann\nBob\nAnn\nCy\n");
    std::string many = "\xAA\x08Player";
    for (int i = 0; i < 30; ++i) many += "\nRider " + std::to_string(i);
    seeds["thirty"] = TestSupport::FuzzBytes(many);
    seeds["long_names"] = TestSupport::FuzzBytes(std::string("\x00\x13", 2) + std::string(130, 'z') + "\n" +
                                                 std::string(119, 'z') + "\xC3\xA9\n" + std::string(140, 'q'));
    seeds["cut_character"] = TestSupport::FuzzBytes(std::string("\x01\x02") + "P\n" + std::string(118, 'a') +
                                                    "\xE2\x82\xAC\n\xF0\x9F");
    return seeds;
}

}  // namespace SignOnNamesFuzz

#ifdef VELKOR_FUZZ_SIGN_ON_NAMES
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(SignOnNamesFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(SignOnNamesFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("sign_on_names")) {
        EXPECT_EQ(SignOnNamesFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
}

TEST(SignOnNamesFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("sign_on_names", SignOnNamesFuzz::Seeds());
}

}  // namespace
