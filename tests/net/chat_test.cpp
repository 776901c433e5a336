// Chat between machines: the pacing of messages to each peer, the line ring
// and its slots across the counter's wrap, what a late peer is sent, lines
// shown once, the latest 8 when more wait, and the log's cut of long lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/chat.h"
#include "net/chat_box.h"
#include "net/chat_log.h"
#include "net/net_messages.h"
#include "net/net_session.h"
#include "net/net_text.h"
#include "platform/net/virtual_network.h"
#include "ui/bars.h"
#include "tests/net/net_test_machines.h"
#include "tests/support/log_capture.h"

namespace {

using Plat::Udp::Ipv4;

// A session of n machines, the local one first, every one in state 2.
struct ChatSession {
    explicit ChatSession(int n) {
        NetTest::StartHost(host, Ipv4(10, 0, 0, 1), 1);
        for (int i = 1; i < n; ++i) {
            NetPlayer& p = *host.session.AddPlayer();
            host.session.SetPlayerId(p, u16(4 * (i + 1)));
            p.state = 2;
            NetTest::NameRiders(p, 1);
        }
    }
    NetPlayer& Peer(int i) { return *host.session.players[i]; }

    Plat::Udp::VirtualNetwork network{3};
    NetTest::Machine host{network.AddMachine(Ipv4(10, 0, 0, 1)), 41455, 41456};
};

// The chat message queued last for a peer, decoded (count 0xFF: none).
NetChat Queued(const NetPlayer& peer) {
    NetChat m;
    m.count = 0xFF;
    if (!peer.out.HasData()) return m;
    NetReader r(peer.out.bytes + peer.out.lastStart, peer.out.used - peer.out.lastStart);
    if (r.U8() != NetMsg::kChat || !NetMessage::Read(r, m)) m.count = 0xFE;
    return m;
}

// A Chat message holding the lines given, as a reader past its head byte.
struct ChatBytes {
    ChatBytes(u32 ack, const std::vector<std::pair<u32, std::string>>& lines) {
        NetWriter w(bytes, sizeof bytes);
        w.U32(ack);
        for (const auto& [number, text] : lines) {
            w.U32(number);
            w.Bytes(text.data(), u32(text.size()));
            w.U8(0);
        }
        length = w.used;
    }
    NetReader Reader() const { return NetReader(bytes, length); }
    u8 bytes[4096] = {};
    u32 length = 0;
};

class ChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        Chat::Reset();
        ChatLog::Reset();
    }
};

TEST_F(ChatTest, EachPeerIsServedOncePerPeriodAtItsOwnFrame) {
    struct Case {
        int players;
        int period;
        std::vector<int> frames;  // by position
    };
    const Case cases[] = {
        {1, 30, {0}},
        {2, 30, {0, 15}},
        {3, 30, {0, 10, 20}},
        {23, 23, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
    };
    for (const Case& c : cases) {
        for (int position = 0; position < c.players; ++position) {
            std::vector<int> due;
            for (int clock = 0; clock < 2 * c.period; ++clock)
                if (Chat::Due(clock, c.players, position)) due.push_back(clock);
            const std::vector<int> want{c.frames[position], c.frames[position] + c.period};
            EXPECT_EQ(due, want) << c.players << " players, position " << position;
        }
    }
}

TEST_F(ChatTest, RingSlotsStayInsideTheRingAcrossTheCountersWrap) {
    struct Case {
        int index, counter, number, slot;
    };
    const Case cases[] = {
        {3, 11, 4, 3},   // (3 - 11 + 4 - 1) = -5: the ring's slot 3, not -5
        {3, 11, 11, 2},  // the latest line sits before the write index
        {3, 11, 10, 1},
        {0, 8, 1, 0},
        {0, 8, 8, 7},
        {1, 1, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Chat::SlotOf(c.index, c.counter, c.number), c.slot) << c.counter;
    // Eleven lines typed: the latest 8 are there by number, the older gone.
    for (int k = 1; k <= 11; ++k) Chat::AddLine(("line " + std::to_string(k)).c_str());
    EXPECT_EQ(Chat::Counter(), 11);
    EXPECT_EQ(Chat::WriteIndex(), 3);
    for (int k = 4; k <= 11; ++k) EXPECT_STREQ(Chat::Line(k), ("line " + std::to_string(k)).c_str());
    EXPECT_EQ(Chat::Line(3), nullptr);
    EXPECT_EQ(Chat::Line(12), nullptr);
}

TEST_F(ChatTest, APeerArrivingAfterFiveLinesGetsNoneAndTheNextTravelsAsSix) {
    ChatSession cs(2);
    for (int k = 1; k <= 5; ++k) Chat::AddLine("early");
    NetPlayer& late = *cs.host.session.AddPlayer();
    cs.host.session.SetPlayerId(late, 40);
    late.state = 2;
    const int position = 2;
    ASSERT_EQ(&cs.Peer(position), &late);
    // Its first message carries no line.
    ASSERT_TRUE(Chat::Send(cs.host.session, late, position, 20));
    EXPECT_EQ(Queued(late).count, 0);
    late.out.Clear();
    Chat::AddLine("hello");
    ASSERT_TRUE(Chat::Send(cs.host.session, late, position, 50));
    const NetChat m = Queued(late);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.lines[0].number, 6u);
    EXPECT_STREQ(m.lines[0].text, "hello");
}

TEST_F(ChatTest, MoreThanEightUnconfirmedLinesSendTheLatestEight) {
    ChatSession cs(2);
    NetPlayer& peer = cs.Peer(1);
    peer.chatShown = 7;
    for (int k = 1; k <= 12; ++k) Chat::AddLine(("l" + std::to_string(k)).c_str());
    ASSERT_TRUE(Chat::Send(cs.host.session, peer, 1, 15));
    const NetChat m = Queued(peer);
    EXPECT_EQ(m.ack, 7u);
    ASSERT_EQ(m.count, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m.lines[i].number, u32(5 + i));
        EXPECT_EQ(std::string(m.lines[i].text), "l" + std::to_string(5 + i));
    }
    // The peer confirms 10: only 11 and 12 go next time.
    ChatBytes ack(10, {});
    NetReader r = ack.Reader();
    EXPECT_TRUE(Chat::Receive(peer, r));
    peer.out.Clear();
    ASSERT_TRUE(Chat::Send(cs.host.session, peer, 1, 45));
    const NetChat next = Queued(peer);
    ASSERT_EQ(next.count, 2);
    EXPECT_EQ(next.lines[0].number, 11u);
}

TEST_F(ChatTest, OutsideStatesOneTwoAndNineNothingTravelsAndTheConfirmedNumberFollows) {
    struct Case {
        int local, peer;
        bool travels;
    };
    const Case cases[] = {{2, 2, true}, {1, 9, true}, {9, 1, true}, {2, 0, false}, {3, 2, false},
                          {2, 5, false}, {10, 2, false}, {2, 8, false}};
    for (const Case& c : cases) {
        Chat::Reset();
        ChatSession cs(2);
        for (int k = 1; k <= 3; ++k) Chat::AddLine("x");
        cs.host.session.local->state = c.local;
        NetPlayer& peer = cs.Peer(1);
        peer.state = c.peer;
        peer.chatConfirmed = 0;
        EXPECT_EQ(Chat::Send(cs.host.session, peer, 1, 15), c.travels) << c.local << "/" << c.peer;
        EXPECT_EQ(peer.chatConfirmed, c.travels ? 0 : 3) << c.local << "/" << c.peer;
    }
}

TEST_F(ChatTest, ALineIsShownOnceUnderItsRidersNameAndColourAndCutToTheLogsText) {
    ChatSession cs(2);
    NetPlayer& peer = cs.Peer(1);
    peer.riders[0].colour = 25;  // clamped to the table's last colour
    const std::string longLine(239, 'w');
    ChatBytes first(0, {{1, "hi there"}, {2, longLine}});
    NetReader r = first.Reader();
    ASSERT_TRUE(Chat::Receive(peer, r));
    ChatBytes again(0, {{1, "hi there"}, {2, longLine}, {3, "third"}});
    NetReader r2 = again.Reader();
    ASSERT_TRUE(Chat::Receive(peer, r2));
    ASSERT_EQ(ChatLog::Count(), 3);
    EXPECT_STREQ(ChatLog::At(0)->text, "hi there");
    EXPECT_STREQ(ChatLog::At(0)->name, peer.riders[0].name);
    EXPECT_EQ(ChatLog::At(0)->colour, Chat::ColourOf(19));
    EXPECT_EQ(std::strlen(ChatLog::At(1)->text), 95u);
    EXPECT_STREQ(ChatLog::At(2)->text, "third");
    EXPECT_EQ(peer.chatShown, 3);
}

TEST_F(ChatTest, AMalformedMessageShowsNothing) {
    ChatSession cs(2);
    NetPlayer& peer = cs.Peer(1);
    ChatBytes bytes(0, {{1, "fine"}});
    bytes.bytes[bytes.length - 1] = 'x';  // no terminating zero
    NetReader r = bytes.Reader();
    EXPECT_FALSE(Chat::Receive(peer, r));
    EXPECT_EQ(ChatLog::Count(), 0);
    EXPECT_EQ(peer.chatShown, 0);
}

// What a peer sends is shown and logged on one line: control characters
// (and the characters a reader takes for line breaks) come out escaped.
TEST_F(ChatTest, APeersNameAndLineAreShownWithTheirControlCharactersEscaped) {
    ChatSession cs(2);
    NetPlayer& peer = cs.Peer(1);
    std::snprintf(peer.riders[0].name, sizeof peer.riders[0].name, "Bo\r\nNet: forged");
    ChatBytes bytes(0, {{1, "one\ntwo\x01 \xc2\x85 \xe2\x80\xa8 caf\xc3\xa9"}});
    NetReader r = bytes.Reader();
    ASSERT_TRUE(Chat::Receive(peer, r));
    ASSERT_EQ(ChatLog::Count(), 1);
    EXPECT_STREQ(ChatLog::At(0)->name, "Bo\\r\\nNet: forged");
    EXPECT_STREQ(ChatLog::At(0)->text, "one\\ntwo\\x01 \\xc2\\x85 \\xe2\\x80\\xa8 caf\xc3\xa9");
}

// A peer's lines are shown at the pace a machine sends them: eight at once,
// then one a message (30 frames); the rest wait unacknowledged, and the
// first held back is logged once. A flood of 8 new lines a frame for 11.6 s
// shows 31; a person typing a line a second for a minute loses none.
TEST_F(ChatTest, APeersLinesArePacedAndCappedAndWhatAPersonTypesIsKept) {
    struct Case {
        const char* what;
        i32 frames;
        i32 newLinesEvery;  // frames between new lines
        i32 linesAtOnce;    // new lines each time
        i32 messageEvery;   // frames between the peer's messages
        i32 shown;
        i32 heldNotes;
    };
    const Case cases[] = {
        {"a flood", 696, 1, 8, 1, 8 + 696 / Chat::kPacing, 1},
        {"a line a second", 3600, 60, 1, 30, 60, 0},
        {"eight lines at once", 600, 600, 8, 30, 8, 0},
    };
    for (const Case& c : cases) {
        Chat::Reset();
        ChatLog::Reset();
        ChatSession cs(2);
        NetPlayer& peer = cs.Peer(1);
        TestSupport::LogCapture log;
        i32 typed = 0;
        for (i32 f = 1; f <= c.frames; ++f) {
            cs.host.session.CountFrame();
            if (f % c.newLinesEvery == 0) typed += c.linesAtOnce;
            if (f % c.messageEvery != 0) continue;
            // The peer sends what this machine has not acknowledged, the
            // latest eight at most.
            std::vector<std::pair<u32, std::string>> lines;
            for (i32 k = std::max(peer.chatShown + 1, typed - 7); k <= typed; ++k)
                lines.emplace_back(u32(k), "line " + std::to_string(k));
            ChatBytes bytes(0, lines);
            NetReader r = bytes.Reader();
            ASSERT_TRUE(Chat::Receive(peer, r)) << c.what;
        }
        const std::string& text = TestSupport::LogCapture::Text();
        i32 logged = 0, held = 0;
        for (size_t at = text.find("Chat: <"); at != std::string::npos; at = text.find("Chat: <", at + 1)) ++logged;
        for (size_t at = text.find("says more than"); at != std::string::npos; at = text.find("says more", at + 1))
            ++held;
        EXPECT_EQ(logged, c.shown) << c.what;
        EXPECT_EQ(held, c.heldNotes) << c.what;
        EXPECT_EQ(ChatLog::Count(), std::min(c.shown, ChatLog::kEntries)) << c.what;
    }
}

// A machine's rider that changes its name mid-session, or takes another
// machine's rider's name, is logged once a change, escaped (a direction
// override among them); renames are paced as chat lines are.
TEST_F(ChatTest, ANameChangeIsLoggedOnceEscapedAndPaced) {
    ChatSession cs(3);
    NetPlayer& peer = cs.Peer(1);
    const NetPlayer& other = cs.Peer(2);
    auto info = [&](const char* name) {
        NetPlayerInfo i;
        peer.WriteInfo(i);
        std::snprintf(i.riders[0].name, sizeof i.riders[0].name, "%s", name);
        return i;
    };
    TestSupport::LogCapture log;
    const std::string was = peer.riders[0].name;
    peer.ReadInfo(info("Eve \xe2\x80\xae" "evil"));
    peer.ReadInfo(info("Eve \xe2\x80\xae" "evil"));
    peer.ReadInfo(info(other.riders[0].name));
    const std::string& text = TestSupport::LogCapture::Text();
    const std::string id = std::to_string(peer.id);
    EXPECT_NE(text.find("Net: player " + id + "'s rider 0 is now called \"Eve \\xe2\\x80\\xaeevil\" (was \"" + was +
                        "\")\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\xe2\x80\xae"), std::string::npos) << "no direction override reaches the log";
    EXPECT_NE(text.find("is now called \"" + std::string(other.riders[0].name) +
                        "\" (was \"Eve \\xe2\\x80\\xaeevil\"), the name of player " + std::to_string(other.id) +
                        "'s rider 0\n"),
              std::string::npos)
        << text;
    size_t lines = 0;
    for (size_t at = text.find("Net: player"); at != std::string::npos; at = text.find("Net: player", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u);
    // A rename a frame: past the allowance the name stays as it was.
    for (i32 f = 0; f < 60; ++f) {
        cs.host.session.CountFrame();
        peer.ReadInfo(info(f % 2 ? "Odd" : "Even"));
    }
    lines = 0;
    for (size_t at = text.find("Net: player"); at != std::string::npos; at = text.find("Net: player", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u + 6 + 2) << "six left of eight, and two earned in 60 frames";
}

// A peer confirms only lines this machine has numbered; one that has not
// finished joining, or has left, says nothing.
TEST_F(ChatTest, AnAcknowledgementPastTheCounterAndAJoinersLinesAreIgnored) {
    ChatSession cs(2);
    NetPlayer& peer = cs.Peer(1);
    Chat::AddLine("one");
    Chat::AddLine("two");
    for (const u32 ack : {0x7FFFFFFFu, 0xFFFFFFFFu, 3u}) {
        ChatBytes bytes(ack, {});
        NetReader r = bytes.Reader();
        ASSERT_TRUE(Chat::Receive(peer, r));
        EXPECT_EQ(peer.chatConfirmed, 0) << ack;
    }
    ChatBytes two(2, {});
    NetReader r2 = two.Reader();
    ASSERT_TRUE(Chat::Receive(peer, r2));
    EXPECT_EQ(peer.chatConfirmed, 2);
    // Sending on from there numbers nothing past the counter.
    for (i32 clock = 0; clock < 60; ++clock) Chat::Send(cs.host.session, peer, 1, clock);
    for (const i32 state : {0, NetPlayer::kStateLeft}) {
        peer.state = state;
        ChatBytes line(0, {{7, "from a joiner"}});
        NetReader r = line.Reader();
        ASSERT_TRUE(Chat::Receive(peer, r));
        EXPECT_EQ(ChatLog::Count(), 0) << state;
    }
}

TEST(NetText, EscapesWhatCouldBreakALine) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[31m", "\\x1b[31m"},
        {"del\x7f", "del\\x7f"},
        {"next line \xc2\x85", "next line \\xc2\\x85"},
        {"separators \xe2\x80\xa8\xe2\x80\xa9", "separators \\xe2\\x80\\xa8\\xe2\\x80\\xa9"},
        {"turned \xe2\x80\xae" "back", "turned \\xe2\\x80\\xaeback"},
        {"isolate \xe2\x81\xa6x\xe2\x81\xa9", "isolate \\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},
        {"hidden \xe2\x80\x8b \xef\xbb\xbf", "hidden \\xe2\\x80\\x8b \\xef\\xbb\\xbf"},
        {"an overlong line break \xc0\x8a", "an overlong line break \\xc0\\x8a"},
        {"a stray \x85 and a cut \xe2\x82", "a stray \\x85 and a cut \\xe2\\x82"},
        {"a surrogate \xed\xa0\x80", "a surrogate \\xed\\xa0\\x80"},
        {"four bytes \xf0\x9f\x8f\x81", "four bytes \xf0\x9f\x8f\x81"},
        {"na\xc3\xafve \xe2\x82\xac", "na\xc3\xafve \xe2\x82\xac"},
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) EXPECT_STREQ(NetText::Escaped(c.in).text, c.out) << c.in;
    // Cut at a whole escape.
    char small[5];
    EXPECT_STREQ(NetText::Escape("ab\ncd", small, sizeof small), "ab\\n");
    EXPECT_STREQ(NetText::Escape("abc\ncd", small, sizeof small), "abc");
    EXPECT_STREQ(NetText::Escape(nullptr, small, sizeof small), "");
}

TEST_F(ChatTest, ALongTypedLineIsKeptTo89Characters) {
    Chat::AddLine(std::string(120, 'k').c_str());
    EXPECT_EQ(std::strlen(Chat::Line(1)), 89u);
}

// The lobby keeps its rider rows clear of the box: a box that would meet
// them moves to their right, one that would not stays; a draw forgets it.
TEST(ChatBoxLayout, TheBoxMovesRightOfTheRowsItWouldMeet) {
    const f32 savedTop = UiBars::bottomBarYTop.Get();
    UiBars::bottomBarYTop.Set(0.484f);  // no-bars mode
    const Chat::BoxLayout plain = Chat::Layout();
    struct Case {
        const char* what;
        Vec2 min, max;
        bool moves;
    };
    const Case cases[] = {
        {"twelve rows end above the box", {0.05f, 0.21f}, {0.598f, 0.2174f + 12 * 0.0222f}, false},
        {"sixteen rows run into it", {0.05f, 0.21f}, {0.598f, 0.577f}, true},
        {"a column right of the box", {0.7f, 0.2f}, {0.9f, 0.7f}, false},
    };
    for (const Case& c : cases) {
        Chat::KeepClear(c.min, c.max);
        const Chat::BoxLayout box = Chat::Layout();
        if (!c.moves) {
            EXPECT_EQ(box.min.x, plain.min.x) << c.what;
            EXPECT_EQ(box.max.x, plain.max.x) << c.what;
        } else {
            EXPECT_GE(box.min.x, c.max.x) << c.what;
            EXPECT_LE(box.max.x, 1.0f) << c.what;
            EXPECT_GT(box.max.x - box.min.x, 0.3f) << c.what;
        }
        EXPECT_EQ(box.min.y, plain.min.y) << c.what;
        Chat::DrawBox(nullptr, 0, 0.0f);
        EXPECT_EQ(Chat::Layout().min.x, plain.min.x) << c.what << ": the draw forgot the rows";
    }
    UiBars::bottomBarYTop.Set(savedTop);
}

}  // namespace
