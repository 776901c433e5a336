// Fuzz target of the session's readers: any bytes arrive as a datagram at a
// hosting direct session (from a machine it does not know, then again from
// the machine a Join made known), at a joining client from its host, and at
// a searcher as a search reply; the same bytes as text go through the
// address entry's parse and the network switches' parsers. Nothing may read
// or write outside its buffers, and a session keeps at most one record per
// machine. The test below replays the corpus in corpus/net_session. Built with
// -DVELKOR_FUZZ_NET_SESSION and -fsanitize=fuzzer it is a libFuzzer target.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/shell/game_flags.h"
#include "net/ip_entry_screen.h"
#include "net/net_datagram.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "platform/net/net_switches.h"
#include "platform/net/virtual_network.h"
#include "tests/support/fuzz_corpus.h"

namespace net_session_fuzz {

using Plat::Udp::Ipv4;

const u32 kHostIp = Ipv4(10, 4, 0, 1);
const u32 kClientIp = Ipv4(10, 4, 0, 2);
const u32 kPeerIp = Ipv4(10, 4, 0, 3);

struct Outcome {
    i32 hostPlayers = 0;
    i32 found = 0;
    u8 options[NetSearchOptions::kBlockBytes] = {};  // the first find's options
};

// The largest value each byte a find's options fill may take.
struct OptionByte {
    u32 at;
    u8 most;
};
constexpr OptionByte kOptionRanges[] = {{0, 2},    {1, 4},   {4, 203}, {72, 1},  {73, 0},  {75, 100}, {76, 100},
                                        {77, 100}, {78, 60}, {81, 8},  {82, 5},  {83, 4},  {84, 3}};

Outcome FuzzOne(const u8* data, size_t size) {
    Plat::Udp::VirtualNetwork network(1);
    NetMachine hostMachine(network.AddMachine(kHostIp), 41455, 41456);
    NetMachine clientMachine(network.AddMachine(kClientIp), 41455, 41456);
    NetDirectSession host(hostMachine);
    NetDirectSession client(clientMachine);
    Plat::Udp::Transport& peer = network.AddMachine(kPeerIp);
    const Plat::Udp::Socket peerSocket = peer.Open(41455, false, nullptr);

    host.Host(nullptr);
    // The client joins the peer, which plays its host; it searches too.
    client.Join(kPeerIp, 41455);
    client.TickTasks();

    peer.SendTo(peerSocket, data, size, {kHostIp, 41455});
    peer.SendTo(peerSocket, data, size, {kClientIp, 41455});
    for (int frame = 0; frame < 3; ++frame) {
        host.TickTasks();
        client.TickTasks();
        network.Tick();
    }
    peer.SendTo(peerSocket, data, size, {kHostIp, 41455});
    for (int frame = 0; frame < 3; ++frame) {
        host.TickTasks();
        network.Tick();
    }

    // As a search reply, on a network of its own: the searcher's broadcast
    // socket takes it.
    Plat::Udp::VirtualNetwork lan(2);
    NetMachine searcherMachine(lan.AddMachine(Ipv4(10, 4, 0, 4)), 41455, 41456);
    NetDirectSession searcher(searcherMachine);
    Plat::Udp::Transport& replier = lan.AddMachine(kPeerIp);
    const Plat::Udp::Socket replierSocket = replier.Open(41455, false, nullptr);
    searcher.StartSearch(nullptr);
    searcher.TickTasks();
    replier.SendTo(replierSocket, data, size, {Ipv4(10, 4, 0, 4), 41456});
    lan.Tick();
    for (int frame = 0; frame < 62; ++frame) {
        searcher.TickTasks();
        lan.Tick();
    }

    // As text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string line = text.substr(0, text.find('\0'));
    u32 ip = 0;
    u16 port = 0;
    IpEntry::Accept(line.c_str(), &ip, &port);
    IpEntry::Edit edit;
    for (char c : line) IpEntry::Type(edit, u8(c), &ip, &port);
    std::string error;
    Plat::NetSwitches::Ports ports;
    Plat::NetSwitches::LanTargets targets;
    Plat::NetSwitches::Faults faults;
    Plat::NetSwitches::ParsePorts(line.c_str(), &ports, &error);
    Plat::NetSwitches::ParseLan(line.c_str(), &targets, &error);
    Plat::NetSwitches::ParseFaults(line.c_str(), &faults, &error);

    Outcome outcome;
    outcome.hostPlayers = host.session.playerCount;
    outcome.found = searcher.foundCount;
    // A foreign host's options reach the rules in their ranges.
    for (int i = 0; i < searcher.foundCount; ++i) {
        u8 block[NetSearchOptions::kBlockBytes] = {};
        NetSearchOptions::Unpack(searcher.found[i], block);
        for (const OptionByte& b : kOptionRanges) {
            TestSupport::FuzzCheck(block[b.at] <= b.most, "option byte " + std::to_string(b.at) + " out of its range");
        }
        if (i == 0) std::memcpy(outcome.options, block, sizeof block);
    }
    // One record per machine.
    for (int i = 0; i < host.session.playerCount; ++i)
        for (int j = i + 1; j < host.session.playerCount; ++j)
            TestSupport::FuzzCheck(!(host.session.players[i]->address.ip == host.session.players[j]->address.ip &&
                                     host.session.players[i]->address.port == host.session.players[j]->address.port),
                                   "two player records of one machine");
    return outcome;
}

template <typename Message>
std::vector<u8> Written(const Message& m) {
    u8 buffer[1400];
    NetWriter w(buffer, sizeof buffer);
    NetMessage::Write(w, m);
    return std::vector<u8>(buffer, buffer + w.used);
}

std::vector<u8> Wire(const std::vector<std::vector<u8>>& messages, u16 id = 0) {
    NetOutgoing out;
    for (const auto& m : messages) out.Append(m.data(), u32(m.size()));
    const u32 n = out.Finish();
    std::vector<u8> bytes(out.bytes, out.bytes + n);
    bytes[0] = u8(id >> 8);
    bytes[1] = u8(id);
    return bytes;
}

std::vector<std::pair<std::string, std::vector<u8>>> Seeds() {
    std::vector<std::pair<std::string, std::vector<u8>>> seeds;
    NetJoin join;
    join.ridersWanted = 1;
    seeds.push_back({"join_one_rider", Wire({Written(join)})});
    join.ridersWanted = 9;
    seeds.push_back({"join_nine_riders", Wire({Written(join)})});
    join.ridersWanted = 1;
    join.word = 7;
    seeds.push_back({"join_with_word", Wire({Written(join)})});
    NetJoinAccepted accepted;
    accepted.id = 8;
    accepted.colours[0] = 3;
    NetHostInfo info;
    info.host.id = 4;
    info.host.riderCount = 1;
    std::strcpy(info.host.riders[0].name, "Peer");
    seeds.push_back({"accepted_and_host_info", Wire({Written(accepted), Written(info)}, 4)});
    seeds.push_back({"session_full", Wire({{NetMsg::kSessionFull}}, 4)});
    seeds.push_back({"search", Wire({{NetMsg::kSearch}})});
    NetSearchReply reply;
    reply.riders = 2;
    reply.freeSlots = 14;
    std::strcpy(reply.name, "Fuzz host");
    seeds.push_back({"search_reply", Wire({Written(reply)}, 4)});
    NetSearchReply wild = reply;
    wild.optionMean = 255;
    wild.option = 255;
    wild.optionWord = 0xFFFF;
    for (u8& o : wild.options) o = 255;
    seeds.push_back({"search_reply_out_of_range", Wire({Written(wild)}, 4)});
    std::vector<u8> cut = Wire({Written(reply)}, 4);
    cut.resize(cut.size() - 20);
    seeds.push_back({"search_reply_cut", cut});
    const char* texts[] = {"127.0.0.1:5000", "1.2.3.4:", "41455,41456", "127.255.255.255:41455,41457",
                           "loss=0.2,dup=0.05,delay=0-6,seed=7", "999.1.1.1:99999999999"};
    int i = 0;
    for (const char* t : texts) seeds.push_back({"text_" + std::to_string(i++), std::vector<u8>(t, t + std::strlen(t))});
    return seeds;
}

TEST(NetSessionFuzz, CorpusIsReadWithinItsBounds) {
    const u32 saved = Game::flags;
    Game::flags = Game::kFlagFrontend;
    int files = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("net_session")) {
        const Outcome o = FuzzOne(bytes.data(), bytes.size());
        ++files;
        if (name == "join_one_rider") {
            EXPECT_EQ(o.hostPlayers, 2) << name;
        } else if (name == "join_nine_riders" || name == "join_with_word") {
            EXPECT_EQ(o.hostPlayers, 1) << name;
        } else if (name == "search_reply") {
            EXPECT_EQ(o.found, 1) << name;
        } else if (name == "search_reply_out_of_range") {
            // Every option at the top of its range; the circuit the last one.
            EXPECT_EQ(o.found, 1) << name;
            const OptionByte expected[] = {{0, 2},  {1, 4},  {4, 16 * 12 + 255 % 12}, {75, 100}, {78, 60},
                                           {81, 8}, {82, 5}, {83, 4},           {84, 3}};
            for (const OptionByte& b : expected) EXPECT_EQ(o.options[b.at], b.most) << name << " byte " << b.at;
        } else if (name == "search_reply_cut") {
            EXPECT_EQ(o.found, 0) << name;
        }
    }
    EXPECT_GE(files, 10);
    Game::flags = saved;
}

// The corpus is what the seeds above write; run this to write it again.
TEST(NetSessionFuzz, DISABLED_WriteCorpus) {
    const std::filesystem::path folder = std::filesystem::path(VELKOR_SOURCE_DIR) / "tests/fuzz/corpus/net_session";
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : Seeds()) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

}  // namespace net_session_fuzz

#ifdef VELKOR_FUZZ_NET_SESSION
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::flags = Game::kFlagFrontend;
    net_session_fuzz::FuzzOne(data, size);
    return 0;
}
#endif
