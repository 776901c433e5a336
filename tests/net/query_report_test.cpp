// The query-and-report engine over a recording transport and a fake clock:
// the challenge's cipher, the query replies byte for byte, client messages,
// errors, and the heartbeat and keep-alive timing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/query_report.h"
#include "net/query_report_cipher.h"
#include "platform/net/udp_socket.h"

namespace {

using Bytes = std::vector<u8>;
using Plat::Udp::Ipv4;

// Runs the query-and-report engine without a network or real time: packets go straight into
// HandlePacket, and what the engine sends is kept in a list and compared byte by byte. The fixture
// starts the engine afresh for each test at tick 5000 and reads back the instance key that its
// requests must carry. Game values come from a fixed set of callbacks, so whole replies can be
// written out as constants. Timing tests move the global clock and call Think, which sends
// heartbeats and keep-alives when they are due.
const u32 kMasterIp = Ipv4(127, 0, 0, 1);
const u32 kBrowserIp = Ipv4(10, 1, 2, 3);
constexpr u16 kMasterPort = 27950;
constexpr u16 kBrowserPort = 5000;

struct Sent {
    Bytes bytes;
    u32 ip;
    u16 port;
};

// Records every datagram sent; receives nothing.
class RecordingTransport final : public Plat::Udp::Transport {
public:
    // The same handle that Start gives the engine as its socket.
    Plat::Udp::Socket Open(u16, bool, const char**) override { return 3; }
    void Close(Plat::Udp::Socket) override {}
    u16 LocalPort(Plat::Udp::Socket) override { return 41455; }
    long SendTo(Plat::Udp::Socket, const void* data, size_t size, Plat::Udp::Endpoint to) override {
        const u8* p = static_cast<const u8*>(data);
        // The bytes are copied, because the engine's buffer needn't outlive the call.
        sent.push_back({Bytes(p, p + size), to.ip, to.port});
        return long(size);
    }
    long ReceiveFrom(Plat::Udp::Socket, void*, size_t, Plat::Udp::Endpoint*) override {
        // Nothing ever waits here; the tests hand packets to the engine through Feed.
        return Plat::Udp::kWouldBlock;
    }
    int Interfaces(Plat::Udp::Interface*, int) override { return 0; }
    std::vector<Sent> sent;
};

// A game of two riders and the keys the game reports.
class TwoRiders final : public QrCallbacks {
public:
    void ServerKey(u8 key, QrValue& out) override {
        switch (key) {
        case 1: out.Set("Ana"); break;
        case 2: out.Set("Tag"); break;
        case 3: out.Number(1); break;
        case 4: out.Number(41455); break;
        case 5: out.Set("Harbour"); break;
        case 8: out.Number(2); break;
        case 10: out.Number(8); break;
        // An unknown key leaves the value empty, and the reply then holds an empty text in its
        // place.
        default: break;
        }
    }
    void PlayerKey(u8 key, int index, QrValue& out) override {
        if (key == 21) out.Set(index == 0 ? "Ana" : "Bo");
        if (key == 22) out.Number(index == 0 ? 12 : 7);
    }
    // The order of the keys added is the order of the reply, which is why 2 stands after 5.
    // Nothing is added for teams, so the team part of a reply has no names.
    void KeyList(QrKind kind, QrKeyList& out) override {
        if (kind == QrKind::kServer)
            for (u8 k : {1, 3, 4, 5, 2, 8, 10}) out.Add(k);
        if (kind == QrKind::kPlayer) {
            out.Add(21);
            out.Add(22);
        }
    }
    // Must agree with PlayerKey: two riders, asked for as index 0 and 1.
    int Count(QrKind kind) override { return kind == QrKind::kPlayer ? 2 : 0; }
    void AddError(int code, const char* text) override { errors.push_back(std::to_string(code) + ":" + text); }
    // The length bounds the text, since a client message comes without a terminating zero.
    void ClientMessage(const u8* data, u32 n) override { messages.push_back(std::string(data, data + n)); }
    std::vector<std::string> errors;
    std::vector<std::string> messages;
};

// FakeClock takes no arguments, so the time has to live outside the fixture. SetUp resets it,
// which keeps the tests independent of their order.
u32 g_now = 0;
u32 FakeClock() { return g_now; }

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Zero-terminated texts one after another.
Bytes Z(std::initializer_list<const char*> texts) {
    Bytes out;
    for (const char* t : texts) {
        // An empty text adds just its zero byte, so two empty texts make two zeros.
        out.insert(out.end(), t, t + std::strlen(t));
        out.push_back(0);
    }
    return out;
}

class QueryReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Init, and well above 0 so that a test can turn the clock back.
        g_now = 5000;
        ASSERT_EQ(Start("127.0.0.1:27950"), QrResult::kOk);
        // Init makes the key, so it is read from the engine afterwards rather than written here as
        // a constant.
        key = Bytes(engine.instanceKey, engine.instanceKey + 4);
    }
    // May be called again within a test to start the engine anew with another master; the result
    // is returned, since some starts are meant to fail.
    int Start(const char* master) {
        QueryReport::Settings s;
        s.transport = &transport;
        s.socket = 3;
        s.queryPort = 41455;
        s.gameName = "velkor2";
        s.secretKey = "Kw7Pz3";
        s.callbacks = &game;
        s.masterHost = master;
        s.localAddresses = local;
        s.localAddressCount = 2;
        s.clock = FakeClock;
        return engine.Init(s);
    }
    // Hands a packet in (from the master unless told); the replies sent
    // because of it.
    std::vector<Sent> Feed(const Bytes& packet, u32 ip = kMasterIp, u16 port = kMasterPort) {
        // Remembers how many datagrams there were, so that only the ones this packet causes are
        // returned, not an earlier heartbeat.
        const size_t before = transport.sent.size();
        engine.HandlePacket(packet.data(), u32(packet.size()), ip, port);
        return std::vector<Sent>(transport.sent.begin() + long(before), transport.sent.end());
    }
    Bytes Request(u8 type, const Bytes& payload, const Bytes* withKey = nullptr) {
        // A request is 0xFE 0xFD, the type, four key bytes and the payload, so the payload starts
        // at byte 7. withKey stands in for another instance's key.
        return Cat({{0xFE, 0xFD, type}, withKey ? *withKey : key, payload});
    }
    // The states of the heartbeats sent (-1 for a keep-alive) since index from.
    std::vector<int> Beats(size_t from = 0) const {
        std::vector<int> states;
        for (size_t i = from; i < transport.sent.size(); ++i) {
            const Bytes& b = transport.sent[i].bytes;
            if (b[0] == QrPacket::kKeepAlive) {
                states.push_back(-1);
                continue;
            }
            // Skips the type byte and the four key bytes, which aren't text.
            const std::string text(b.begin() + 5, b.end());
            // 13 is the twelve letters and their zero; giving the length keeps that zero in the
            // searched string. The state's digit follows at once, and a heartbeat without this key
            // counts as state 0.
            const size_t at = text.find(std::string("statechanged\0", 13));
            states.push_back(at == std::string::npos ? 0 : text[at + 13] - '0');
        }
        return states;
    }

    RecordingTransport transport;
    TwoRiders game;
    QueryReport engine;
    u32 local[2] = {Ipv4(192, 168, 1, 20), Ipv4(127, 0, 0, 1)};
    Bytes key;
};

TEST(QrCipher, AnswersFollowTheVectorsOfOurMaster) {
    const struct {
        const char* challenge;
        const char* answer;
    } cases[] = {{"ABCDEF", "XUvPpBzp"}, {"abcd", "V4dXogAA"}, {"x", "cQAA"}};
    // The answer is in groups of four characters for three bytes, with a short last group filled
    // up: six characters give 8, four also give 8, one gives 4.
    for (const auto& c : cases) {
        char out[32];
        QrCipher::Answer(c.challenge, std::strlen(c.challenge), "Kw7Pz3", out, sizeof out);
        EXPECT_STREQ(out, c.answer) << c.challenge;
    }
    // Three bytes become four characters and a zero, five in all, so four don't suffice. Nothing
    // partial is written: the length is 0 and the text empty.
    char tiny[4];
    EXPECT_EQ(QrCipher::Base64(reinterpret_cast<const u8*>("abc"), 3, tiny, sizeof tiny), 0u) << "no room";
    EXPECT_STREQ(tiny, "");
}

TEST_F(QueryReportTest, ChallengesOfOneTo64CharactersAreAnswered) {
    const struct {
        size_t characters;
        bool terminated;
        bool answered;
    } cases[] = {{1, true, true}, {64, true, true}, {65, true, false}, {0, true, false}, {10, false, false}};
    // The bounds are tried from both sides: 1 and 64 characters are answered, 0 and 65 are not.
    // Ten characters would fit, but without their zero the challenge has no end and is dropped.
    for (const auto& c : cases) {
        Bytes payload(c.characters, 'Q');
        if (c.terminated) payload.push_back(0);
        const std::vector<Sent> replies = Feed(Request(QrPacket::kChallenge, payload));
        ASSERT_EQ(replies.size(), c.answered ? 1u : 0u) << c.characters << " characters";
        if (!c.answered) continue;
        // 64 characters make 22 groups of four, 88 characters and a zero, so 128 is enough.
        char want[128];
        QrCipher::Answer(std::string(c.characters, 'Q').c_str(), c.characters, "Kw7Pz3", want, sizeof want);
        EXPECT_EQ(replies[0].bytes, Cat({{QrPacket::kChallenge}, key, Z({want})}));
        EXPECT_EQ(replies[0].ip, kMasterIp);
        EXPECT_EQ(replies[0].port, kMasterPort);
    }
}

TEST_F(QueryReportTest, QueriesAreAnsweredByteForByte) {
    // When all server keys are asked for with 255, names and values alternate and an empty name
    // ends the list.
    const Bytes allServer = Cat({Z({"hostname", "Ana", "gamever", "1", "hostport", "41455", "mapname", "Harbour",
                                    "gamename", "Tag", "numplayers", "2", "maxplayers", "8"}),
                                 {0}});
    // The count comes first in two bytes, then the names once, an empty name, and the values rider
    // by rider. Keys listed one by one get their values without any names.
    const Bytes allPlayers = Cat({{0, 2}, Z({"player_", "score_"}), {0}, Z({"Ana", "12", "Bo", "7"})});
    const struct {
        const char* what;
        Bytes payload;
        Bytes reply;  // after the type and key; empty vector with no reply: see answered
        bool answered;
    } cases[] = {
        {"every key of every kind", {255, 255, 255}, Cat({allServer, allPlayers, {0, 0}, {0}}), true},
        {"server 255, players 255, teams 0", {255, 255, 0}, Cat({allServer, allPlayers}), true},
        {"nothing asked", {0, 0, 0}, {}, true},
        {"the game's server keys listed", {7, 1, 3, 4, 5, 2, 8, 10, 0, 0},
         Z({"Ana", "1", "41455", "Harbour", "Tag", "2", "8"}), true},
        {"keys the game has no value for", {2, 6, 99, 0, 0}, Z({"", ""}), true},
        {"player keys listed", {0, 2, 22, 21, 0}, Cat({{0, 2}, Z({"12", "Ana", "7", "Bo"})}), true},
        {"player count 0 and teams listed", {0, 0, 1, 28}, {0, 0}, true},
        {"too short for the server list", {3, 1, 2}, {}, false},
        {"too short for the player list", {0, 2, 21}, {}, false},
        {"no team count", {0, 0}, {}, false},
    };
    // The payload holds three parts, server, player and team, each a count and that many keys,
    // with 255 for all. In {3, 1, 2} three keys are announced and two follow, so the packet is
    // dropped whole rather than answered in part. {0, 0} lacks the third count.
    for (const auto& c : cases) {
        // Fed as if from the master, because a stranger wouldn't get the long replies.
        const std::vector<Sent> replies = Feed(Request(QrPacket::kQuery, c.payload));
        ASSERT_EQ(replies.size(), c.answered ? 1u : 0u) << c.what;
        if (c.answered) {
            EXPECT_EQ(replies[0].bytes, Cat({{QrPacket::kQuery}, key, c.reply})) << c.what;
        }
    }
    EXPECT_STREQ(QrKeys::Name(21), "player_");
    EXPECT_STREQ(QrKeys::Name(29), "score_t");
    // 0 and 30 lie just outside the named keys; a name is still returned for them, never null.
    EXPECT_STREQ(QrKeys::Name(0), "unknown");
    EXPECT_STREQ(QrKeys::Name(30), "unknown");
}

TEST_F(QueryReportTest, TheOldStyleTextQueryGetsItsText) {
    // A packet that starts with a backslash has no type or key, and neither has its reply. Here
    // the players' values go key by key, both names and then both scores, unlike the binary reply.
    const std::vector<Sent> replies = Feed(Text("\\status\\"));
    ASSERT_EQ(replies.size(), 1u);
    const std::string want =
        "\\hostname\\Ana\\gamever\\1\\hostport\\41455\\mapname\\Harbour\\gamename\\Tag\\numplayers\\2\\"
        "maxplayers\\8\\player_0\\Ana\\player_1\\Bo\\score_0\\12\\score_1\\7\\final\\\\queryid\\1.1";
    // The whole length is compared, so a zero at the end of the reply would fail.
    EXPECT_EQ(std::string(replies[0].bytes.begin(), replies[0].bytes.end()), want);
}

// A packet from anywhere but the master may carry another's address: its
// answer goes out only when it is no larger than the packet.
TEST_F(QueryReportTest, AStrangerGetsNoAnswerLargerThanItsPacket) {
    // The echo returns at most 32 of these bytes: 37 out for 47 in.
    Bytes ping(40, 7);
    const struct {
        const char* what;
        Bytes packet;
        bool answered;
    } cases[] = {
        {"the text query", Text("\\"), false},
        {"the text query at length", Text("\\status\\"), false},
        {"every key", Request(QrPacket::kQuery, {255, 255, 255}), false},
        {"a long challenge", Request(QrPacket::kChallenge, Cat({Bytes(60, 'Q'), {0}})), false},
        {"a short challenge, its answer as long", Request(QrPacket::kChallenge, Z({"ABCDEF"})), true},
        {"nothing asked", Request(QrPacket::kQuery, {0, 0, 0}), true},
        {"an echo", Request(QrPacket::kEcho, ping), true},
        {"a client message", Request(QrPacket::kClientMessage, {1, 2, 3, 4, 'h', 'i'}), true},
    };
    // The short challenge sits on the limit: 7 + 6 + 1 = 14 bytes in and 1 + 4 + 8 + 1 = 14 out,
    // which is still allowed. The long one has 68 bytes in, but its answer would take 5 + 80 + 1 =
    // 86, so it stays unanswered.
    for (const auto& c : cases) {
        const std::vector<Sent> replies = Feed(c.packet, kBrowserIp, kBrowserPort);
        ASSERT_EQ(replies.size(), c.answered ? 1u : 0u) << c.what;
        if (c.answered) {
            EXPECT_LE(replies[0].bytes.size(), c.packet.size()) << c.what;
            EXPECT_EQ(replies[0].ip, kBrowserIp);
        }
        // The master itself gets every answer.
        EXPECT_EQ(Feed(c.packet).size(), 1u) << c.what;
    }
}

TEST_F(QueryReportTest, EchoesShortRunsAndUnknownTypesAreHandledByTheTable) {
    Bytes ping(40);
    for (size_t i = 0; i < ping.size(); ++i) ping[i] = u8(i);
    std::vector<Sent> r = Feed(Request(QrPacket::kEcho, ping));
    ASSERT_EQ(r.size(), 1u);
    // Of the 40 bytes only the first 32 come back; the two-byte echo below comes back whole.
    EXPECT_EQ(r[0].bytes, Cat({{QrPacket::kEchoReply}, key, Bytes(ping.begin(), ping.begin() + 32)}));
    r = Feed(Request(QrPacket::kEcho, {9, 8}));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].bytes, Cat({{QrPacket::kEchoReply}, key, {9, 8}}));
    // One byte short of the seven that hold marker, type and key.
    EXPECT_TRUE(Feed({0xFE, 0xFD, 0, 1, 2, 3}).empty()) << "six bytes";
    // These come from the master with a payload that would do for a query, so the type is the one
    // reason for silence.
    for (u8 type : {3, 5, 7, 8, 9, 200}) EXPECT_TRUE(Feed(Request(type, {255, 255, 0})).empty()) << int(type);
}

TEST_F(QueryReportTest, AClientMessageIsDeliveredOnceAndTheRingHoldsTen) {
    auto message = [&](u32 k, const char* text) {
        // The message's own key follows the instance key, high byte first, and the ack repeats it.
        return Request(QrPacket::kClientMessage, Cat({{u8(k >> 24), u8(k >> 16), u8(k >> 8), u8(k)}, Text(text)}));
    };
    // The repeat is acked too, since the sender may have lost the first ack, but the game gets the
    // text once.
    for (int i = 0; i < 2; ++i) {
        const std::vector<Sent> r = Feed(message(0x01020304, "hello"));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].bytes, Cat({{QrPacket::kClientAck}, key, {1, 2, 3, 4}}));
    }
    EXPECT_EQ(game.messages, std::vector<std::string>{"hello"});
    // Ten more keys: the first one falls out of the ring and counts as new.
    for (u32 k = 1; k <= 10; ++k) Feed(message(0x1000 + k, "x"));
    // The first message and ten new keys make 11; an ack alone wouldn't add to this count.
    EXPECT_EQ(game.messages.size(), 11u);
    Feed(message(0x1000 + 10, "x"));
    EXPECT_EQ(game.messages.size(), 11u) << "the newest key is still held";
    // Ten newer keys have pushed this one out, so it is taken as new and the count goes from 11 to
    // 12.
    Feed(message(0x01020304, "again"));
    EXPECT_EQ(game.messages.size(), 12u);
    EXPECT_EQ(game.messages.back(), "again");
    // Another instance's key, or a message without its key: no ack.
    const Bytes other = {u8(key[0] ^ 1), key[1], key[2], key[3]};
    EXPECT_TRUE(Feed(Request(QrPacket::kClientMessage, {0, 0, 0, 9, 'a'}, &other)).empty());
    // Three bytes can't hold the four-byte message key.
    EXPECT_TRUE(Feed(Request(QrPacket::kClientMessage, {0, 0, 9})).empty());
}

TEST_F(QueryReportTest, TheMastersErrorIsTakenOnceAndItsTextBounded) {
    const Bytes other = {u8(key[0] ^ 1), key[1], key[2], key[3]};
    Feed(Request(QrPacket::kError, Cat({{7}, Text("not ours")}), &other));
    // A code without any text after it is too short and isn't reported.
    Feed(Request(QrPacket::kError, {7}));
    EXPECT_TRUE(game.errors.empty());
    EXPECT_EQ(engine.challengeCounter, 0) << "any accepted packet clears the challenge counter";
    // Not terminated, and longer than a chat line.
    const std::string longText(120, 'e');
    EXPECT_TRUE(Feed(Request(QrPacket::kError, Cat({{9}, Text(longText)}))).empty());
    ASSERT_EQ(game.errors.size(), 1u);
    // The text is cut to 95 of its 120 characters.
    EXPECT_EQ(game.errors[0], "9:" + std::string(95, 'e'));
    // -1 marks that the master has refused this game. It is no count, so later packets mustn't set
    // it back to 0.
    EXPECT_EQ(engine.challengeCounter, -1);
    Feed(Request(QrPacket::kError, Cat({{3}, Text("again")})));
    EXPECT_EQ(game.errors.size(), 1u) << "after an error further errors are ignored";
    Feed(Request(QrPacket::kQuery, {0, 0, 0}));
    EXPECT_EQ(engine.challengeCounter, -1) << "only a positive counter is cleared";
}

TEST_F(QueryReportTest, HeartbeatsWithoutAMasterAnswerFollowTheClock) {
    // Three state-3 heartbeats 10 s apart, then error 5, then a state-0
    // heartbeat every 60 s, with keep-alives after 20 s of silence.
    std::vector<std::pair<u32, std::vector<int>>> seen;
    // Steps of 100 ms make the times exact: Think waits for more than 10 s, so the second
    // heartbeat comes at 10100 and not at 10000.
    for (u32 t = 5000; t <= 5000 + 150000; t += 100) {
        g_now = t;
        const size_t before = transport.sent.size();
        engine.Think();
        // Times are noted from the start, and only when Think sent something, so an unexpected
        // datagram at any step shows up as an extra entry.
        if (transport.sent.size() != before) seen.push_back({t - 5000, Beats(before)});
    }
    // Each wait shows one step late. 20200 + 20100 = 40300 is the first keep-alive, and 20200 +
    // 60100 = 80300 the first periodic heartbeat, 100 ms before a keep-alive would have been due
    // at 80400. Any datagram restarts the silence, so the next keep-alive is at 100400, but
    // keep-alives don't move the heartbeat: 80300 + 60100 = 140400.
    const std::vector<std::pair<u32, std::vector<int>>> want = {
        {0, {3}},       {10100, {3}},  {20200, {3}},   {40300, {-1}}, {60400, {-1}},
        {80300, {0}},   {100400, {-1}}, {120500, {-1}}, {140400, {0}},
    };
    EXPECT_EQ(seen, want);
    // The error is reported once, though the engine goes on without an answer for the rest of the
    // run.
    ASSERT_EQ(game.errors.size(), 1u);
    EXPECT_EQ(game.errors[0], std::string("5:") + QueryReport::kNoChallengeText);
    for (const Sent& s : transport.sent) {
        EXPECT_EQ(s.ip, kMasterIp);
        EXPECT_EQ(s.port, kMasterPort);
    }
}

TEST_F(QueryReportTest, TheHeartbeatHoldsTheAddressesAndEveryKey) {
    engine.Think();
    ASSERT_EQ(transport.sent.size(), 1u);
    // The engine's own pairs come first and run straight into the game's, so gamename appears
    // twice: the name from the settings, then the game's value for key 2. The zero before the
    // player count ends the server list, and the last three zeros are a team count of 0 and an
    // empty list of team names.
    const Bytes want =
        Cat({{QrPacket::kHeartbeat},
             key,
             Z({"localip0", "192.168.1.20", "localip1", "127.0.0.1", "localport", "41455", "natneg", "0",
                "statechanged", "3", "gamename", "velkor2"}),
             Z({"hostname", "Ana", "gamever", "1", "hostport", "41455", "mapname", "Harbour", "gamename", "Tag",
                "numplayers", "2", "maxplayers", "8"}),
             {0, 0, 2},
             Z({"player_", "score_"}),
             {0},
             Z({"Ana", "12", "Bo", "7"}),
             {0, 0, 0}});
    EXPECT_EQ(transport.sent[0].bytes, want);
}

TEST_F(QueryReportTest, StateChangesWaitTenSecondsAndLeavingSendsStateTwo) {
    engine.StateChanged();
    EXPECT_TRUE(transport.sent.empty()) << "the first heartbeat is Think's";
    engine.Think();  // state 3 at 5000
    // The master's challenge ends the waiting for an answer, so the heartbeats from here on no
    // longer carry state 3.
    Feed(Request(QrPacket::kChallenge, Z({"abc"})));
    EXPECT_EQ(engine.challengeCounter, 0);
    const size_t first = transport.sent.size();
    g_now = 5000 + 9999;
    engine.StateChanged();
    EXPECT_EQ(transport.sent.size(), first) << "less than 10 s since the heartbeat";
    // Here exactly 10 s is enough, while Think waits for more than its interval.
    g_now = 5000 + 10000;
    engine.StateChanged();
    EXPECT_EQ(Beats(first), std::vector<int>{1});
    // Tick count backwards: a periodic heartbeat at once.
    g_now = 100;
    engine.Think();
    EXPECT_EQ(Beats(first), (std::vector<int>{1, 0}));
    const size_t before = transport.sent.size();
    // The clock still stands at the last heartbeat's time, so the farewell isn't held back by the
    // ten seconds.
    engine.Shutdown();
    ASSERT_EQ(transport.sent.size(), before + 1);
    const Bytes& leaving = transport.sent.back().bytes;
    const Bytes tail = Z({"statechanged", "2", "gamename", "velkor2"});
    // Without this length check the iterator below could point before the start of the datagram.
    ASSERT_GT(leaving.size(), tail.size() + 1);
    // Right after the engine's own pairs comes the closing zero: a leaving game sends none of its
    // server or player keys.
    EXPECT_EQ(Bytes(leaving.end() - long(tail.size()) - 1, leaving.end()), Cat({tail, {0}}));
    // Stopped: nothing more is sent or answered.
    engine.Think();
    EXPECT_TRUE(Feed(Request(QrPacket::kQuery, {255, 0, 0})).empty());
    EXPECT_EQ(transport.sent.size(), before + 1);
}

TEST_F(QueryReportTest, AFailedStartSendsNothing) {
    const struct {
        const char* master;
        int result;
    } cases[] = {{"velkor2.master.invalid", QrResult::kDnsError},
                 {"127.0.0.1:0", QrResult::kDnsError},
                 {"127.0.0.1:port", QrResult::kDnsError},
                 {"10.0.0.7", QrResult::kOk}};
    // A name that can't be resolved, port 0 and a port that is no number all give the same error.
    // An address without a port is fine and gets the default master port.
    for (const auto& c : cases) {
        // The fixture's engine was already started by SetUp and is started again here; clearing
        // the list leaves just this start's datagrams.
        transport.sent.clear();
        EXPECT_EQ(Start(c.master), c.result) << c.master;
        engine.Think();
        engine.StateChanged();
        // Fed from the engine's own master address, so the size limit for strangers can't be what
        // keeps a failed engine silent.
        Feed(Request(QrPacket::kQuery, {255, 255, 0}), engine.masterIp, engine.masterPort);
        Feed(Text("\\basic\\"), engine.masterIp, engine.masterPort);
        engine.Shutdown();
        if (c.result != QrResult::kOk) {
            EXPECT_TRUE(transport.sent.empty()) << c.master;
        } else {
            // Four: the first heartbeat, the answers to the two queries and the farewell.
            // StateChanged adds none, since the clock hasn't moved since the heartbeat.
            ASSERT_EQ(transport.sent.size(), 4u);
            EXPECT_EQ(transport.sent[0].ip, Ipv4(10, 0, 0, 7));
            EXPECT_EQ(transport.sent[0].port, QrPacket::kMasterPort);
        }
    }
    EXPECT_STREQ(QrResult::Name(QrResult::kDnsError), "e_qrdnserror");
    EXPECT_STREQ(QrResult::Name(QrResult::kNoChallenge), "e_qrnochallengeerror");
    // The clock and callbacks are given but no transport or socket, and that is reported before
    // any master is looked up.
    QueryReport::Settings none;
    none.clock = FakeClock;
    none.callbacks = &game;
    EXPECT_EQ(engine.Init(none), QrResult::kSocketError);
}

TEST_F(QueryReportTest, TheBufferCutsAtItsEnd) {
    QrBuffer b;
    const std::string big(3000, 'k');
    b.Text(big.c_str());
    EXPECT_EQ(b.used, QrBuffer::kCapacity);
    // Even a text that is cut ends in a zero, which takes the last byte of the buffer.
    EXPECT_EQ(b.bytes[QrBuffer::kCapacity - 1], 0);
    // A full buffer takes nothing more: further values are dropped and the used count stays at the
    // capacity.
    b.Number(5);
    b.Byte(1);
    EXPECT_EQ(b.used, QrBuffer::kCapacity);
}

}  // namespace
