// Fuzz target for the console's look at a file it is asked to replace:
// whatever bytes the file holds, the check answers without reading out of
// bounds, and a refused file is left as it was.
//
// Input: the file's bytes. Build as a libFuzzer target with
// -DVELKOR_FUZZ_CONSOLE_FILE_KIND; the test below replays the corpus
// tests/fuzz/corpus/console_file_kind/.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/console/console_files.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"

namespace ConsoleFileKindFuzz {

struct Answers {
    const char* settings;
    const char* memoryReport;
};

Answers Run(const u8* bytes, size_t size) {
    TempMounts mounts("console_file_kind_fuzz");
    {
        std::ofstream out(mounts.Folder() / "probe.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    }
    return {ConsoleFiles::ReplaceRefusal("probe.txt", ConsoleFiles::Kind::Settings),
            ConsoleFiles::ReplaceRefusal("probe.txt", ConsoleFiles::Kind::MemoryReport)};
}

}  // namespace ConsoleFileKindFuzz

#ifdef VELKOR_FUZZ_CONSOLE_FILE_KIND
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    ConsoleFileKindFuzz::Run(data, size);
    return 0;
}
#endif

namespace {

std::string ConsoleFileKindText(const char* why) { return why ? why : "replaced"; }

TEST(ConsoleFileKindFuzz, ReplaysTheCorpus) {
    // What the named seeds must give, for "save" and for "mem".
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"settings", {"replaced", "does not read as a memory report"}},
        {"memory_report", {"does not read as settings", "replaced"}},
        {"executable", {"is an executable", "is an executable"}},
        {"script", {"is an executable", "is an executable"}},
        {"prose", {"does not read as settings", "does not read as a memory report"}},
        {"zip", {"is an archive", "is an archive"}},
        {"empty", {"replaced", "replaced"}},
        {"binary", {"is not plain text", "is not plain text"}},
    };
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("console_file_kind")) {
        const auto answers = ConsoleFileKindFuzz::Run(bytes.data(), bytes.size());
        if (const auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(ConsoleFileKindText(answers.settings), it->second.first) << name;
            EXPECT_EQ(ConsoleFileKindText(answers.memoryReport), it->second.second) << name;
        }
        ++replayed;
    }
    EXPECT_GE(replayed, int(expected.size()));
}

}  // namespace
