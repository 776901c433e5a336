// Fuzz target of the telnet console's input: any bytes as a client sends
// them are assembled into lines and run as the console runs them (commands,
// directory changes, listings, variable settings, file commands in a
// temporary program folder). The session's directory and remembered name
// stay within their fields and the on-screen message within its own.
//
// Input: the bytes the client sends. Build as a libFuzzer target with
// -DVELKOR_FUZZ_CONSOLE_LINE; the tests below replay the corpus
// tests/fuzz/corpus/console_line/.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/console/console.h"
#include "core/console/console_line.h"
#include "core/console/console_session.h"
#include "core/tweak/tweak_kinds.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/temp_mounts.h"
#include "tests/support/tweak_values_guard.h"

namespace ConsoleLineFuzz {

struct Vars {
    TweakFloat speed{"fuzz/run/speed", 1.0f, 0.01f, 10.0f};
    TweakInt step{"fuzz/run/step", 0, 0, 10000};
    TweakString name{"fuzz/name", 32u, "rider"};
    TweakVec3 offset{"fuzz/offset", 0.0f, 0.0f, 0.0f};
};

struct Outcome {
    int lines = 0;
    bool closed = false;
    std::string output;
    std::string problem;
};

Outcome Run(TempMounts& mounts, const u8* data, size_t size) {
    Vars vars;
    // The lines may set any variable of the game: each input starts from
    // the values the last one found, and so does whatever runs after.
    TestSupport::TweakValuesGuard keep{""};
    Outcome out;
    ConsoleSession session;
    session.Reset();
    ConsoleLine line;
    for (size_t i = 0; i < size && !out.closed; ++i) {
        if (!line.Feed(data[i])) continue;
        if (std::strlen(line.Text()) > ConsoleLine::kMaxLength) out.problem = "a line longer than it may be";
        ++out.lines;
        out.closed = !Console::RunLine(session, line.Text());
        if (strnlen(session.directory, sizeof session.directory) >= sizeof session.directory ||
            session.directory[0] != '/') {
            out.problem = "the directory left its field";
        }
        if (strnlen(session.previousName, sizeof session.previousName) >= sizeof session.previousName) {
            out.problem = "the remembered name left its field";
        }
        if (strnlen(Console::message, Console::kMessageSize) >= Console::kMessageSize) {
            out.problem = "the message left its field";
        }
        if (!out.problem.empty()) break;
    }
    out.output = session.output;
    Console::message[0] = 0;
    // Files the commands wrote lie in the program folder only.
    for (const auto& entry : std::filesystem::directory_iterator(mounts.Folder())) {
        const std::string file = entry.path().filename().string();
        if (file != "pcdata" && file != "save") std::filesystem::remove_all(entry.path());
    }
    return out;
}

std::map<std::string, std::vector<u8>> Seeds() {
    return {
        {"session", TestSupport::FuzzBytes("help\r\ncd fuzz/run\r\nls\r\nspeed=2\r\n3\r\nabc\r\nrange /\r\ncd ..\r\n"
                                           "cd /nowhere\r\nq\r\n")},
        {"telnet_negotiation", {0xFF, 0xFB, 0x1F, 0xFF, 0xFD, 0x03, 'l', 's', '\r', 0, 'e', 'x', 'i', 't', '\n'}},
        {"files", TestSupport::FuzzBytes("save\nsaveall all.cfg\nmem\nmem memory.txt\nsave ../outside.cfg\n"
                                         "save /etc/passwd\nsave velkor.log\n")},
        {"requests", TestSupport::FuzzBytes("vmode\nss\nmsg hello there\nmsg\nsetupbike\nbogus command\n")},
        {"paths", TestSupport::FuzzBytes("cd /fuzz//run/../run/./\nls ../../..\n"
                                         "cd aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
                                         "/fuzz/name = a name # with a hash\nfuzz/offset=1 1e39 2\n")},
    };
}

}  // namespace ConsoleLineFuzz

#ifdef VELKOR_FUZZ_CONSOLE_LINE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static TempMounts* mounts = KeptTempMounts("console_line_fuzz");
    TestSupport::FuzzAbortOn(ConsoleLineFuzz::Run(*mounts, data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ConsoleLineFuzz, ReplaysTheCorpus) {
    TempMounts mounts("console_line_fuzz");
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("console_line")) {
        const ConsoleLineFuzz::Outcome out = ConsoleLineFuzz::Run(mounts, bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "session") {
            EXPECT_TRUE(out.closed);
            EXPECT_NE(out.output.find("speed = 3.0\r\n"), std::string::npos) << out.output;
        }
        if (name == "telnet_negotiation") {
            EXPECT_EQ(out.output.find("Unknown command"), std::string::npos);
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

TEST(ConsoleLineFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("console_line", ConsoleLineFuzz::Seeds());
}

}  // namespace
