/*
 * Checks how command-line words are sorted into the host flag, the connect address, the port and a
 * list of settings. Parse returns the settings and leaves the rest in static members, which the
 * tests read after the call. Each call therefore has to clear what the one before it left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tweak/command_line.h"

namespace {

struct CommandLineCase {
    std::vector<const char*> argv;
    u8 host;
    std::string connect;
    std::string port;
    std::vector<std::string> settings;
};

TEST(CommandLine, Words) {
    // Both are longer than what is kept: the address is cut to 271 characters and the port to 63.
    const std::string longAddress(400, 'a');
    const std::string longPort(100, '9');
    const CommandLineCase cases[] = {
        {{"velkor2"}, 0, "", "", {}},
        {{"velkor2", "-connect", "10.0.0.1", "-port", "5000", "run/speed=2"}, 0, "10.0.0.1", "5000", {"run/speed=2"}},
        {{"velkor2", "-host"}, 1, "", "", {}},
        {{"velkor2", "-x", "-fullscreen", "main/start_mode=game"}, 0, "", "", {"main/start_mode=game"}},
        {{"velkor2", "player/name=Big Al"}, 0, "", "", {"player/name=Big Al"}},
        {{"velkor2", "\"a b=1\""}, 0, "", "", {"a b=1"}},
        {{"velkor2", "'c=2"}, 0, "", "", {"c=2"}},
        {{"velkor2", "-connect"}, 0, "", "", {}},
        {{"velkor2", "-connect", longAddress.c_str(), "-port", longPort.c_str()},
         0,
         longAddress.substr(0, 271),
         longPort.substr(0, 63),
         {}},
    };
    for (const CommandLineCase& c : cases) {
        // The first word is the program's path and does not become a setting; an unknown word with
        // a dash, such as "-x", is dropped.
        const auto settings = CommandLine::Parse(int(c.argv.size()), c.argv.data());
        const std::string where = c.argv.size() > 1 ? c.argv[1] : "(path only)";
        EXPECT_EQ(CommandLine::host, c.host) << where;
        EXPECT_EQ(std::string(CommandLine::connectAddress), c.connect) << where;
        EXPECT_EQ(std::string(CommandLine::port), c.port) << where;
        EXPECT_EQ(settings, c.settings) << where;
    }
}

TEST(CommandLine, ParseClearsTheLastRun) {
    const char* first[] = {"velkor2", "-host", "-connect", "h", "-port", "1"};
    CommandLine::Parse(6, first);
    const char* second[] = {"velkor2"};
    CommandLine::Parse(1, second);
    EXPECT_EQ(CommandLine::host, 0);
    EXPECT_STREQ(CommandLine::connectAddress, "");
    EXPECT_STREQ(CommandLine::port, "");
}

}  // namespace
