// Fuzz target of the chat's exchange with a peer as a session runs it: a
// Chat message arrives from a known machine (Chat::Receive, as the
// session's handler calls it), and then the frame's chat to that machine
// is sent on its due frame (Chat::Send, as the session's frame calls it).
// What is sent must follow from what was received: it reads back as a
// Chat message, acknowledges the last line shown from the peer, and holds
// the lines typed here that the peer has not confirmed (the latest eight
// at most), in order, up to the latest, each with its own text.
//
// Input: a byte of lines typed here (its low five bits), a byte choosing
// the peer's state (one of 0, 1, 2, 5, 9 and "left"), then the received
// message after its head byte. Build as a libFuzzer target with
// -DVELKOR_FUZZ_CHAT_EXCHANGE; the tests below replay the corpus
// tests/fuzz/corpus/chat_exchange/.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "net/chat.h"
#include "net/net_bytes.h"
#include "net/net_datagram.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_session.h"
#include "platform/net/virtual_network.h"
#include "tests/support/fuzz_corpus.h"

namespace ChatExchangeFuzz {

// A session of machine 4 with a peer 8, both in a lobby (state 2).
struct Session {
    Session() {
        s.local = s.AddPlayer();
        s.SetPlayerId(*s.local, 4);
        s.local->state = 2;
        peer = s.AddPlayer();
        s.SetPlayerId(*peer, 8);
        peer->state = 2;
    }
    Plat::Udp::VirtualNetwork network{1};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetSession s{machine};
    NetPlayer* peer = nullptr;
};

struct Outcome {
    bool received = false;  // the message read
    bool sent = false;
    i32 lines = 0;  // lines sent
    std::string problem;
};

Outcome Run(const u8* data, size_t size) {
    Outcome out;
    if (size < 2) return out;
    // The peer joins an empty chat; then the lines are typed here.
    Chat::Reset();
    Session session;
    NetSession& s = session.s;
    NetPlayer& peer = *session.peer;
    const i32 typed = data[0] & 31;
    for (i32 i = 1; i <= typed; ++i) Chat::AddLine(("line " + std::to_string(i)).c_str());
    const i32 states[6] = {0, 1, 2, 5, 9, NetPlayer::kStateLeft};
    peer.state = states[data[1] % 6];
    NetReader message(data + 2, u32(size - 2));
    out.received = Chat::Receive(peer, message);
    if (peer.chatConfirmed > Chat::Counter()) out.problem = "a confirmation past the latest line";
    const i32 position = s.players[0] == &peer ? 0 : 1;
    for (i32 clock = 0; clock < Chat::kPacing && !out.sent; ++clock) out.sent = Chat::Send(s, peer, position, clock);
    if (!out.sent || !out.problem.empty()) return out;
    // The datagram the peer would get, and its one message.
    const u32 length = peer.out.Finish();
    NetMessageWalk walk;
    NetReader datagram(peer.out.bytes, length);
    NetReader sent;
    u8 type = 0;
    NetChat m;
    if (!walk.Begin(datagram) || !walk.Next(sent, type) || type != NetMsg::kChat || !NetMessage::Read(sent, m)) {
        out.problem = "the chat sent does not read back";
        return out;
    }
    out.lines = m.count;
    if (i32(m.ack) != peer.chatShown) out.problem = "the acknowledgement is not the last line shown";
    if (m.count > NetChat::kMaxLines) out.problem = "more than eight lines";
    for (u8 i = 0; i < m.count && out.problem.empty(); ++i) {
        const i32 number = i32(m.lines[i].number);
        const char* text = Chat::Line(number);
        if (number <= peer.chatConfirmed) out.problem = "a confirmed line sent again";
        if (i > 0 && number != i32(m.lines[i - 1].number) + 1) out.problem = "the lines are not in order";
        if (!text || std::strcmp(text, m.lines[i].text) != 0) out.problem = "a line sent with another's text";
    }
    if (out.problem.empty() && m.count > 0 && i32(m.lines[m.count - 1].number) != Chat::Counter())
        out.problem = "the latest line is not sent";
    if (out.problem.empty() && m.count == 0 && Chat::Counter() > peer.chatConfirmed)
        out.problem = "unconfirmed lines left unsent";
    return out;
}

// Input: lines typed, the peer's state, then a Chat message written by the
// game's writer (without its head byte).
std::vector<u8> Input(u8 typed, u8 state, u32 ack, const std::vector<std::pair<u32, std::string>>& lines) {
    NetChat m;
    m.ack = ack;
    for (const auto& [number, text] : lines) {
        NetChat::Line& line = m.lines[m.count++];
        line.number = number;
        std::snprintf(line.text, sizeof line.text, "%s", text.c_str());
    }
    u8 bytes[1 + 4 + 1 + NetChat::kMaxLines * (4 + sizeof m.lines[0].text)];
    NetWriter w(bytes, sizeof bytes);
    NetMessage::Write(w, m);
    std::vector<u8> input{typed, state};
    input.insert(input.end(), bytes + 1, bytes + w.used);
    return input;
}

std::map<std::string, std::vector<u8>> Seeds() {
    return {
        {"nothing_typed", Input(0, 2, 0, {})},
        {"three_typed_none_confirmed", Input(3, 2, 0, {{1, "hello"}})},
        {"twelve_typed_five_confirmed", Input(12, 2, 5, {{1, "a"}, {2, "b"}})},
        {"confirmed_past_the_latest", Input(4, 2, 900, {})},
        {"confirmed_at_the_top", Input(4, 2, 0xFFFFFFFFu, {{0x80000000u, "past the largest"}})},
        {"a_peer_that_left", Input(2, 5, 1, {{1, "bye"}})},
        {"in_a_race", Input(6, 4, 2, {{3, "go"}})},
    };
}

}  // namespace ChatExchangeFuzz

#ifdef VELKOR_FUZZ_CHAT_EXCHANGE
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    TestSupport::FuzzAbortOn(ChatExchangeFuzz::Run(data, size).problem);
    return 0;
}
#endif

namespace {

TEST(ChatExchangeFuzz, ReplaysTheCorpus) {
    int replayed = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("chat_exchange")) {
        const ChatExchangeFuzz::Outcome out = ChatExchangeFuzz::Run(bytes.data(), bytes.size());
        EXPECT_EQ(out.problem, "") << name;
        if (name == "three_typed_none_confirmed") {
            EXPECT_TRUE(out.sent);
            EXPECT_EQ(out.lines, 3);
        }
        if (name == "twelve_typed_five_confirmed") {
            EXPECT_EQ(out.lines, 7) << "lines 6 to 12";
        }
        if (name == "confirmed_past_the_latest") {
            EXPECT_EQ(out.lines, 4) << "a confirmation past the latest line is not taken";
        }
        ++replayed;
    }
    EXPECT_GE(replayed, 7);
}

TEST(ChatExchangeFuzz, TheCorpusHoldsTheSeeds) {
    TestSupport::ExpectCorpusHoldsSeeds("chat_exchange", ChatExchangeFuzz::Seeds());
}

}  // namespace
