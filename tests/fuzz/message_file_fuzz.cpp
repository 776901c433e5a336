// Fuzz target of the message files ("text/<Language>.msg"): any bytes are
// registered as a text table over one already loaded. A file that is
// refused leaves the loaded table as it was; one that is taken gives every
// string it counts (ended inside the file), and a lookup beyond its count
// an empty text. Each text is also formatted as the game shows a localised
// text, with its placeholders filled.
//
// Input: the file's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_MESSAGE_FILE; the tests below replay the corpus
// tests/fuzz/corpus/message_file/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/text/format.h"
#include "core/text/text.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/msgc/msgc.h"

namespace MessageFileFuzz {

constexpr i32 kTable = 3;  // a table the game does not load

std::vector<u8> Compile(const char* source) {
    Msgc::Source parsed;
    std::string error;
    Msgc::Parse(source, &parsed, &error);
    return Msgc::Build(parsed);
}

struct Outcome {
    bool taken = false;
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    static const std::vector<u8> loaded = Compile("count 3\n0 Zero\n1 One %1\n2 Two\n");
    Outcome out;
    Text::RegisterTable(loaded.data(), loaded.size(), kTable);
    out.taken = Text::RegisterTable(data, size, kTable);
    const TextId base = TextId(kTable) << 16;
    if (!out.taken) {
        const char* want[] = {"Zero", "One %1", "Two"};
        for (u32 i = 0; i < 3; ++i) {
            if (std::strcmp(Text::Lookup(base + i), want[i]) != 0) out.problem = "a refused file changed the table";
        }
    } else {
        const u32 count = Text::Count(kTable);
        for (u32 i = 0; i <= count && i < 0x10000; ++i) {
            const char* text = Text::Lookup(base + i);
            if (!text) {
                out.problem = "a lookup gave no text";
                break;
            }
            char shown[256];
            Format::Sprintf(shown, sizeof shown, "%(%s%d)S", "Ann", 7, base + i);
            if (i == count && text[0] != 0) out.problem = "a lookup beyond the count gave a text";
        }
    }
    Text::UnregisterTable(kTable);
    return out;
}

std::vector<u8> Le32Words(std::initializer_list<u32> words) {
    std::vector<u8> out;
    for (u32 w : words) {
        for (int i = 0; i < 4; ++i) out.push_back(u8(w >> (8 * i)));
    }
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    std::vector<u8> cut = Compile("count 4\n0 a\n1 bb\n3 dddd\n");
    cut.pop_back();  // the last string loses its terminator
    std::vector<u8> outside = Le32Words({2, 8, 400});
    outside.push_back(0);
    return {
        {"game_texts", Compile("count 6\n0 Loading\n1 %1%2 is damaged.\\nOverwrite it?\n2 OK\n5 \xC3\xA9t\xC3\xA9\n")},
        {"empty_table", Le32Words({0})},
        {"count_too_large", Le32Words({0x40000000, 4, 0})},
        {"negative_count", Le32Words({0xFFFFFFFF})},
        {"last_string_unterminated", cut},
        {"offset_outside", outside},
        {"short", {1, 0}},
    };
}

}  // namespace MessageFileFuzz

#ifdef VELKOR_FUZZ_MESSAGE_FILE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(MessageFileFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(MessageFileFuzz, ReplaysTheCorpus) {
    const std::map<std::string, bool> taken = {
        {"game_texts", true},       {"empty_table", true},    {"count_too_large", false},
        {"negative_count", false},  {"last_string_unterminated", false},
        {"offset_outside", false},  {"short", false},
    };
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("message_file")) {
        const MessageFileFuzz::Outcome out = MessageFileFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (const auto it = taken.find(name); it != taken.end()) {
            EXPECT_EQ(out.taken, it->second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(taken.size()));
}

TEST(MessageFileFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("message_file", MessageFileFuzz::Seeds());
}

}  // namespace
