// The sockets with real datagrams over loopback (on ports the system picks),
// where a datagram goes, and the own-address choice over interface lists.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "net/net_datagram.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_packet.h"
#include "net/net_session.h"
#include "net/net_socket.h"
#include "platform/net/virtual_network.h"
#include "tests/net/net_test_machines.h"
#include "tests/support/wait_limits.h"

namespace {

using Plat::Udp::Ipv4;

// Drives the socket layer from both ends: some tests send real datagrams between loopback sockets,
// others use a virtual network whose machines and interface lists the test sets. A socket is
// opened by the first Get that asks for it, so a test calls Get, or a helper that does, before it
// sends to that machine. Receive then has to pass over what isn't session traffic and hand back
// the next session datagram in the same call. The last tests check where Target points a datagram
// and which interface address a machine takes as its own.
const u32 kNetLoopback = Ipv4(127, 0, 0, 1);

// Waits for a datagram on the game socket (at most kAppearLimit).
bool NetWaitForDatagram(NetMachine& machine, NetPacket& packet, NetAddress* from) {
    // A false Receive here means nothing has come yet, so it is asked again every 5 ms; the first
    // true one ends the wait with packet and from filled by that call.
    return TestSupport::WaitUntil([&] { return NetSocket::Receive(machine, packet, NetSocket::kGame, from); },
                                  TestSupport::kAppearLimit, std::chrono::milliseconds(5));
}

// Sends raw bytes from a socket of its own, as another program would.
void NetSendRaw(NetMachine& to, const std::vector<u8>& bytes) {
    Plat::Udp::Transport& system = Plat::Udp::System();
    const Plat::Udp::Socket socket = system.Open(0, false, nullptr);
    // A fatal assertion leaves just this helper, not the test that called it; the test then fails
    // on the datagram that never came as well.
    ASSERT_NE(socket, Plat::Udp::kNoSocket);
    // Get opens the receiver's game socket if it has none yet, so the port is real before anything
    // is sent to it.
    const u16 port = to.transport->LocalPort(NetSocket::Get(to, NetSocket::kGame));
    system.SendTo(socket, bytes.data(), bytes.size(), {kNetLoopback, port});
    system.Close(socket);
}

// A stranger's one-byte master-server queries, however many, are read past
// in the same call: the session's datagram behind them is taken.
TEST(NetSocket, AFloodOfMasterServerQueriesDoesNotEndTheReceiving) {
    Plat::Udp::VirtualNetwork network(1);
    Plat::Udp::Transport& stranger = network.AddMachine(Ipv4(10, 0, 0, 9));
    NetMachine machine(network.AddMachine(Ipv4(10, 0, 0, 1)));
    ASSERT_GE(NetSocket::Get(machine, NetSocket::kGame), 0);
    const Plat::Udp::Socket socket = stranger.Open(5000, false, nullptr);
    const u8 backslash[] = {'\\'};
    // The two bytes 0xFE 0xFD mark a master-server query; a type byte and a four-byte key follow.
    // With the lone backslash, the loop puts 500 such datagrams ahead of the session's one.
    const u8 query[] = {0xFE, 0xFD, 0x00, 1, 2, 3, 4};
    for (int i = 0; i < 250; ++i) {
        stranger.SendTo(socket, backslash, sizeof backslash, {Ipv4(10, 0, 0, 1), NetAddress::kGamePort});
        stranger.SendTo(socket, query, sizeof query, {Ipv4(10, 0, 0, 1), NetAddress::kGamePort});
    }
    // On the wire a session datagram starts with the sender's id, high byte first: 0x00 0x08 is id
    // 8.
    const u8 session[] = {0x00, 0x08, NetMsg::kLeave};
    stranger.SendTo(socket, session, sizeof session, {Ipv4(10, 0, 0, 1), NetAddress::kGamePort});
    network.Tick();
    NetPacket& packet = machine.received;
    ASSERT_TRUE(NetSocket::Receive(machine, packet, NetSocket::kGame, nullptr));
    EXPECT_EQ(packet.senderId, 8);
    // The second call finds nothing, so the queries were used up by the first one and not kept for
    // later.
    EXPECT_FALSE(NetSocket::Receive(machine, packet, NetSocket::kGame, nullptr));
}

TEST(NetSocket, DatagramCarriesTheSenderIdOverLoopback) {
    NetTest::Machine a(Plat::Udp::System()), b(Plat::Udp::System());
    // The id that Send puts on the wire comes from the session's local player, so that player
    // needs its id before the send.
    NetPlayer& local = *a.session.AddPlayer();
    a.session.local = &local;
    a.session.SetPlayerId(local, 0x5B0C);
    const NetAddress toB = b.Address(kNetLoopback);

    u8 datagram[8] = {};
    const u8 message[] = {NetMsg::kLeave, 1, 2, 3};
    // Single puts a two-byte length before the message: 2 + 4 = 6 bytes, with 4 in the length.
    const u32 n = NetDatagram::Single(datagram, sizeof datagram, message, 4);
    // While the datagram travels, the sender id stands in the two length bytes. Send puts the
    // length back afterwards, so the same buffer can go to the next player.
    ASSERT_TRUE(NetSocket::Send(a.machine, datagram, n, &toB, NetSocket::kGame));
    EXPECT_EQ(datagram[0], 4);  // the length is back for another send
    EXPECT_EQ(datagram[1], 0);

    NetPacket& packet = b.machine.received;
    NetAddress from;
    ASSERT_TRUE(NetWaitForDatagram(b.machine, packet, &from));
    EXPECT_EQ(packet.length, 6u);
    EXPECT_EQ(packet.senderId, 0x5B0C);
    EXPECT_EQ(from.senderId, 0x5B0C);
    // The receiver rebuilds the length from the datagram's size, 6 - 2 = 4, over the place where
    // the id travelled.
    EXPECT_EQ(packet.bytes[0], 4);  // length minus 2, little-endian
    EXPECT_EQ(packet.bytes[1], 0);
    EXPECT_EQ(packet.bytes[2], NetMsg::kLeave);
    EXPECT_EQ(from.ip, kNetLoopback);
    // The datagram left from the game socket itself, so the source port is one that replies can be
    // sent to.
    EXPECT_EQ(from.port, a.Address(kNetLoopback).port);
    EXPECT_EQ(packet.sourcePort, from.port);
}

TEST(NetSocket, QueriesOfTheMasterServerAndRuntsNeverReachTheSession) {
    NetTest::Machine b(Plat::Udp::System());
    // Three bytes would be long enough for a session datagram; the leading backslash alone rules
    // it out.
    NetSendRaw(b.machine, {'\\', 0x15, 0x00});
    NetSendRaw(b.machine, {0xFE, 0xFD, 0x00, 0x01});
    // One byte can't hold a two-byte sender id.
    NetSendRaw(b.machine, {0x07});
    NetSendRaw(b.machine, {0x00, 0x08, NetMsg::kLeave});
    NetPacket& packet = b.machine.received;
    std::vector<u16> taken;
    // One wait must get past the three datagrams before it; had one of them been let through, its
    // id would stand in the list in place of 8.
    if (NetWaitForDatagram(b.machine, packet, nullptr)) taken.push_back(packet.senderId);
    EXPECT_EQ(taken, std::vector<u16>{8});
    EXPECT_EQ(packet.length, 3u);
}

// A datagram longer than the receive buffer is none of ours: it is skipped,
// never parsed cut short.
TEST(NetSocket, ADatagramTooLongForTheBufferIsSkipped) {
    Plat::Udp::VirtualNetwork network(1);
    Plat::Udp::Transport& sender = network.AddMachine(Ipv4(10, 0, 0, 2));
    NetMachine receiver(network.AddMachine(Ipv4(10, 0, 0, 1)));
    ASSERT_GE(NetSocket::Get(receiver, NetSocket::kGame), 0);
    const Plat::Udp::Socket socket = sender.Open(0, false, nullptr);
    // One byte over the capacity is the smallest size that doesn't fit.
    std::vector<u8> big(NetPacket::kCapacity + 1, 0);
    // The id bytes read 4, the same as in the small datagram, so the length of 3 below is what
    // tells which of the two was taken.
    big[1] = 4;
    const std::vector<u8> small = {0x00, 0x04, NetMsg::kLeave};
    sender.SendTo(socket, big.data(), big.size(), {Ipv4(10, 0, 0, 1), NetAddress::kGamePort});
    sender.SendTo(socket, small.data(), small.size(), {Ipv4(10, 0, 0, 1), NetAddress::kGamePort});
    NetPacket& packet = receiver.received;
    ASSERT_TRUE(NetSocket::Receive(receiver, packet, NetSocket::kGame, nullptr));
    EXPECT_EQ(packet.length, 3u);
    EXPECT_FALSE(NetSocket::Receive(receiver, packet, NetSocket::kGame, nullptr));
}

TEST(NetSocket, TargetFollowsTheAddressTranslatorRule) {
    Plat::Udp::VirtualNetwork network(1);
    NetMachine machine(network.AddMachine(Ipv4(192, 168, 0, 2)));
    const u32 shared = Ipv4(81, 2, 3, 4), inside = Ipv4(192, 168, 0, 9);
    NetAddress peer;
    peer.Set(shared, 5000, 0, &inside);

    // publicIp hasn't been set to the peer's address yet, so the datagram goes to the peer's
    // public address and its translated port.
    Plat::Udp::Endpoint t = NetSocket::Target(machine, &peer);
    EXPECT_EQ(t.ip, shared);
    EXPECT_EQ(t.port, 5000);
    machine.publicIp = shared;  // both behind the same translator
    // With equal public addresses the inside address is used, and with it the fixed game port:
    // 5000 is the translator's port and means nothing on the inside.
    t = NetSocket::Target(machine, &peer);
    EXPECT_EQ(t.ip, inside);
    EXPECT_EQ(t.port, NetAddress::kGamePort);
    peer.privateIp = 0;  // it never told its inside address
    // A private address of 0 means unknown, and the public one is used even behind the same
    // translator.
    EXPECT_EQ(NetSocket::Target(machine, &peer).ip, shared);
    machine.publicIp = Ipv4(81, 2, 3, 5);
    EXPECT_EQ(NetSocket::Target(machine, &peer).ip, shared);

    // No address at all means everyone on the local network: broadcast, on the game port.
    t = NetSocket::Target(machine, nullptr);
    EXPECT_EQ(t.ip, Plat::Udp::kBroadcastIp);
    EXPECT_EQ(t.port, NetAddress::kGamePort);
}

TEST(NetSocket, OwnAddressTable) {
    struct Case {
        std::vector<u32> interfaces;
        u32 own;
    };
    // The expected rule: the first public address wins wherever it stands, otherwise the first
    // private one, and loopback is never chosen. So 10.x before a public address loses to it,
    // while of two private ones the earlier is taken. With nothing left the answer is 0.
    const Case cases[] = {
        {{Ipv4(127, 0, 0, 1), Ipv4(192, 168, 1, 5), Ipv4(10, 0, 0, 2)}, Ipv4(192, 168, 1, 5)},
        {{Ipv4(127, 0, 0, 1), Ipv4(10, 0, 0, 2), Ipv4(81, 7, 7, 7)}, Ipv4(81, 7, 7, 7)},
        {{Ipv4(10, 1, 1, 1), Ipv4(192, 168, 1, 5)}, Ipv4(10, 1, 1, 1)},
        {{Ipv4(192, 169, 0, 1), Ipv4(172, 16, 0, 1)}, Ipv4(192, 169, 0, 1)},
        {{Ipv4(127, 0, 0, 1)}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        Plat::Udp::VirtualNetwork network(1);
        std::vector<Plat::Udp::Interface> list;
        for (u32 ip : c.interfaces) list.push_back({Plat::Udp::kInterfaceUp, ip, 0, Ipv4(255, 0, 0, 0)});
        // A machine with no interfaces lists the one the network gives it;
        // its list is emptied below by a failed query.
        NetMachine machine(network.AddMachine(Ipv4(9, 9, 9, 9), list));
        // Socket -1 makes the query fail, which is how the empty case gets its empty list.
        const bool listed = NetInterfaces::Query(machine, c.interfaces.empty() ? -1 : NetSocket::Get(machine, 0));
        EXPECT_EQ(listed, !c.interfaces.empty());
        EXPECT_EQ(NetInterfaces::OwnAddress(machine), c.own);
        // Loopback counts as an own address here although OwnAddress never picks it.
        for (u32 ip : c.interfaces) EXPECT_TRUE(NetInterfaces::IsOwnAddress(machine, ip));
        EXPECT_FALSE(NetInterfaces::IsOwnAddress(machine, Ipv4(1, 2, 3, 4)));
    }
}

TEST(NetSocket, SystemInterfaceListHasTheLoopback) {
    NetMachine machine(Plat::Udp::System(), 0, 0);
    // The real list differs from computer to computer, so only its bound and the loopback entry
    // are checked.
    ASSERT_TRUE(NetInterfaces::Query(machine, NetSocket::Get(machine, NetSocket::kGame)));
    EXPECT_LE(machine.interfaces.count, NetInterfaceList::kMax);
    EXPECT_TRUE(NetInterfaces::IsOwnAddress(machine, kNetLoopback));
}

TEST(NetSocket, ASocketThatCannotBeMadeIsTriedAgain) {
    NetMachine first(Plat::Udp::System(), 0, 0);
    const u16 port = first.transport->LocalPort(NetSocket::Get(first, NetSocket::kGame));
    // Port 0 would let the second machine take any free port, and its Get would succeed where it
    // has to fail.
    ASSERT_NE(port, 0);
    NetMachine second(Plat::Udp::System(), port, 0);
    EXPECT_EQ(NetSocket::Get(second, NetSocket::kGame), -1);
    NetPacket packet;
    // Without a socket, receiving and sending report failure and do nothing more.
    EXPECT_FALSE(NetSocket::Receive(second, packet, NetSocket::kGame, nullptr));
    u8 datagram[3] = {1, 0, NetMsg::kLeave};
    NetAddress somewhere;
    somewhere.Set(kNetLoopback, port, 0);
    EXPECT_FALSE(NetSocket::Send(second, datagram, 3, &somewhere, NetSocket::kGame));
    // Closing frees the port, and -1 marks the slot as having no socket, so the closed handle
    // isn't kept as an open one.
    first.transport->Close(first.sockets[0]);
    first.sockets[0] = -1;
    // The earlier failure wasn't remembered: the same call now tries again and gets the freed
    // port.
    EXPECT_GE(NetSocket::Get(second, NetSocket::kGame), 0);
    EXPECT_GE(NetSocket::Get(second, NetSocket::kBroadcast), 0);
}

}  // namespace
