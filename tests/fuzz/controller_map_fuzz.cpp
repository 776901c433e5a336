// Fuzz target of the controller mapping store ("save|controls.cfg"): any
// bytes are parsed as the store's file. Bad lines are counted as errors;
// what the good ones made is written and must read back with no error into
// the same text. An entry made from code with a user name taken from the
// input (zero bytes and all) is either refused or read back likewise.
//
// Input: the file's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_CONTROLLER_MAP; the tests below replay the corpus
// tests/fuzz/corpus/controller_map/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/input/controller_map.h"
#include "core/input/controller_map_store.h"
#include "tests/support/fuzz_corpus.h"

namespace ControllerMapFuzz {

struct Outcome {
    i32 bad = 0;
    size_t entries = 0;
    std::string problem;
};

// The store's text read back, or a problem.
std::string ReadsBack(const ControllerMapStore& store) {
    const std::string text = store.Format();
    ControllerMapStore back;
    std::vector<std::string> errors;
    if (back.Parse(text.data(), text.size(), &errors) != 0) return "written, then refused on reading: " + errors[0];
    if (back.Format() != text) return "written, then read back otherwise";
    return "";
}

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    ControllerMapStore store;
    std::vector<std::string> errors;
    out.bad = store.Parse(reinterpret_cast<const char*>(data), size, &errors);
    if (out.bad != i32(errors.size())) out.problem = "the bad lines and their errors differ in number";
    out.entries = store.Entries().size();
    if (out.problem.empty()) out.problem = ReadsBack(store);
    if (!out.problem.empty()) return out;

    // An entry made from code, with the input's first bytes as the user.
    const std::string user(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
    const u32 control = size > 12 ? u32(data[12]) << 24 | u32(data[size - 1]) : 0;
    ControllerMapStore made;
    made.Set(user.c_str(), Plat::Input::kSysKeyboard, size > 13 ? i32(data[13]) - 8 : 0, control);
    out.problem = ReadsBack(made);
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    static const char kZeroUser[] = "\0PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/8 = key 200\n";
    ControllerMapStore store;
    const Guid pad = {0x01020304u, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    store.Set("PLAYER 1", Plat::Input::kSysKeyboard, 8, Plat::Input::MakeControl(Plat::Input::kControlKey, 0x11));
    store.Set("PLAYER 4", pad, 0, Plat::Input::MakeControl(Plat::Input::kControlAxis, 5));
    store.Set("PLAYER 4", pad, 11, Plat::Input::MakeControl(Plat::Input::kControlHat, 15));
    store.Set("PLAYER 4", pad, 17, Plat::Input::MakeControl(Plat::Input::kControlButton, 31));
    store.Set("PLAYER 4", pad, 19, 0);
    return {
        {"written_by_the_game", TestSupport::FuzzBytes(store.Format())},
        {"by_hand", TestSupport::FuzzBytes("# comment\nplayer2/{6F1D2B61-D5A0-11CF-BFC7-444553540000}/30 = axis 0x1 # c\r\n"
                                           "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/18 = none\r\n")},
        {"bad_lines", TestSupport::FuzzBytes("PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/31 = key 1\n"
                                             "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-44455354000/1 = key 1\n"
                                             "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/1 = key 256\n"
                                             "PLAYER1/6F1D2B61-D5A0-11CF-BFC7-444553540000/1 = wheel 3\n"
                                             "just words\n/a/b/c = key 1\n")},
        // A zero byte in the user field made an entry written but refused on
        // reading back.
        {"zero_byte_in_user", TestSupport::FuzzBytes(std::string(kZeroUser, sizeof kZeroUser - 1))},
    };
}

}  // namespace ControllerMapFuzz

#ifdef VELKOR_FUZZ_CONTROLLER_MAP
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ControllerMapFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ControllerMapFuzz, ReplaysTheCorpus) {
    const std::map<std::string, std::pair<i32, size_t>> expected = {
        {"written_by_the_game", {0, 5}}, {"by_hand", {0, 2}}, {"bad_lines", {6, 0}}, {"zero_byte_in_user", {1, 0}},
        {"launcher_written", {0, 3}}, {"damaged", {6, 1}}, {"braces_and_hex", {0, 2}}, {"empty", {0, 0}}};
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("controller_map")) {
        const ControllerMapFuzz::Outcome out = ControllerMapFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(out.bad, it->second.first) << name;
            EXPECT_EQ(out.entries, it->second.second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(expected.size()));
}

TEST(ControllerMapFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("controller_map", ControllerMapFuzz::Seeds());
}

}  // namespace
