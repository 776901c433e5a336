// Fuzz target of the master-server packets as the game takes them: any
// bytes arrive as one datagram at the game socket of this machine, which
// hosts an Internet session of two riders and reports it (the program's
// machine on a virtual network, so no socket of the system is bound); its
// receive path (NetSocket::Receive) hands a packet that begins like a
// query to the game's own query-and-report engine (Online::HandlePacket,
// the engine Online::Update started against a master on that network, its
// instance key set to 01 02 03 04), which answers from the game's
// callbacks. The datagram comes first from a stranger, then from the
// master. Then every answer to the stranger is no larger than its packet,
// every reply to the master stays within the 2048-byte packet, an
// acknowledgement is 9 bytes, an echo at most 37, and an error reaches the
// chat box as one line of at most 95 characters with no control character.
//
// Input: the packet. Build as a libFuzzer target with
// -DVELKOR_FUZZ_QUERY_REPORT; the tests below replay the corpus
// tests/fuzz/corpus/query_report/ (good_ inputs get an answer or reach the
// game, bad_ ones do not).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/tweak/tweak_kinds.h"
#include "net/chat_log.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_address.h"
#include "net/net_machine.h"
#include "net/net_packet.h"
#include "net/net_socket.h"
#include "net/online.h"
#include "net/query_report.h"
#include "platform/net/udp_socket.h"
#include "platform/net/virtual_network.h"
#include "tests/support/fuzz_corpus.h"

namespace QueryReportFuzz {

// The network: this machine at 10.9.0.1, the master at 10.9.0.2 (port
// 27900) and a stranger at 10.9.0.3.
constexpr u16 kMasterPort = 27900;
const u32 kMasterIp = Plat::Udp::Ipv4(10, 9, 0, 2);
const u32 kStrangerIp = Plat::Udp::Ipv4(10, 9, 0, 3);

u32 Clock() { return 1000; }

struct Network {
    Plat::Udp::VirtualNetwork network{5};
    Plat::Udp::Transport* master = nullptr;
    Plat::Udp::Transport* stranger = nullptr;
    Plat::Udp::Socket masterSocket = Plat::Udp::kNoSocket;
    Plat::Udp::Socket strangerSocket = Plat::Udp::kNoSocket;
};

// What waits at a socket, each datagram whole.
std::vector<std::vector<u8>> Received(Plat::Udp::Transport& transport, Plat::Udp::Socket socket) {
    std::vector<std::vector<u8>> out;
    u8 buffer[4096];
    Plat::Udp::Endpoint from;
    for (long n; (n = transport.ReceiveFrom(socket, buffer, sizeof buffer, &from)) >= 0;)
        out.emplace_back(buffer, buffer + n);
    return out;
}

// This machine hosting an Internet session of two riders, once a process,
// reporting to the master: the game's callbacks answer from it.
Network* HostTwoRiders() {
    static Network* net = nullptr;
    if (net) return net;
    // Kept to the end of the process: the program's machine closes its
    // sockets through it when it goes.
    Network* n = new Network();
    NetMachine& m = Net::Program();
    m.transport = &n->network.AddMachine(Plat::Udp::Ipv4(10, 9, 0, 1));
    n->master = &n->network.AddMachine(kMasterIp);
    n->stranger = &n->network.AddMachine(kStrangerIp);
    n->masterSocket = n->master->Open(kMasterPort, false, nullptr);
    n->strangerSocket = n->stranger->Open(5000, false, nullptr);
    NetDirectSession& d = Net::Direct();
    NetSession& s = d.session;
    m.current = &d;
    s.active = 1;
    s.isHost = 1;
    s.local = s.host = s.AddPlayer();
    s.SetPlayerId(*s.local, 4);
    s.local->state = 1;
    s.local->riderCount = 2;
    std::snprintf(s.local->riders[0].name, sizeof s.local->riders[0].name, "Ana");
    std::snprintf(s.local->riders[1].name, sizeof s.local->riders[1].name, "Bo \xc3\xa9");
    s.local->riders[1].points = 37;
    d.advertiseOnline = 1;
    Online::clock = Clock;
    Online::masterHost.Set("10.9.0.2:27900");
    net = n;
    return net;
}

// The reports started afresh (the engine keeps what it was told: a packet
// meets the engine as the game starts it); false when they did not start.
bool StartReports(Network& n) {
    Online::Shutdown();
    Online::Update();
    if (!Online::Engine().Running()) return false;
    const u8 key[4] = {1, 2, 3, 4};
    std::memcpy(Online::Engine().instanceKey, key, 4);
    // Its first heartbeat (and the last one's leaving) reach the master
    // before the packet.
    n.network.Tick();
    Received(*n.master, n.masterSocket);
    return true;
}

// The datagram from one machine to the game socket, taken by the receive
// path; the answers that machine gets.
std::vector<std::vector<u8>> Deliver(Network& n, Plat::Udp::Transport& from, Plat::Udp::Socket socket, const u8* data,
                                     size_t size) {
    from.SendTo(socket, data, size, {Plat::Udp::Ipv4(10, 9, 0, 1), NetAddress::kGamePort});
    n.network.Tick();
    NetPacket packet;
    while (NetSocket::Receive(Net::Program(), packet, NetSocket::kGame, nullptr)) {
    }
    n.network.Tick();
    return Received(from, socket);
}

// The chat box's line of an error the game took, "" when it holds.
std::string ErrorLine() {
    if (ChatLog::Count() == 0) return "";
    const ChatLog::Entry* e = ChatLog::At(ChatLog::Count() - 1);
    if (!e) return "";
    if (std::strlen(e->text) > 95) return "an error line longer than 95 characters";
    for (const char* c = e->text; *c; ++c)
        if (u8(*c) < 0x20 || u8(*c) == 0x7F) return "a control character in an error line";
    return "";
}

// "" when the checks held; *taken says whether anything was answered or
// reached the game.
std::string Run(const u8* data, size_t size, bool* taken = nullptr) {
    Network* n = HostTwoRiders();
    // The packet from a stranger, who may send in another's name (no answer
    // may be larger than its packet), then from the master, who gets every
    // answer.
    if (!StartReports(*n)) return "the reports did not start";
    ChatLog::Reset();
    for (const std::vector<u8>& reply : Deliver(*n, *n->stranger, n->strangerSocket, data, size))
        if (reply.size() > size) return "an answer to a stranger larger than its packet";
    if (!StartReports(*n)) return "the reports did not start again";
    ChatLog::Reset();
    const std::vector<std::vector<u8>> replies = Deliver(*n, *n->master, n->masterSocket, data, size);
    if (taken) *taken = !replies.empty() || ChatLog::Count() > 0;
    const std::string error = ErrorLine();
    if (!error.empty()) return error;
    for (const std::vector<u8>& reply : replies) {
        if (reply.size() > QrBuffer::kCapacity) return "a reply longer than the packet buffer";
        if (reply.empty()) return "an empty reply";
        if (reply[0] == QrPacket::kClientAck && reply.size() != 9) return "an acknowledgement that is not 9 bytes";
        if (reply[0] == QrPacket::kEchoReply && reply.size() > 37) return "an echo longer than 32 bytes";
    }
    return "";
}

std::vector<u8> Packet(u8 type, std::vector<u8> payload, const u8* key = nullptr) {
    static const u8 kOurs[4] = {1, 2, 3, 4};
    const u8* k = key ? key : kOurs;
    std::vector<u8> out = {0xFE, 0xFD, type, k[0], k[1], k[2], k[3]};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<u8> Bytes(const std::string& s) { return std::vector<u8>(s.begin(), s.end()); }

std::map<std::string, std::vector<u8>> Seeds() {
    static const u8 kOther[4] = {9, 9, 9, 9};
    std::vector<u8> challenge(64, 'c'), tooLong(65, 'c');
    challenge.push_back(0);
    tooLong.push_back(0);
    std::vector<u8> longError = {4};
    for (int i = 0; i < 200; ++i) longError.push_back('e');
    return {
        {"good_query_every_key", Packet(0, {255, 255, 255})},
        {"good_query_lists", Packet(0, {3, 1, 99, 5, 1, 21, 1, 28})},
        {"good_text_query", Bytes("\\status\\")},
        {"good_challenge_64", Packet(1, challenge)},
        {"good_echo", Packet(2, std::vector<u8>(50, 7))},
        {"good_client_message", Packet(6, {0, 0, 0, 1, 'h', 'i'})},
        {"good_nat_cookie", Packet(6, {0, 0, 0, 2, 0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2, 1, 2, 3, 4})},
        {"good_error_long_text", Packet(4, longError)},
        {"bad_short_header", {0xFE, 0xFD, 0, 1, 2, 3}},
        {"bad_query_cut", Packet(0, {3, 1, 2})},
        {"bad_challenge_65", Packet(1, tooLong)},
        {"bad_challenge_unterminated", Packet(1, {'a', 'b'})},
        {"bad_unknown_type", Packet(9, {255, 255, 0})},
        {"bad_error_other_key", Packet(4, {1, 'x'}, kOther)},
        {"bad_message_other_key", Packet(6, {0, 0, 0, 1}, kOther)},
    };
}

}  // namespace QueryReportFuzz

#ifdef VELKOR_FUZZ_QUERY_REPORT
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(QueryReportFuzz::Run(data, size));
    return 0;
}
#endif

namespace {

TEST(QueryReportFuzz, ReplaysTheCorpus) {
    const TestSupport::Replayed r = TestSupport::ReplayCorpus("query_report", [](const std::vector<u8>& bytes) {
        bool taken = false;
        EXPECT_EQ(QueryReportFuzz::Run(bytes.data(), bytes.size(), &taken), "");
        return taken;
    });
    EXPECT_GE(r.files, 15);
}

TEST(QueryReportFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("query_report", QueryReportFuzz::Seeds());
}

}  // namespace
