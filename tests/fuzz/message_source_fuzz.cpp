// Fuzz target of the message compiler's text sources
// (tools/msgc/text/<Language>.txt): any bytes are parsed as a source. A
// source that parses compiles into a message file the game's loader takes,
// and every text reads back from it as the source gave it; the placeholder
// check runs over it too.
//
// Input: the source's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_MESSAGE_SOURCE; the tests below replay the corpus
// tests/fuzz/corpus/message_source/.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "tests/support/fuzz_corpus.h"
#include "tools/msgc/msgc.h"

namespace MessageSourceFuzz {

constexpr i32 kTable = 4;  // a table the game does not load

struct Outcome {
    bool parsed = false;
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    Msgc::Source source;
    std::string error;
    out.parsed = Msgc::Parse(std::string(reinterpret_cast<const char*>(data), size), &source, &error);
    if (!out.parsed) {
        if (error.rfind("line ", 0) != 0) out.problem = "a mistake without its line: " + error;
        return out;
    }
    Msgc::CheckPlaceholders(source, TextIds::PlaceholdersOf);
    const std::vector<u8> file = Msgc::Build(source);
    std::string why;
    if (!Text::RegisterTable(file.data(), file.size(), kTable, &why)) {
        out.problem = "the compiled file is refused: " + why;
        return out;
    }
    if (Text::Count(kTable) != Msgc::StringCount(source)) out.problem = "the file counts another number of texts";
    for (const auto& [number, text] : source.texts) {
        if (Text::Lookup((TextId(kTable) << 16) + number) != text) {
            out.problem = "text " + std::to_string(number) + " reads back otherwise";
            break;
        }
    }
    Text::UnregisterTable(kTable);
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    return {
        {"english", TestSupport::FuzzBytes("# The game's English texts\ncount 1472\n\n# kOk\n132 OK\n"
                                            "# kSaveCorrupt (%1%2 name the save)\n"
                                            "653 %1%2 is damaged and cannot be loaded.\\nOverwrite it?\n"
                                            "1465 Your progress could not be saved.\n")},
        {"escapes", TestSupport::FuzzBytes("count 3\r\n0 a\\nb\\tc\\\\d\\se\r\n  2\t%1%2 and 100%%\n")},
        {"mistakes", TestSupport::FuzzBytes("count 2\n1 one\n1 again\n")},
        {"bad_escape", TestSupport::FuzzBytes("# comment\n7 \\q\n")},
        {"number_too_large", TestSupport::FuzzBytes("65536 x\n")},
        {"count_only", TestSupport::FuzzBytes("count 65535\n")},
    };
}

}  // namespace MessageSourceFuzz

#ifdef VELKOR_FUZZ_MESSAGE_SOURCE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(MessageSourceFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(MessageSourceFuzz, ReplaysTheCorpus) {
    const std::map<std::string, bool> parsed = {{"english", true},     {"escapes", true},
                                                {"mistakes", false},   {"bad_escape", false},
                                                {"number_too_large", false}, {"count_only", true}};
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("message_source")) {
        const MessageSourceFuzz::Outcome out = MessageSourceFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (const auto it = parsed.find(name); it != parsed.end()) {
            EXPECT_EQ(out.parsed, it->second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(parsed.size()));
}

TEST(MessageSourceFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("message_source", MessageSourceFuzz::Seeds());
}

}  // namespace
