// The network switches read from the environment: ports, search targets and
// the fault model, each as a table of texts and what they give.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/net_switches.h"

namespace {

using namespace Plat::NetSwitches;

// Feeds each parser the text of one switch and checks both the values filled in and the texts
// turned down. A good text comes first in each group; the refused ones then reuse the same result
// object, so only the return value is checked for them.
TEST(NetSwitches, PortsTargetsAndFaultsAreReadOrRefused) {
    std::string error;
    Ports ports;
    EXPECT_TRUE(ParsePorts("42000,42001", &ports, &error));
    EXPECT_EQ(ports.game, 42000);
    EXPECT_EQ(ports.broadcast, 42001);
    // Refused are a missing or third port, two equal ports, and numbers outside 1 to 65535 such as
    // 0 and 70000.
    for (const char* bad : {"", "42000", "42000,42000", "0,1", "70000,1", "1,2,3", "a,b"})
        EXPECT_FALSE(ParsePorts(bad, &ports, &error)) << bad;

    LanTargets lan;
    ASSERT_TRUE(ParseLan("127.255.255.255:41455,41457", &lan, &error));
    ASSERT_EQ(lan.count, 2);
    EXPECT_EQ(lan.targets[0].ip, Plat::Udp::Ipv4(127, 255, 255, 255));
    EXPECT_EQ(lan.targets[1].port, 41457);
    // The last text is refused for its nine ports after one address.
    for (const char* bad : {"127.255.255.255", "127.255.255:1", "1.2.3.4:", "1.2.3.4:1,", "1.2.3.4:1,2,3,4,5,6,7,8,9"})
        EXPECT_FALSE(ParseLan(bad, &lan, &error)) << bad;

    Faults faults;
    ASSERT_TRUE(ParseFaults("loss=0.2,dup=0.05,delay=0-6,seed=7", &faults, &error)) << error;
    EXPECT_DOUBLE_EQ(faults.conditions.loss, 0.2);
    EXPECT_NEAR(faults.conditions.duplication, 0.05, 1e-12);
    EXPECT_EQ(faults.conditions.minDelay, 0);
    EXPECT_EQ(faults.conditions.maxDelay, 6);
    EXPECT_EQ(faults.seed, 7u);
    // A probability above 1, a delay range running backwards and an unknown key each refuse the
    // whole text.
    for (const char* bad : {"loss=2", "dup=x", "delay=6-0", "speed=3", "loss", "delay=0-100000"})
        EXPECT_FALSE(ParseFaults(bad, &faults, &error)) << bad;
}

}  // namespace
