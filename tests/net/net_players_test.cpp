// Player records: the pool, the sorted list, queueing and flushing over
// loopback, the one-shot reject, and the answer to a refused datagram.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "net/net_datagram.h"
#include "net/net_delivery.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_session.h"
#include "net/net_socket.h"
#include "platform/net/virtual_network.h"
#include "tests/net/net_test_machines.h"
#include "tests/support/wait_limits.h"

namespace {

using Plat::Udp::Ipv4;

const u32 kPlayersLoopback = Ipv4(127, 0, 0, 1);

// The datagrams that arrive, as the message lengths each holds: read until
// the expected number has come (at most kAppearLimit), then for quietMs
// more, to see that no other follows.
std::vector<std::vector<u32>> NetDatagramsArriving(NetMachine& machine, size_t expected, int quietMs = 300) {
    std::vector<std::vector<u32>> datagrams;
    NetPacket& packet = machine.received;
    auto readAll = [&] {
        while (NetSocket::Receive(machine, packet, NetSocket::kGame, nullptr)) {
            NetMessageWalk walk;
            std::vector<u32> lengths;
            if (walk.Begin(packet.Reader())) {
                NetReader m;
                u8 type;
                while (walk.Next(m, type)) lengths.push_back(m.length);
            }
            datagrams.push_back(lengths);
        }
    };
    TestSupport::WaitUntil(
        [&] {
            readAll();
            return datagrams.size() >= expected;
        },
        TestSupport::kAppearLimit, std::chrono::milliseconds(2));
    for (const TestSupport::Deadline quiet(quietMs / 1000.0); !quiet.Passed();) {
        readAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return datagrams;
}

TEST(NetPlayers, TheTenthMessageGoesInASecondDatagram) {
    NetTest::Machine a(Plat::Udp::System()), b(Plat::Udp::System());
    NetPlayer& toB = *a.session.AddPlayer();
    toB.address = b.Address(kPlayersLoopback);
    for (int i = 0; i < 10; ++i) {
        std::vector<u8> m(size_t(5 + i), u8(i));
        m[0] = NetMsg::kLeave;
        ASSERT_TRUE(toB.QueueMessage(m.data(), u32(m.size())));
    }
    EXPECT_EQ(toB.framesSinceFlush, 0);  // the ninth filled the datagram: it went out
    EXPECT_TRUE(toB.out.HasData());
    EXPECT_TRUE(toB.Flush());
    EXPECT_FALSE(toB.out.HasData());
    const auto datagrams = NetDatagramsArriving(b.machine, 2);
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[0], (std::vector<u32>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(datagrams[1], std::vector<u32>{14});
}

TEST(NetPlayers, AMessageLongerThanADatagramIsDropped) {
    NetTest::Machine a(Plat::Udp::System()), b(Plat::Udp::System());
    NetPlayer& toB = *a.session.AddPlayer();
    toB.address = b.Address(kPlayersLoopback);
    std::vector<u8> m(1303, 0);
    m[0] = NetMsg::kGameState;
    const u8 small[] = {NetMsg::kLeave};
    ASSERT_TRUE(toB.QueueMessage(small, 1));
    EXPECT_FALSE(toB.QueueMessage(m.data(), 1303));
    EXPECT_TRUE(toB.QueueMessage(m.data(), 1302));  // fits alone: the small one went first
    toB.Flush();
    const auto datagrams = NetDatagramsArriving(b.machine, 2);
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[0], std::vector<u32>{1});
    EXPECT_EQ(datagrams[1], std::vector<u32>{1302});
}

TEST(NetPlayers, RejectTellsTheMachineSixTimesAndMarksItLeft) {
    NetTest::Machine a(Plat::Udp::System()), b(Plat::Udp::System());
    NetPlayer& toB = *a.session.AddPlayer();
    toB.address = b.Address(kPlayersLoopback);
    toB.state = 2;
    toB.Reject(NetMsg::kRemoved);
    EXPECT_EQ(toB.state, NetPlayer::kStateLeft);
    const auto datagrams = NetDatagramsArriving(b.machine, 6);
    EXPECT_EQ(datagrams, std::vector<std::vector<u32>>(6, std::vector<u32>{1}));
    EXPECT_EQ(b.machine.received.bytes[2], NetMsg::kRemoved);

    NetPlayer& quiet = *a.session.AddPlayer();
    quiet.address = b.Address(kPlayersLoopback);
    quiet.Reject(11);
    EXPECT_EQ(quiet.state, NetPlayer::kStateLeft);
    EXPECT_TRUE(NetDatagramsArriving(b.machine, 0, 100).empty());
}

TEST(NetPlayers, ARefusedDatagramIsAnsweredWithLeave) {
    NetTest::Machine host(Plat::Udp::System()), stranger(Plat::Udp::System());
    NetTest::StartHost(host, kPlayersLoopback, 1);
    const NetAddress toHost = host.Address(kPlayersLoopback);
    // An Ack from a machine the host does not know: refused.
    NetAck ack;
    u8 message[64];
    NetWriter w(message, sizeof message);
    NetMessage::Write(w, ack);
    u8 datagram[70];
    u32 n = NetDatagram::Single(datagram, sizeof datagram, message, w.used);
    ASSERT_TRUE(NetSocket::Send(stranger.machine, datagram, n, &toHost, NetSocket::kGame));
    // A refused Leave is not answered: two machines would answer each other.
    const u8 leave[] = {NetMsg::kLeave, 0x1A};
    n = NetDatagram::Single(datagram, sizeof datagram, leave, 2);
    NetSocket::Send(stranger.machine, datagram, n, &toHost, NetSocket::kGame);
    // The host takes them once they have come (at once on a quiet machine;
    // a busy one may hand loopback's datagrams on later).
    pollfd arrived{NetSocket::Get(host.machine, NetSocket::kGame), POLLIN, 0};
    ASSERT_EQ(poll(&arrived, 1, int(TestSupport::kAppearLimit * 1000)), 1);
    NetDelivery::ReceiveAll(host.session, host.handlers);
    const auto answers = NetDatagramsArriving(stranger.machine, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::vector<u32>{1});
    EXPECT_EQ(stranger.machine.received.bytes[2], NetMsg::kLeave);
    EXPECT_EQ(stranger.machine.received.senderId, 4);
}

// The source of a datagram can be forged: a refused one that names a
// machine of the session as its source is not answered (the Leave would end
// that machine's membership), nor is one shorter than the answer.
TEST(NetPlayers, NoLeaveAnswersAForgedMembersAddressOrADatagramShorterThanTheLeave) {
    Plat::Udp::VirtualNetwork network(1);
    NetTest::Machine host(network.AddMachine(Ipv4(10, 0, 0, 1)), 41455, 41456);
    NetTest::Machine client(network.AddMachine(Ipv4(10, 0, 0, 2)), 41455, 41456);
    NetTest::StartHost(host, Ipv4(10, 0, 0, 1), 1);
    NetTest::Join(host, Ipv4(10, 0, 0, 1), client, Ipv4(10, 0, 0, 2), 8, 1);
    struct Case {
        const char* what;
        std::vector<u8> datagram;
        bool member;  // the source is the client's address
        bool answered;
    };
    const Case cases[] = {
        {"three bytes from a stranger", {0x00, 0x00, 0x07}, false, true},
        {"three bytes in the client's name", {0x00, 0x00, 0x07}, true, false},
        {"an end of data in the client's name with its id", {0x00, 0x08, NetMsg::kEndOfData}, true, false},
        {"the header alone from a stranger", {0x00, 0x00}, false, false},
    };
    for (const Case& c : cases) {
        NetPacket packet;
        std::memcpy(packet.bytes, c.datagram.data(), c.datagram.size());
        packet.length = u32(c.datagram.size());
        NetAddress from;
        from.Set(c.member ? Ipv4(10, 0, 0, 2) : Ipv4(10, 0, 0, 9), c.member ? 41455 : 5000, 0);
        EXPECT_EQ(NetDelivery::AnswersRefused(&host.session, packet, from), c.answered) << c.what;
    }
}

TEST(NetPlayers, PoolOfTwentyThreeAndAListSortedById) {
    Plat::Udp::VirtualNetwork network(1);
    NetMachine machine(network.AddMachine(Ipv4(10, 0, 0, 1)));
    NetSession one(machine), two(machine);
    std::vector<NetPlayer*> taken;
    for (int i = 0; i < 20; ++i) taken.push_back(one.AddPlayer());
    for (int i = 0; i < 3; ++i) taken.push_back(two.AddPlayer());
    for (NetPlayer* p : taken) ASSERT_NE(p, nullptr);
    EXPECT_EQ(two.AddPlayer(), nullptr);
    const u16 ids[] = {40, 8, 400, 12, 4};
    for (int i = 0; i < 5; ++i) one.SetPlayerId(*one.players[one.playerCount - 1 - i], ids[i]);
    u16 previous = 0;
    for (int i = 0; i < one.playerCount; ++i) {
        EXPECT_GE(one.players[i]->id, previous);
        previous = one.players[i]->id;
    }
    EXPECT_EQ(one.FindPlayer(400)->riders[3].key[0], 403u);
    EXPECT_EQ(one.FindRider(402), &one.FindPlayer(400)->riders[2]);
    one.RemovePlayer(*one.FindPlayer(12));
    EXPECT_EQ(one.playerCount, 19);
    EXPECT_NE(two.AddPlayer(), nullptr);  // the record went back to the pool
}

TEST(NetPlayers, DepartedRidersKeepTheTenMostRecent) {
    Plat::Udp::VirtualNetwork network(1);
    NetMachine machine(network.AddMachine(Ipv4(10, 0, 0, 1)));
    NetSession s(machine);
    for (int i = 0; i < 6; ++i) {
        NetPlayer& p = *s.AddPlayer();
        s.SetPlayerId(p, u16(4 * (i + 1)));
        NetTest::NameRiders(p, 2);
        p.riders[1].name[0] = 0;  // a rider without a name is not listed
        p.riders[0].announced = 1;
        s.local = &p;
        s.RemovePlayer(p);
        EXPECT_EQ(s.local, nullptr);
    }
    EXPECT_EQ(s.departedCount, 6);
    EXPECT_STREQ(s.departed[0].name, "Rider 24.0");
    EXPECT_EQ(s.departed[0].announced, 0);
    for (int i = 0; i < 8; ++i) {
        NetPlayer& p = *s.AddPlayer();
        s.SetPlayerId(p, u16(100 + 4 * i));
        NetTest::NameRiders(p, 1);
        s.RemovePlayer(p);
    }
    EXPECT_EQ(s.departedCount, 10);
    EXPECT_STREQ(s.departed[0].name, "Rider 128.0");
    EXPECT_STREQ(s.departed[9].name, "Rider 20.0");
}

TEST(NetPlayers, ResetTakesTheBandwidthSetting) {
    Plat::Udp::VirtualNetwork network(1);
    NetMachine machine(network.AddMachine(Ipv4(10, 0, 0, 1)));
    NetSession s(machine);
    const i32 saved = NetVars::bandwidth.Get();
    NetVars::bandwidth.Set(300);
    NetPlayer& p = *s.AddPlayer();
    EXPECT_EQ(p.bandwidth, 300);
    EXPECT_EQ(p.framesSinceSlot, 3600);
    EXPECT_EQ(p.lastGameStateFrame, NetPlayer::kNoFrame);
    EXPECT_EQ(p.riders[2].value, -1);
    NetVars::bandwidth.Set(saved);
}

}  // namespace
