// Fuzz target of the master-server packets: any bytes arrive as one packet
// of the game socket that the receive path hands to the query-and-report
// engine (a running engine whose instance key is 01 02 03 04, over a
// recording transport), which answers from the game's own callbacks
// (Online::Callbacks, net/online.cpp) while this machine hosts an Internet
// session of two riders (the program's machine on a virtual network, so no
// socket of the system is bound). Then every reply stays within the
// 2048-byte packet, an acknowledgement is 9 bytes, an echo at most 37, and
// an error reaches the chat box as one line of at most 95 characters with
// no control character.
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
#include "net/net_machine.h"
#include "net/online.h"
#include "net/query_report.h"
#include "platform/net/udp_socket.h"
#include "platform/net/virtual_network.h"
#include "tests/support/fuzz_corpus.h"

namespace QueryReportFuzz {

class Recorder final : public Plat::Udp::Transport {
public:
    Plat::Udp::Socket Open(u16, bool, const char**) override { return 3; }
    void Close(Plat::Udp::Socket) override {}
    u16 LocalPort(Plat::Udp::Socket) override { return 41455; }
    long SendTo(Plat::Udp::Socket, const void* data, size_t size, Plat::Udp::Endpoint) override {
        const u8* p = static_cast<const u8*>(data);
        sent.emplace_back(p, p + size);
        return long(size);
    }
    long ReceiveFrom(Plat::Udp::Socket, void*, size_t, Plat::Udp::Endpoint*) override {
        return Plat::Udp::kWouldBlock;
    }
    int Interfaces(Plat::Udp::Interface*, int) override { return 0; }
    std::vector<std::vector<u8>> sent;
};

// This machine hosting an Internet session of two riders, once a process:
// the game's callbacks answer from it. The reports themselves never start
// (the master's name cannot resolve): the engine below is the fuzz's own.
void HostTwoRiders() {
    static bool hosting = false;
    if (hosting) return;
    hosting = true;
    // Kept to the end of the process: the program's machine closes its
    // sockets through it when it goes.
    static Plat::Udp::VirtualNetwork* network = new Plat::Udp::VirtualNetwork(5);
    NetMachine& m = Net::Program();
    m.transport = &network->AddMachine(Plat::Udp::Ipv4(10, 9, 0, 1));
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
    Online::masterHost.Set("127.0.0.1:none");
    Online::Update();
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

u32 Clock() { return 1000; }

// "" when the checks held; *taken says whether anything was answered or
// reached the game.
std::string Run(const u8* data, size_t size, bool* taken = nullptr) {
    // The packet from a stranger, who may send in another's name (no answer
    // may be larger than its packet), then to a fresh engine from the
    // master, who gets every answer.
    HostTwoRiders();
    for (const bool fromMaster : {false, true}) {
        Recorder transport;
        QrCallbacks& game = Online::Callbacks();
        QueryReport engine;
        QueryReport::Settings s;
        s.transport = &transport;
        s.socket = 3;
        s.gameName = "velkor2";
        s.secretKey = "Kw7Pz3";
        s.callbacks = &game;
        s.masterHost = "127.0.0.1";
        s.clock = Clock;
        if (engine.Init(s) != QrResult::kOk) return "the engine did not start";
        const u8 key[4] = {1, 2, 3, 4};
        std::memcpy(engine.instanceKey, key, 4);
        if (!fromMaster) {
            engine.HandlePacket(data, u32(size), 0x0200007F, 5000);
            for (const std::vector<u8>& reply : transport.sent)
                if (reply.size() > size) return "an answer to a stranger larger than its packet";
            continue;
        }
        ChatLog::Reset();
        engine.HandlePacket(data, u32(size), engine.masterIp, engine.masterPort);
        if (taken) *taken = !transport.sent.empty() || ChatLog::Count() > 0;
        const std::string error = ErrorLine();
        if (!error.empty()) return error;
        for (const std::vector<u8>& reply : transport.sent) {
            if (reply.size() > QrBuffer::kCapacity) return "a reply longer than the packet buffer";
            if (reply.empty()) return "an empty reply";
            if (reply[0] == QrPacket::kClientAck && reply.size() != 9) return "an acknowledgement that is not 9 bytes";
            if (reply[0] == QrPacket::kEchoReply && reply.size() > 37) return "an echo longer than 32 bytes";
        }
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
