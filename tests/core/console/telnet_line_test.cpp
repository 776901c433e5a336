// Line assembly and path resolution of the telnet console, without sockets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/console_line.h"
#include "core/console/console_session.h"

namespace {

// Feeds raw bytes one at a time to a ConsoleLine and compares the lines that come out, then
// resolves names against the current directory of a ConsoleSession. The two halves share no state.
// Text and length are copied at the moment Feed reports a line, so a tail without an end is not
// collected.
std::vector<std::string> Lines(const std::string& bytes) {
    ConsoleLine line;
    std::vector<std::string> lines;
    for (char c : bytes) {
        if (line.Feed(u8(c))) lines.emplace_back(line.Text(), line.Length());
    }
    return lines;
}

TEST(TelnetLine, BytesBecomeLines) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // 0xFF is telnet's IAC byte. With DO (0xFD) or WILL (0xFB) and one option byte it forms a
    // three-byte sequence that must leave no trace in the line.
    const std::string iac = "\xff";
    const Case cases[] = {
        {"CR LF ends one line", "ls\r\ncd run\r\n", {"ls", "cd run"}},
        {"LF alone", "ls\ncd\n", {"ls", "cd"}},
        {"CR NUL ends one line; the NUL never starts the next", std::string("ls\r\0cd\r\0", 8), {"ls", "cd"}},
        {"empty lines are no lines", "\r\n\r\n\n", {}},
        {"negotiation at connect is dropped", iac + "\xfd\x18" + iac + "\xfb\x1f" + "ls\r\n", {"ls"}},
        {"negotiation of option 0 is dropped whole", iac + "\xfb" + std::string(1, '\0') + "ls\n", {"ls"}},
        {"a byte of 0x80 or more is the marker", "a\xc3\xa9\n", {"a\x03\x03"}},
        {"a line without an end is no line yet", "ls", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.name;
}

TEST(TelnetLine, BytesPastTheLimitAreDropped) {
    // The 600 must stay above kMaxLength, or nothing would be dropped. The surplus may neither
    // start a line of its own nor leak into "ls".
    const std::string bytes = std::string(600, 'a') + "\r\nls\r\n";
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(ConsoleLine::kMaxLength, 'a'));
    EXPECT_EQ(lines[1], "ls");
}

TEST(TelnetPaths, NamesResolveAgainstTheCurrentDirectory) {
    struct Case {
        const char* directory;
        const char* name;
        const char* resolved;
    };
    const Case cases[] = {
        {"/", "", "/"},
        {"/", "run", "/run"},
        {"/run", "", "/run"},
        {"/run", "speed", "/run/speed"},
        {"/run", "..", "/"},
        {"/run", "../sound/enable", "/sound/enable"},
        {"/a/b", "../..", "/"},
        {"/a/b", "../../../..", "/"},
        {"/run", "/sound//enable", "/sound/enable"},
        {"/run", "/", "/"},
        {"/", "run/", "/run"},
        {"/run", "..x", "/run/..x"},
    };
    // From "/run", "../sound/enable" first drops "run", which leaves "/", then appends "sound" and
    // "enable". A ".." at the root stays at the root.
    for (const Case& c : cases) {
        ConsoleSession session;
        std::snprintf(session.directory, sizeof session.directory, "%s", c.directory);
        char out[ConsoleSession::kPathSize];
        session.ResolvePath(c.name, out);
        EXPECT_STREQ(out, c.resolved) << c.directory << " + " << c.name;
    }
}

TEST(TelnetPaths, ResultStaysWithin79Characters) {
    ConsoleSession session;
    const std::string longDir = "/" + std::string(70, 'd');
    std::snprintf(session.directory, sizeof session.directory, "%s", longDir.c_str());
    char out[ConsoleSession::kPathSize];
    session.ResolvePath(std::string(100, 'n').c_str(), out);
    // The directory takes 71 characters and the separator one, which leaves 79 - 72 = 7 for the
    // name.
    EXPECT_EQ(std::string(out), longDir + "/" + std::string(7, 'n'));
    session.ResolvePath(("/" + std::string(200, 'x')).c_str(), out);
    EXPECT_EQ(std::string(out).size(), 79u);
}

}  // namespace
