// Fuzz target of the datagram parser: any bytes arrive as a datagram from a
// machine that a host knows as one of its clients and a client knows as its
// host, and both take it through the socket layer, the length stack, the
// dispatch and every message's reader, then run a few session frames on what
// they took. Each side counts the datagrams it refused (and, the sender
// being one of its machines, answers none with a Leave); the test below
// replays the corpus in corpus/net_datagram and checks which seeds each
// side takes. Built with -DVELKOR_FUZZ_NET_DATAGRAM and -fsanitize=fuzzer it
// is a libFuzzer target.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/shell/game_flags.h"
#include "net/net_datagram.h"
#include "net/net_messages.h"
#include "net/net_slot_payload.h"
#include "platform/net/virtual_network.h"
#include "tests/net/net_test_machines.h"
#include "tests/support/fuzz_corpus.h"

namespace net_datagram_fuzz {

using Plat::Udp::Ipv4;

const u32 kHostIp = Ipv4(10, 0, 0, 1);
const u32 kClientIp = Ipv4(10, 0, 0, 2);
const u32 kPeerIp = Ipv4(10, 0, 0, 3);
constexpr u16 kPeerId = 8;

struct Answers {
    int fromHost = 0;    // the host refused the datagram
    int fromClient = 0;  // the client refused it
    int leaves = 0;      // Leaves sent to the peer: a member is never told so
};

Answers FuzzOne(const u8* data, size_t size) {
    Plat::Udp::VirtualNetwork network(1);
    NetTest::Machine host(network.AddMachine(kHostIp), 41455, 41456);
    NetTest::Machine client(network.AddMachine(kClientIp), 41455, 41456);
    Plat::Udp::Transport& peer = network.AddMachine(kPeerIp);
    const Plat::Udp::Socket peerSocket = peer.Open(41455, false, nullptr);

    // The host knows the peer as its client 8; the client knows the peer as
    // its host and has met the host as machine 4.
    NetTest::StartHost(host, kHostIp, 2);
    NetPlayer& known = *host.session.AddPlayer();
    host.session.SetPlayerId(known, kPeerId);
    known.state = 2;
    known.address.Set(kPeerIp, 41455, 0, &kPeerIp);
    NetTest::NameRiders(known, 2);
    NetTest::Join(host, kHostIp, client, kClientIp, 12, 1);
    NetSession& cs = client.session;
    NetPlayer& peerAsHost = *cs.host;
    cs.SetPlayerId(peerAsHost, kPeerId);
    peerAsHost.address.Set(kPeerIp, 41455, 0, &kPeerIp);
    NetPlayer& other = *cs.AddPlayer();
    cs.SetPlayerId(other, 4);
    NetTest::NameRiders(other, 2);
    cs.riderRecordCount = 3;

    peer.SendTo(peerSocket, data, size, {kHostIp, 41455});
    peer.SendTo(peerSocket, data, size, {kClientIp, 41455});
    for (int frame = 0; frame < 3; ++frame) {
        NetTest::HostFrame(host);
        NetTest::ClientFrame(client);
        network.Tick();
    }

    Answers answers;
    u8 buffer[2048];
    Plat::Udp::Endpoint from;
    for (;;) {
        const long n = peer.ReceiveFrom(peerSocket, buffer, sizeof buffer, &from);
        if (n < 0) break;
        if (n == 3 && buffer[2] == NetMsg::kLeave) ++answers.leaves;
    }
    answers.fromHost = int(host.session.refusedDatagrams);
    answers.fromClient = int(client.session.refusedDatagrams);
    return answers;
}

// The seeds, written as they go on the wire (the sender's id first).
std::vector<u8> Wire(NetOutgoing& out) {
    const u32 n = out.Finish();
    std::vector<u8> bytes(out.bytes, out.bytes + n);
    bytes[0] = 0;
    bytes[1] = kPeerId;
    return bytes;
}

template <typename... Messages>
std::vector<u8> WireOf(const Messages&... messages) {
    NetOutgoing out;
    auto add = [&out](const std::vector<u8>& m) { out.Append(m.data(), u32(m.size())); };
    (add(messages), ...);
    return Wire(out);
}

template <typename Message>
std::vector<u8> Written(const Message& m) {
    u8 buffer[1400];
    NetWriter w(buffer, sizeof buffer);
    NetMessage::Write(w, m);
    return std::vector<u8>(buffer, buffer + w.used);
}

std::vector<u8> SlotWritten(u8 k, u32 sequence, const NetSlotPayload& payload) {
    u8 buffer[768];
    NetWriter w(buffer, sizeof buffer);
    w.U8(k);
    w.U32(sequence);
    payload.Write(w);
    return std::vector<u8>(buffer, buffer + w.used);
}

std::vector<std::pair<std::string, std::vector<u8>>> Seeds() {
    std::vector<std::pair<std::string, std::vector<u8>>> seeds;
    auto one = [](u8 type) { return std::vector<u8>{type}; };

    NetAck ack;
    ack.applied[2] = 1;
    ack.unknownCount = 1;
    ack.unknownIds[0] = 12;
    NetRiderSetup setup;
    setup.sequence = 1;
    setup.riderCount = 2;
    NetJoin join;
    join.ridersWanted = 1;
    NetPlayerInfo info;
    info.id = kPeerId;
    info.riderCount = 2;
    std::strcpy(info.riders[0].name, "Peer");
    NetProgress progress;
    progress.state = 0x15;
    progress.count = 2;
    progress.values[1] = 0x12345;
    NetGameState state;
    state.count = 2;
    state.records[1].head = 1;
    NetChat chat;
    chat.count = 1;
    chat.lines[0].number = 1;
    std::strcpy(chat.lines[0].text, "hello");
    seeds.push_back({"host_good_ack", WireOf(Written(ack))});
    seeds.push_back({"host_good_setup_and_progress", WireOf(Written(setup), Written(progress))});
    seeds.push_back({"host_good_join", WireOf(Written(join))});
    {
        u8 buffer[512];
        NetWriter w(buffer, sizeof buffer);
        NetMessage::Write(w, NetMsg::kPlayerInfo, info);
        seeds.push_back({"host_good_player_info", WireOf(std::vector<u8>(buffer, buffer + w.used))});
    }
    seeds.push_back({"host_good_state_chat_leave", WireOf(Written(state), Written(chat), one(NetMsg::kLeave))});

    for (u8 k = 0; k < 11; ++k) {
        NetSlotPayload p;
        p.slot = k;
        p.raceSettings[3] = 7;
        p.count = k == 2 ? 3 : (k >= 4 && k <= 7) ? 2 : (k == 8 || k == 9) ? 3 : (k == 3 || k == 10) ? 2 : 0;
        p.players[0] = {4, 2};
        p.players[1] = {kPeerId, 1};
        p.players[2] = {12, 2};
        p.numbers[0] = {4, 10};
        p.numbers[1] = {kPeerId | 1, 20};
        p.entrants[1].entrantByte = 0x83;
        p.perRecord[1] = 5;
        seeds.push_back({"client_good_slot_" + std::to_string(k), WireOf(SlotWritten(k, 1, p))});
    }
    NetHostStatus status;
    status.sequenceSum = 40;
    status.hasTail = true;
    status.tailKind = 3;
    status.tailValue = 120;
    NetHostInfo hostInfo;
    hostInfo.raceNumber = 1;
    hostInfo.host = info;
    NetJoinAccepted accepted;
    accepted.id = 12;
    {
        u8 buffer[512];
        NetWriter w(buffer, sizeof buffer);
        NetPlayerInfo newcomer = info;
        newcomer.id = 16;
        NetMessage::Write(w, NetMsg::kPeerInfo, newcomer);
        seeds.push_back({"client_good_peer_info_and_status",
                         WireOf(std::vector<u8>(buffer, buffer + w.used), Written(status))});
    }
    seeds.push_back({"client_good_host_info_accepted", WireOf(Written(hostInfo), Written(accepted))});
    seeds.push_back({"client_good_session_closed", WireOf(one(NetMsg::kSessionClosed))});
    {
        // A chat of no lines, a chat of one long line (cut on receipt), a
        // Leave with bytes to spare: lengths 5, 300 and 7.
        std::vector<u8> longLine = {NetMsg::kChat, 0, 0, 0, 0, 1, 0, 0, 0};
        longLine.resize(299, 'a');
        longLine.push_back(0);
        seeds.push_back({"host_good_lengths_5_300_7",
                         WireOf(std::vector<u8>{NetMsg::kChat, 0, 0, 0, 0}, longLine,
                                std::vector<u8>{NetMsg::kLeave, 0, 0, 0, 0, 0, 0})});
    }

    std::vector<u8> pastEnd = WireOf(one(NetMsg::kLeave), Written(ack));
    pastEnd[pastEnd.size() - 1] = 200;
    seeds.push_back({"bad_length_past_the_end", pastEnd});
    std::vector<u8> headerLong = WireOf(Written(ack));
    headerLong.pop_back();
    seeds.push_back({"bad_datagram_shorter_than_sent", headerLong});
    NetPlayerInfo five = info;
    {
        u8 buffer[1024];
        NetWriter w(buffer, sizeof buffer);
        NetMessage::Write(w, NetMsg::kPlayerInfo, five);
        buffer[3] = 5;  // five riders
        std::vector<u8> m(buffer, buffer + w.used);
        m.resize(16 + 5 * 110, 0);
        seeds.push_back({"bad_five_riders", WireOf(m)});
        std::vector<u8> cut(buffer, buffer + w.used - 3);
        cut[3] = 2;
        seeds.push_back({"bad_player_record_cut", WireOf(cut)});
    }
    NetGameState many;
    many.count = 16;
    std::vector<u8> seventeen = Written(many);
    seventeen.insert(seventeen.end(), {3, 0x3F, 0});
    seventeen.resize(seventeen.size() + 56, 0);
    seeds.push_back({"bad_seventeen_records", WireOf(seventeen)});
    seeds.push_back({"bad_unknown_type", WireOf(one(0x1F))});
    seeds.push_back({"bad_end_of_data", WireOf(one(NetMsg::kEndOfData))});
    seeds.push_back({"bad_search", WireOf(one(NetMsg::kSearch))});
    seeds.push_back({"query_backslash", {'\\', 'b', 'a', 's', 'i', 'c', '\\'}});
    seeds.push_back({"query_fe_fd", {0xFE, 0xFD, 0x00, 0x01, 0x02, 0x03, 0x04}});
    seeds.push_back({"query_runt", {0x00}});
    return seeds;
}

TEST(NetDatagramFuzz, CorpusIsTakenOrRefusedAsItsNameSays) {
    const u32 saved = Game::flags;
    Game::flags = Game::kFlagFrontend;
    int files = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("net_datagram")) {
        const Answers a = FuzzOne(bytes.data(), bytes.size());
        ++files;
        // The peer is a machine of both sessions: refused or not, nobody
        // answers its address with a Leave (it could be forged).
        EXPECT_EQ(a.leaves, 0) << name;
        if (name.rfind("host_good", 0) == 0) {
            EXPECT_EQ(a.fromHost, 0) << name;
        } else if (name.rfind("client_good", 0) == 0) {
            EXPECT_EQ(a.fromClient, 0) << name;
        } else if (name.rfind("bad", 0) == 0) {
            EXPECT_EQ(a.fromHost, 1) << name;
            EXPECT_EQ(a.fromClient, 1) << name;
        } else {
            EXPECT_EQ(a.fromHost + a.fromClient, 0) << name;
        }
    }
    EXPECT_GE(files, 30);
    Game::flags = saved;
}

// The corpus is what the seeds above write; run this to write it again.
TEST(NetDatagramFuzz, DISABLED_WriteCorpus) {
    const std::filesystem::path folder = std::filesystem::path(VELKOR_SOURCE_DIR) / "tests/fuzz/corpus/net_datagram";
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : Seeds()) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

}  // namespace net_datagram_fuzz

#ifdef VELKOR_FUZZ_NET_DATAGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::flags = (size > 0 && (data[size - 1] & 1)) ? Game::kFlagRaceRunning : Game::kFlagFrontend;
    net_datagram_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
