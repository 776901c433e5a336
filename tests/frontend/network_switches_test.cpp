// The command line's network switches: "-host" hosts an Internet session
// after the hosting set-up, "-connect" joins the address at the "-port"
// (41455 for none or 0), and either acts once per program run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "career/player_profiles.h"
#include "career/saved_settings.h"
#include "core/tweak/command_line.h"
#include "frontend/frontend_flow.h"
#include "frontend/frontend_screens.h"
#include "frontend/rules_editor.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "platform/net/udp_socket.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/log_capture.h"
#include "ui/screen_stack.h"

namespace network_switches_test {

// Checks how a start from the command line becomes an Internet session. The tests write the
// switches into CommandLine's fields, call Online::StartFromCommandLine and then play the user by
// calling the callback of the screen on layer 1. The outcome is read from Net::Direct() and
// Net::Program(). That state belongs to the whole program and outlives a test, so EndSession
// clears the session and target fields, and a second start is tried only after it, when nothing
// left by the first can be mistaken for a new one.
const char* Words(TextId) { return ""; }

class NetworkSwitchesTest : public FrontendTest::Fixture {
protected:
    void SetUp() override {
        Start(Words);
        SavedSettings::game.loaded = 1;
        FrontendScreens::CreateAll();
        ScreenStack::Init(16);
        PlayerProfiles::activeCount = 1;
        PlayerProfiles::active[0] = 0;
        std::snprintf(PlayerProfiles::Get(0).record.name, sizeof PlayerProfiles::Get(0).record.name, "Ana");
    }
    void TearDown() override {
        EndSession();
        FrontendScreens::ForgetAll();
        Stop();
        // A test that stops before its start has used the switches would leave them set for the
        // next test.
        CommandLine::host = 0;
        CommandLine::connectAddress[0] = '\0';
        CommandLine::port[0] = '\0';
        PlayerProfiles::Get(0).Reset();
        PlayerProfiles::activeCount = 0;
    }
    // Also runs between the rounds of the connect test, which expects targetIp to be 0 until a
    // rider is chosen; an address left from the round before would fail that check.
    static void EndSession() {
        Net::LeaveAtExit();
        Net::Program().current = nullptr;
        Net::Program().session = nullptr;
        Net::Direct().session.isHost = 0;
        Net::Direct().session.active = 0;
        Net::Direct().advertiseOnline = 0;
        Net::Direct().targetIp = 0;
        Net::Direct().targetPort = 0;
    }
    // Answers the rider selection a join shows first; false when none shows.
    static bool ChooseRider(i32 result) {
        const ScreenInstance* shown = ScreenStack::Active(1);
        // The callback is checked as well because it is called directly below, without going
        // through input events.
        if (!shown || shown->screen != FrontendScreens::Get(FrontendScreens::kRiderSelection) || !shown->callback) {
            return false;
        }
        // The stack gives out a const instance while the callback takes a pointer it may write
        // through, so it gets a copy.
        ScreenParams params = shown->params;
        shown->callback(&params, result);
        return true;
    }
    static bool Cleared() {
        return CommandLine::host == 0 && CommandLine::connectAddress[0] == '\0' && CommandLine::port[0] == '\0';
    }
    TestSupport::LogCapture log;
};

TEST_F(NetworkSwitchesTest, ConnectJoinsItsPortOrTheGamePortOnce) {
    // A zero counts by value and not by spelling: "00" must give 41455 just as "0" and the empty
    // text do, while 5000 is taken as it stands.
    const struct {
        const char* port;
        u16 joined;
    } cases[] = {{"0", 41455}, {"", 41455}, {"5000", 5000}, {"00", 41455}};
    for (const auto& c : cases) {
        // Address and port are written again in each round because the start before has cleared
        // them.
        std::snprintf(CommandLine::connectAddress, sizeof CommandLine::connectAddress, "%s", "127.0.0.1");
        std::snprintf(CommandLine::port, sizeof CommandLine::port, "%s", c.port);
        EXPECT_TRUE(Online::StartFromCommandLine()) << "-port " << c.port;
        // The rider is chosen before the join starts.
        EXPECT_EQ(Net::Direct().targetIp, 0u) << "-port " << c.port;
        ASSERT_TRUE(ChooseRider(0)) << "-port " << c.port;
        EXPECT_EQ(Net::Direct().targetIp, Plat::Udp::Ipv4(127, 0, 0, 1)) << "-port " << c.port;
        EXPECT_EQ(Net::Direct().targetPort, c.joined) << "-port " << c.port;
        EXPECT_TRUE(Cleared()) << "-port " << c.port;
        EndSession();
        // EndSession has just set targetPort to 0, so any other value below could only come from
        // this second start.
        EXPECT_FALSE(Online::StartFromCommandLine()) << "a second start does nothing";
        EXPECT_EQ(Net::Direct().targetPort, 0);
    }
}

TEST_F(NetworkSwitchesTest, BackOnTheJoinsRiderSelectionGivesTheJoinUp) {
    // EndSession does not touch the join task, so a step left by an earlier test could otherwise
    // decide the kIdle check below.
    Net::Direct().join.Reset();
    std::snprintf(CommandLine::connectAddress, sizeof CommandLine::connectAddress, "%s", "127.0.0.1");
    EXPECT_TRUE(Online::StartFromCommandLine());
    ASSERT_TRUE(ChooseRider(ScreenResult::kBack));
    EXPECT_EQ(Net::Direct().targetIp, 0u);
    EXPECT_EQ(Net::Direct().join.step, NetJoinTask::kIdle);
    EXPECT_FALSE(Net::Direct().session.active);
}

TEST_F(NetworkSwitchesTest, HostStartsAnInternetSessionOnce) {
    CommandLine::host = 1;
    std::snprintf(CommandLine::connectAddress, sizeof CommandLine::connectAddress, "%s", "10.0.0.2");
    EXPECT_TRUE(Online::StartFromCommandLine());
    EXPECT_TRUE(Cleared()) << "the address given beside -host is forgotten too";
    EXPECT_EQ(Net::Program().current, &Net::Direct());
    EXPECT_EQ(Net::Direct().advertiseOnline, 1);
    // The hosting set-up shows: the rules, the player's rider and the
    // circuit; then the session starts.
    const ScreenInstance* setup = ScreenStack::Active(1);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->screen, FrontendScreens::Get(FrontendScreens::kRulesEditor));
    EXPECT_FALSE(Net::Direct().session.isHost);
    ASSERT_NE(setup->callback, nullptr);
    ScreenParams params = setup->params;
    // Back is the way onward from the rules: it brings up the rider selection, 0 there brings up
    // the track selection, and only the 0 given to that one sets isHost.
    setup->callback(&params, ScreenResult::kBack);
    ASSERT_TRUE(ChooseRider(0));
    EXPECT_FALSE(Net::Direct().session.isHost);
    // Layer 1 is looked up again after each answer, since the callback has put another screen
    // there.
    const ScreenInstance* track = ScreenStack::Active(1);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->screen, FrontendScreens::Get(FrontendScreens::kTrackSelection));
    params = track->params;
    track->callback(&params, 0);
    EXPECT_TRUE(Net::Direct().session.isHost);
    EXPECT_EQ(Net::Direct().advertiseOnline, 1);
    EXPECT_EQ(Net::Direct().targetIp, 0u) << "-host wins over -connect";
    // This nulls current, so the last check shows that the second start has not picked a session
    // again.
    EndSession();
    EXPECT_FALSE(Online::StartFromCommandLine());
    EXPECT_EQ(Net::Program().current, nullptr);
}

}  // namespace network_switches_test
