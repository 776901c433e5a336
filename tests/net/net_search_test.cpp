// The LAN search over the virtual network: four searches 15 frames apart,
// the list of the replies (one entry an address, 25 at most, malformed ones
// ignored), and a host's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/shell/game_flags.h"
#include "net/net_datagram.h"
#include "net/net_direct_session.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "platform/net/virtual_network.h"

namespace {

using Plat::Udp::Ipv4;

const u32 kSearcherIp = Ipv4(10, 2, 0, 1);

struct Searcher {
    explicit Searcher(Plat::Udp::VirtualNetwork& network)
        : machine(network.AddMachine(kSearcherIp), 41455, 41456), session(machine) {}
    NetMachine machine;
    NetDirectSession session;
};

// A machine that answers (or not) on the game port.
struct Responder {
    Responder(Plat::Udp::VirtualNetwork& network, u32 address)
        : ip(address), transport(network.AddMachine(address)), socket(transport.Open(41455, false, nullptr)) {}
    // The frames (counted by the caller) at which searches arrived, answered
    // with `replies` replies each, whose second byte is `zero`.
    void Serve(int frame, int replies, u8 zero = 0) {
        u8 buffer[2048];
        Plat::Udp::Endpoint from;
        for (;;) {
            const long n = transport.ReceiveFrom(socket, buffer, sizeof buffer, &from);
            if (n < 0) break;
            // A search is as long as the reply it asks for: its byte, then zeros.
            if (u32(n) != NetSearchTask::kDatagramLength || buffer[2] != NetMsg::kSearch) continue;
            if (std::any_of(buffer + 3, buffer + n, [](u8 b) { return b != 0; })) continue;
            searches.push_back(frame);
            for (int r = 0; r < replies; ++r) {
                NetSearchReply reply;
                reply.zero = zero;
                reply.host.Set(ip, 41455, 0, &ip);
                reply.riders = 3;
                reply.freeSlots = 13;
                std::snprintf(reply.name, sizeof reply.name, "Host %d", int(Plat::Udp::Ipv4Byte(ip, 3)));
                u8 m[128];
                NetWriter w(m, sizeof m);
                NetMessage::Write(w, reply);
                u8 datagram[160];
                const u32 length = NetDatagram::Single(datagram, sizeof datagram, m, w.used);
                datagram[0] = 0;
                datagram[1] = 4;
                transport.SendTo(socket, datagram, length, from);
            }
        }
    }
    u32 ip;
    Plat::Udp::Transport& transport;
    Plat::Udp::Socket socket;
    std::vector<int> searches;
};

// Runs a whole search (60 frames and a few more) with the responders.
void Search(Plat::Udp::VirtualNetwork& network, Searcher& searcher,
            std::vector<std::unique_ptr<Responder>>& responders, int replies, u8 zero = 0) {
    searcher.session.SetTargetAddress(0);
    searcher.session.StartSearch(nullptr);
    for (int frame = 0; frame < 64; ++frame) {
        searcher.session.TickTasks();
        network.Tick();
        for (auto& r : responders) r->Serve(frame, replies, zero);
    }
}

TEST(NetSearch, FourSearchesGoOutFifteenFramesApartFromTheFirstFrame) {
    Plat::Udp::VirtualNetwork network(1);
    Searcher searcher(network);
    std::vector<std::unique_ptr<Responder>> responders;
    responders.push_back(std::make_unique<Responder>(network, Ipv4(10, 2, 0, 2)));
    Search(network, searcher, responders, 1);
    EXPECT_EQ(responders[0]->searches, (std::vector<int>{0, 15, 30, 45}));
    ASSERT_EQ(searcher.session.foundCount, 1);
    const NetFoundSession& f = searcher.session.found[0];
    EXPECT_EQ(f.ip, Ipv4(10, 2, 0, 2));
    EXPECT_EQ(f.port, 41455);
    EXPECT_EQ(f.riders, 3u);
    EXPECT_EQ(f.freeSlots, 13u);
    EXPECT_STREQ(f.name, "Host 2");
    // The search's wait is over.
    EXPECT_EQ(searcher.session.CurrentEvent(), nullptr);
}

TEST(NetSearch, TheListHoldsOneEntryAnAddressAndTwentyFiveAtMost) {
    struct Case {
        int hosts;
        int replies;
        u8 zero;
        int expected;
    };
    const Case cases[] = {
        {1, 2, 0, 1},    // two replies from one address a search
        {26, 1, 0, 25},  // the 26th is not listed
        {3, 1, 1, 0},    // a reply whose second byte is not 0
        {0, 0, 0, 0},    // nobody answers
    };
    for (const Case& c : cases) {
        Plat::Udp::VirtualNetwork network(2);
        Searcher searcher(network);
        // A list from before: emptied by a search that finds nothing.
        searcher.session.foundCount = 2;
        std::vector<std::unique_ptr<Responder>> responders;
        for (int i = 0; i < c.hosts; ++i)
            responders.push_back(std::make_unique<Responder>(network, Ipv4(10, 2, 1, u8(10 + i))));
        Search(network, searcher, responders, c.replies, c.zero);
        EXPECT_EQ(searcher.session.foundCount, c.expected) << c.hosts << " hosts, " << c.replies << " replies";
    }
}

TEST(NetSearch, AHostAnswersWithItsRidersFreeSlotsNameAndRaceOptions) {
    const u32 saved = Game::flags;
    Game::flags = Game::kFlagFrontend;
    Plat::Udp::VirtualNetwork network(3);
    Searcher searcher(network);
    NetMachine hostMachine(network.AddMachine(Ipv4(10, 2, 0, 7)), 41455, 41456);
    NetDirectSession host(hostMachine);
    host.Host(nullptr);
    // The rules the host's lobby published: the third race of a list is
    // the current one.
    u8* rules = host.session.raceSettings;
    rules[0] = 2;             // every circuit, shuffled
    rules[1] = 3;             // the circuit's own weather
    rules[4 + 2] = 12 * 7 + 5;  // the current race's packed byte
    rules[72] = 4;
    rules[73] = 2;
    rules[75] = 50, rules[76] = 60, rules[77] = 71;  // mean 60 (181 / 3)
    rules[78] = 9;            // nine minutes
    rules[81] = 4;            // the grid option
    rules[82] = 1;            // a time limit
    rules[83] = 2;            // the difficulty
    rules[84] = 1;            // the kind of play
    searcher.session.SetTargetAddress(0);
    searcher.session.StartSearch(nullptr);
    for (int frame = 0; frame < 64; ++frame) {
        searcher.session.TickTasks();
        host.TickTasks();
        network.Tick();
    }
    ASSERT_EQ(searcher.session.foundCount, 1);
    EXPECT_EQ(searcher.session.found[0].riders, 1u);
    EXPECT_EQ(searcher.session.found[0].freeSlots, 15u);
    EXPECT_STREQ(searcher.session.found[0].name, "Player");
    const NetFoundSession& f = searcher.session.found[0];
    EXPECT_EQ(f.optionMean, 60u);
    EXPECT_EQ(f.option, 1u);
    // The carried bytes come back at their places, the current race first.
    u8 back[NetSearchOptions::kBlockBytes] = {};
    NetSearchOptions::Unpack(f, back);
    struct Byte {
        u32 at;
        u8 value;
    };
    const Byte expected[] = {{0, 2},  {1, 3},  {4, 12 * 7 + 5}, {72, 1}, {73, 0}, {75, 60}, {76, 60},
                             {77, 60}, {78, 9}, {81, 4},        {82, 1}, {83, 2}, {84, 1}};
    for (const Byte& b : expected) EXPECT_EQ(back[b.at], b.value) << "byte " << b.at;
    // The host took no player for the searches.
    EXPECT_EQ(host.session.playerCount, 1);
    Game::flags = saved;
}

// A search may come in another's name: the host answers none shorter than
// its reply, and the reply is no longer than the search.
TEST(NetSearch, AHostAnswersNoSearchShorterThanItsReply) {
    const u32 saved = Game::flags;
    Game::flags = Game::kFlagFrontend;
    Plat::Udp::VirtualNetwork network(1);
    NetMachine hostMachine(network.AddMachine(Ipv4(10, 2, 0, 7)), 41455, 41456);
    NetDirectSession host(hostMachine);
    host.Host(nullptr);
    Plat::Udp::Transport& stranger = network.AddMachine(Ipv4(10, 2, 0, 9));
    const Plat::Udp::Socket socket = stranger.Open(5000, false, nullptr);
    for (const u32 length : {3u, 4u, NetSearchTask::kDatagramLength - 1, NetSearchTask::kDatagramLength,
                             NetSearchTask::kDatagramLength + 20}) {
        std::vector<u8> search(length, 0);
        search[2] = NetMsg::kSearch;
        stranger.SendTo(socket, search.data(), search.size(), {Ipv4(10, 2, 0, 7), 41455});
        for (int frame = 0; frame < 3; ++frame) {
            host.TickTasks();
            network.Tick();
        }
        u8 buffer[2048];
        Plat::Udp::Endpoint from;
        std::vector<long> answers;
        for (long n; (n = stranger.ReceiveFrom(socket, buffer, sizeof buffer, &from)) >= 0;) answers.push_back(n);
        if (length < NetSearchTask::kDatagramLength) {
            EXPECT_TRUE(answers.empty()) << length;
        } else {
            ASSERT_EQ(answers.size(), 1u) << length;
            EXPECT_EQ(u32(answers[0]), NetSearchTask::kDatagramLength);
        }
    }
    Game::flags = saved;
}

// A foreign host's option bytes come into the rules each within its range.
TEST(NetSearchOptions, UnpackClampsEachByteToItsChoices) {
    struct Case {
        const char* what;
        void (*set)(NetFoundSession&);
        u32 at;
        u8 expected;
    };
    const Case cases[] = {
        {"percentages above 100", [](NetFoundSession& f) { f.optionMean = 250; }, 75, 100},
        {"kind of play 9", [](NetFoundSession& f) { f.option = 9; }, 84, 3},
        {"kind of play 2 kept", [](NetFoundSession& f) { f.option = 2; }, 84, 2},
        {"count 0", [](NetFoundSession& f) { f.optionWord = 0; }, 78, 1},
        {"count 200", [](NetFoundSession& f) { f.optionWord = 200; }, 78, 60},
        {"finish 15", [](NetFoundSession& f) { f.optionWord = u16(10 | 0x0F00); }, 82, 5},
        {"circuit choice 15", [](NetFoundSession& f) { f.optionWord = u16(10 | 0xF000); }, 0, 2},
        {"circuit 21", [](NetFoundSession& f) { f.options[0] = 21 * 12 + 5; }, 4, 16 * 12 + 5},
        {"circuit 16 kept", [](NetFoundSession& f) { f.options[0] = 16 * 12 + 7; }, 4, 16 * 12 + 7},
        {"weather 7", [](NetFoundSession& f) { f.options[1] = 7; }, 1, 4},
        {"difficulty 99", [](NetFoundSession& f) { f.options[2] = 99; }, 83, 4},
        {"grid option 12", [](NetFoundSession& f) { f.options[3] = 12; }, 81, 8},
        {"grid option 5 kept", [](NetFoundSession& f) { f.options[3] = 5; }, 81, 5},
    };
    for (const Case& c : cases) {
        NetFoundSession f;
        f.optionWord = 10;
        c.set(f);
        u8 block[NetSearchOptions::kBlockBytes] = {};
        NetSearchOptions::Unpack(f, block);
        EXPECT_EQ(block[c.at], c.expected) << c.what;
    }
}

}  // namespace
