// Fuzz target of the command line: any words (the input split at zero
// bytes, after the program path) are read as the game reads its command
// line and their settings applied and locked, as at start-up. Then the
// address and port stay terminated within their buffers, and a settings
// file read afterwards changes no variable the command line set.
//
// Input: the words, each ended by a zero byte. Build as a libFuzzer target
// with -DVELKOR_FUZZ_COMMAND_LINE; the tests below replay the corpus
// tests/fuzz/corpus/command_line/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/tweak/command_line.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/fuzz_corpus.h"

namespace CommandLineFuzz {

struct Vars {
    TweakInt players{"fuzz/players", 1, 1, 4};
    TweakBool telnet{"fuzz/telnet", false};
    TweakString host{"fuzz/host", 32u, "local"};
    TweakFloat speed{"fuzz/speed", 1.0f, 0.01f, 10.0f};
};

std::string Run(const u8* data, size_t size) {
    Vars vars;
    std::vector<std::string> words = {"velkor2"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());

    for (const std::string& setting : CommandLine::Parse(int(argv.size()), argv.data())) {
        Tweak::ApplyLine(setting.c_str(), false, true);
    }
    if (strnlen(CommandLine::connectAddress, sizeof CommandLine::connectAddress) >= sizeof CommandLine::connectAddress) {
        return "the address is not terminated";
    }
    if (strnlen(CommandLine::port, sizeof CommandLine::port) >= sizeof CommandLine::port) {
        return "the port is not terminated";
    }

    // A locked variable keeps its value against the settings file.
    std::map<std::string, std::string> locked;
    for (TweakVar* v : {static_cast<TweakVar*>(&vars.players), static_cast<TweakVar*>(&vars.telnet),
                        static_cast<TweakVar*>(&vars.host), static_cast<TweakVar*>(&vars.speed)}) {
        if (v->IsLocked()) locked[v->Name()] = v->Text();
    }
    const std::string file = "fuzz/players = 3\nfuzz/telnet = on\nfuzz/host = far\nfuzz/speed = 7\n";
    Tweak::LoadText(file.data(), file.size(), true);
    for (const auto& [name, text] : locked) {
        const TweakVar* v = TweakRegistry::Find(name.c_str());
        if (!v || v->Text() != text) return name + " changed after the command line locked it";
    }
    return "";
}

std::vector<u8> Words(std::initializer_list<const char*> words) {
    std::vector<u8> out;
    for (const char* w : words) {
        out.insert(out.end(), w, w + std::strlen(w));
        out.push_back(0);
    }
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    const std::string longAddress(400, 'a');
    return {
        {"network", Words({"-host", "-connect", "10.0.0.1", "-port", "41455"})},
        {"settings", Words({"fuzz/players=2", "fuzz/telnet=on", "\"fuzz/host=far away\"", "'fuzz/speed = 2"})},
        {"unknown_words", Words({"-x", "-fullscreen", "nothing", "=", "fuzz/players"})},
        {"long_address", Words({"-connect", longAddress.c_str(), "-port"})},
    };
}

}  // namespace CommandLineFuzz

#ifdef VELKOR_FUZZ_COMMAND_LINE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(CommandLineFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(CommandLineFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("command_line")) {
        EXPECT_EQ(CommandLineFuzz::Run(bytes.data(), bytes.size()), "") << name;
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
    CommandLine::Parse(0, nullptr);
}

TEST(CommandLineFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("command_line", CommandLineFuzz::Seeds());
}

}  // namespace
