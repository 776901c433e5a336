// The waiting-for-players rules over a session double whose machines are
// in the lobby's states: the host's delayed start, the forced start and
// the list of the players not ready.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "hud/waiting_players.h"
#include "net/net_machine.h"
#include "net/net_player.h"
#include "net/net_session.h"
#include "platform/net/virtual_network.h"

namespace waiting_players_test {

std::vector<const NetPlayer*> g_rejected;
std::vector<u8> g_reasons;

class WaitingPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_rejected.clear();
        g_reasons.clear();
        WaitingPlayers::reject = [](NetPlayer& p, u8 reason) {
            g_rejected.push_back(&p);
            g_reasons.push_back(reason);
        };
    }
    void TearDown() override { WaitingPlayers::reject = saved_; }
    // n machines of one rider each; machine 0 is the local host.
    void Machines(i32 n, i32 state) {
        session.playerCount = n;
        for (i32 i = 0; i < n; ++i) {
            NetPlayer& p = players_[i];
            p.id = u16(4 * (i + 1));
            p.state = state;
            p.riderCount = 1;
            std::snprintf(p.riders[0].name, sizeof p.riders[0].name, "Rider %d", int(i));
            session.players[i] = &p;
        }
        session.local = session.host = &players_[0];
        session.isHost = 1;
    }

    Plat::Udp::VirtualNetwork network{7};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 5, 0, 1)), 41455, 41456};
    NetSession session{machine};
    std::array<NetPlayer, NetSession::kMaxPlayers> players_{};
    void (*saved_)(NetPlayer&, u8) = WaitingPlayers::reject;
};

TEST_F(WaitingPlayersTest, TheHostStarts41FramesAfterTheLastPlayerIsReadyNeverEarlier) {
    Machines(3, 4);
    players_[2].state = 6;  // still choosing
    WaitingPlayers::State state;
    for (i32 i = 0; i < 100; ++i) EXPECT_FALSE(WaitingPlayers::HostTick(state, session, false, true));
    players_[2].state = 4;
    for (i32 i = 0; i < 40; ++i) EXPECT_FALSE(WaitingPlayers::HostTick(state, session, false, true)) << i;
    // Not while another screen stands above it.
    EXPECT_FALSE(WaitingPlayers::HostTick(state, session, false, false));
    EXPECT_TRUE(WaitingPlayers::HostTick(state, session, false, true));
    EXPECT_TRUE(state.started);
    EXPECT_FALSE(WaitingPlayers::HostTick(state, session, false, true)) << "once";
    // In qualifying, states 5 and 7 count as ready too; without a session
    // nobody is.
    players_[1].state = 5;
    EXPECT_FALSE(WaitingPlayers::EveryoneReady(&session, false));
    EXPECT_TRUE(WaitingPlayers::EveryoneReady(&session, true));
    EXPECT_FALSE(WaitingPlayers::EveryoneReady(nullptr, true));
}

// Only the machines whose riders are in the race's list are waited for: one
// still joining (a half-open join holds a record for seconds) or one that
// joined after the list was made holds nobody up, is not listed and is not
// turned away.
TEST_F(WaitingPlayersTest, OnlyTheMachinesRidingInTheRaceAreWaitedFor) {
    Machines(4, 4);
    session.riderRecordCount = 3;
    for (i32 r = 0; r < 3; ++r) session.records[r].owner = u16(4 * (r + 1));
    session.records[2].owner = 0;  // a computer rider
    session.records[2].computer = 1;
    players_[2].state = 0;  // joining: not in the list
    players_[3].state = 2;  // joined after the list: in the lobby
    WaitingPlayers::State state;
    EXPECT_TRUE(WaitingPlayers::EveryoneReady(&session, false));
    const char* names[WaitingPlayers::kMaxListed] = {};
    EXPECT_EQ(WaitingPlayers::NotReadyNames(session, names), 0);
    EXPECT_EQ(WaitingPlayers::ForceStart(state, session, false), 0);
    EXPECT_TRUE(g_rejected.empty());
    // A machine of the list that is not ready still holds the start.
    players_[1].state = 2;
    EXPECT_FALSE(WaitingPlayers::EveryoneReady(&session, false));
    EXPECT_EQ(WaitingPlayers::NotReadyNames(session, names), 1);
    EXPECT_STREQ(names[0], "Rider 1");
}

TEST_F(WaitingPlayersTest, AForcedStartRejectsTheLatePlayersWithReason21AndStartsOnTheNextTick) {
    Machines(4, 4);
    players_[0].state = 3;  // the host's own machine is never rejected
    players_[1].state = 2;
    players_[3].state = 3;
    WaitingPlayers::State state;
    EXPECT_EQ(WaitingPlayers::ForceStart(state, session, false), 2);
    ASSERT_EQ(g_rejected.size(), 2u);
    EXPECT_EQ(g_rejected[0], &players_[1]);
    EXPECT_EQ(g_rejected[1], &players_[3]);
    EXPECT_EQ(g_reasons[0], 21);
    EXPECT_TRUE(WaitingPlayers::HostTick(state, session, false, true));
}

TEST_F(WaitingPlayersTest, SeventeenPlayersNotReadyListSixteenNamesInTwoColumns) {
    Machines(18, 2);  // the local machine and 17 others
    const char* names[WaitingPlayers::kMaxListed] = {};
    ASSERT_EQ(WaitingPlayers::NotReadyNames(session, names), 16);
    EXPECT_STREQ(names[0], "Rider 1") << "the local machine is not listed";
    EXPECT_STREQ(names[15], "Rider 16");
    f32 x = 0, y = 0;
    WaitingPlayers::NamePosition(7, &x, &y);
    EXPECT_FLOAT_EQ(x, 0.125f);
    EXPECT_NEAR(y, 0.215f + 7 * 0.044f, 1e-6f);
    WaitingPlayers::NamePosition(8, &x, &y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.215f);
    // Players in states 4 to 7 are not listed.
    for (i32 i = 1; i < 18; ++i) players_[i].state = 4 + i % 4;
    EXPECT_EQ(WaitingPlayers::NotReadyNames(session, names), 0);
}

}  // namespace waiting_players_test
