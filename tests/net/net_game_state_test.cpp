// The game state of a network race: the 56-byte bike block with its packed
// fields, the frame words, and messages between two sessions: the records a
// machine sends, the ones a receiver takes, ages, drops and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/files/le_bytes.h"
#include "core/shell/game_flags.h"
#include "net/net_bike_block.h"
#include "net/net_bytes.h"
#include "net/net_game_state.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_session.h"
#include "platform/net/virtual_network.h"

namespace net_game_state_test {

TEST(NetBikeBlock, PackedFieldsAsATable) {
    struct Case {
        const char* what;
        NetBikeState in;
        u32 byte;
        u8 want;
    };
    auto with = [](auto set) {
        NetBikeState s;
        set(s);
        return s;
    };
    const Case cases[] = {
        {"quaternion x at +1: 127.5 held at 127", with([](NetBikeState& s) { s.orientation = Quat(1, 0, 0, 0); }), 12, 127},
        {"quaternion y at -1: -127.5 truncated to -127", with([](NetBikeState& s) { s.orientation = Quat(0, -1, 0, 0); }), 13, u8(i8(-127))},
        {"quaternion w at 0", with([](NetBikeState& s) { s.orientation = Quat(0, 0, 0, 0); }), 15, 0},
        {"quaternion z at 0.5 truncates 63.75", with([](NetBikeState& s) { s.orientation = Quat(0, 0, 0.5f, 0); }), 14, 63},
        {"steering -1", with([](NetBikeState& s) { s.steer = -1.0f; }), 52, u8(i8(-127))},
        {"a 1.0 gives 15 (15.5 held), b 0.5 gives 7", with([](NetBikeState& s) { s.a = 1.0f; s.b = 0.5f; }), 53, 0xF7},
        {"a above 1 is held at 15, b negative at 0", with([](NetBikeState& s) { s.a = 3.0f; s.b = -1.0f; }), 53, 0xF0},
        {"c 1.0 gives 7, d 0.5 gives 3", with([](NetBikeState& s) { s.c = 1.0f; s.d = 0.5f; }), 54, u8(7 << 5 | 3 << 2)},
        {"c above 1 held at 7, d negative at 0", with([](NetBikeState& s) { s.c = 9.0f; s.d = -2.0f; }), 54, u8(7 << 5)},
        {"e -0.5 gives 1", with([](NetBikeState& s) { s.e = -0.5f; }), 54, 1},
        {"e -1 gives 2", with([](NetBikeState& s) { s.e = -1.0f; }), 54, 2},
        {"e -3 is held at 2", with([](NetBikeState& s) { s.e = -3.0f; }), 54, 2},
        {"e 0.25 is not above 0.25: 0", with([](NetBikeState& s) { s.e = 0.25f; }), 54, 0},
        {"e 0.26 gives 3", with([](NetBikeState& s) { s.e = 0.26f; }), 54, 3},
        {"lean 0.02 gives 6 in both nibbles", with([](NetBikeState& s) { s.lean = 0.02f; }), 55, 0x66},
        {"lean 1 is held at 15", with([](NetBikeState& s) { s.lean = 1.0f; }), 55, 0xFF},
        {"lean negative gives 0", with([](NetBikeState& s) { s.lean = -0.3f; }), 55, 0x00},
    };
    for (const Case& c : cases) {
        u8 block[NetBikeBlock::kSize];
        NetBikeBlock::Encode(c.in, block);
        EXPECT_EQ(block[c.byte], c.want) << c.what;
    }
}

TEST(NetBikeBlock, DecodedValues) {
    u8 block[NetBikeBlock::kSize] = {};
    block[12] = 127;
    block[13] = u8(i8(-127));
    block[52] = u8(i8(-64));
    block[53] = 0xF3;
    block[54] = u8(7 << 5 | 2 << 2 | 3);
    block[55] = 0x93;  // the two nibbles differ: both decoded
    LeBytes::StoreF32(block + 4, 12.5f);
    LeBytes::StoreF32(block + 44, -3.0f);
    NetBikeState s;
    NetBikeBlock::Decode(block, s);
    EXPECT_FLOAT_EQ(s.orientation.x, 1.0f);
    EXPECT_FLOAT_EQ(s.orientation.y, -1.0f);
    EXPECT_FLOAT_EQ(s.orientation.w, 0.0f);
    EXPECT_FLOAT_EQ(s.steer, -64.0f / 127.0f);
    EXPECT_FLOAT_EQ(s.a, 1.0f);
    EXPECT_FLOAT_EQ(s.b, 3.0f / 15.0f);
    EXPECT_FLOAT_EQ(s.c, 1.0f);
    EXPECT_FLOAT_EQ(s.d, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(s.e, 1.0f) << "3 decodes to 1.0";
    EXPECT_FLOAT_EQ(s.leanHigh, 9.0f / 300.0f);
    EXPECT_FLOAT_EQ(s.leanLow, 3.0f / 300.0f);
    EXPECT_FLOAT_EQ(s.position.y, 12.5f);
    EXPECT_FLOAT_EQ(s.second.y, -3.0f);
    EXPECT_FLOAT_EQ(NetBikeBlock::BrakeValue(1), -0.5f);
    EXPECT_FLOAT_EQ(NetBikeBlock::BrakeValue(2), -1.0f);
    // Not a number packs as 0.
    NetBikeState nan;
    nan.a = std::nanf("");
    u8 packed[NetBikeBlock::kSize];
    NetBikeBlock::Encode(nan, packed);
    EXPECT_EQ(packed[53], 0);
}

TEST(NetFrameWord, WrapsAndFarFrames) {
    struct Case {
        const char* what;
        i32 sent;
        i32 local;
        i32 want;
    };
    const Case cases[] = {
        {"same frame", 500, 500, 500},
        {"a little behind", 497, 500, 497},
        {"ahead across the 13-bit wrap", 8195, 8190, 8195},
        {"behind across the 13-bit wrap", 8190, 8195, 8190},
        {"4095 ahead is ahead", 4095 + 100, 100, 4195},
        {"4096 ahead reads as behind", 4096 + 100, 100, 100 - 4096},
        {"the local frame at -400 is taken as the message's", 20, -400, -400},
        {"the local frame at -300 is trusted", -290, -300, -290},
        {"bit 13: a sender far before the start", -20000, 1000, 1000},
    };
    for (const Case& c : cases) {
        const u16 word = NetFrameWord::Make(c.sent, 7);
        EXPECT_TRUE(NetFrameWord::SameRace(word, 3)) << c.what;
        EXPECT_FALSE(NetFrameWord::SameRace(word, 2)) << c.what;
        EXPECT_EQ(NetFrameWord::FullFrame(word, c.local), c.want) << c.what;
    }
    EXPECT_EQ(NetFrameWord::Make(-18001, 0) & 0x2000, 0x2000);
    EXPECT_EQ(NetFrameWord::Make(-18000, 0) & 0x2000, 0);
    EXPECT_EQ(NetFrameWord::Make(INT32_MIN, 0) & 0x2000, 0x2000);
}

// Bikes of a test race: each record index has a state; applied records are logged.
class FakeBikes final : public NetRaceBikes {
public:
    struct Applied {
        i32 index;
        u8 head;
        NetBikeState state;
        i32 age;
    };
    i32 RaceFrame() const override { return frame; }
    void RaiseRemoteFrame(i32 f) override { remote = std::max(remote, f); }
    bool Capture(i32 index, u8* flags, u8* key, u32* value, NetBikeState& state) override {
        *flags = 0x80;
        *key = 22;
        *value = u32(1000 + index);
        state.position = Vec3(f32(index), 1, 2);
        state.velocity = Vec3(6, 0, 0);
        return true;
    }
    void Apply(i32 index, u8 head, u8, u32, const NetBikeState& state, i32 age) override {
        applied.push_back({index, head, state, age});
    }
    // A track 1 km across.
    bool Inside(const Vec3& p) const override {
        return std::fabs(p.x) <= 500.0f && std::fabs(p.y) <= 500.0f && std::fabs(p.z) <= 500.0f;
    }
    i32 frame = 100;
    i32 remote = INT32_MIN;
    std::vector<Applied> applied;
};

class NetGameStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Game::flags;
        Game::flags = Game::kFlagRaceRunning;
        a.local = a.AddPlayer();
        a.SetPlayerId(*a.local, 8);
        a.local->state = 5;
        b.local = b.AddPlayer();
        b.SetPlayerId(*b.local, 4);
        b.local->state = 5;
        from = b.AddPlayer();
        b.SetPlayerId(*from, 8);
        from->state = 5;
        // Records: 0 is b's rider, 1 and 2 are a's (2 a computer rider a sends).
        for (NetSession* s : {&a, &b}) {
            s->riderRecordCount = 3;
            s->raceNumber = 5;
            s->records[0].owner = s->records[0].sender = 4;
            s->records[1].owner = s->records[1].sender = 8;
            s->records[2].computer = 1;
            s->records[2].sender = 9;
        }
        // The peer is b's host, and b's race began ten seconds ago: any
        // frame of the host's up to 480 can be true.
        b.host = from;
        savedClock = NetGameStates::milliseconds;
        NetGameStates::milliseconds = [] { return g_ms; };
        g_ms = 1000;
        NetGameStates::MarkRaceStart(b, INT32_MIN + 5);
        g_ms = 11000;
    }
    static inline u32 g_ms = 0;
    u32 (*savedClock)() = nullptr;
    void TearDown() override {
        Game::flags = saved;
        NetGameStates::milliseconds = savedClock;
    }
    // The message a sends, received by b.
    void Deliver(const u8* bytes, u32 length) {
        NetReader r(bytes, length, 1);
        NetGameStates::Receive(b, *from, r, bBikes);
    }
    u32 Compose(u8* out) { return NetGameStates::Compose(a, aBikes, out, 4096); }

    Plat::Udp::VirtualNetwork network{7};
    NetMachine ma{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetMachine mb{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 2)), 41455, 41456};
    NetSession a{ma}, b{mb};
    NetPlayer* from = nullptr;
    FakeBikes aBikes, bBikes;
    u32 saved = 0;
};

TEST_F(NetGameStateTest, TheSenderAppendsTheRecordsItSendsAndTheReceiverMovesThemOnByTheAge) {
    u8 bytes[4096];
    aBikes.frame = 100;
    const u32 length = Compose(bytes);
    ASSERT_EQ(length, 3u + 2 * (1 + 1 + 2 + 56));
    bBikes.frame = 103;
    Deliver(bytes, length);
    ASSERT_EQ(bBikes.applied.size(), 2u);
    EXPECT_EQ(bBikes.applied[0].index, 1);
    EXPECT_EQ(bBikes.applied[1].index, 2);
    EXPECT_EQ(bBikes.applied[0].age, 3);
    EXPECT_EQ(bBikes.applied[0].head & 0x80, 0x80);
    EXPECT_EQ(bBikes.remote, 100);
    EXPECT_EQ(from->lastGameStateFrame, 100);
    // The same frame again is dropped; the message of an older frame too.
    Deliver(bytes, length);
    EXPECT_EQ(bBikes.applied.size(), 2u);
    // A message of another race is ignored whole.
    aBikes.frame = 110;
    a.raceNumber = 6;
    const u32 other = Compose(bytes);
    Deliver(bytes, other);
    EXPECT_EQ(bBikes.applied.size(), 2u);
    EXPECT_EQ(from->lastGameStateFrame, 100);
    // A machine sending nothing composes nothing.
    a.records[1].sender = a.records[2].sender = 4;
    EXPECT_EQ(Compose(bytes), 0u);
}

TEST_F(NetGameStateTest, ARecordOfABikeThisMachineSendsIsReadPastAndAnIndexPastTheRecordsEndsTheMessage) {
    // b claims record 1 itself: a's record for it must not drive b's bike.
    b.records[1].sender = 4;
    u8 bytes[4096];
    u32 length = Compose(bytes);
    Deliver(bytes, length);
    ASSERT_EQ(bBikes.applied.size(), 1u);
    EXPECT_EQ(bBikes.applied[0].index, 2);
    // Record 2 past b's record count: the message ends at it.
    b.records[1].sender = 8;
    b.riderRecordCount = 2;
    aBikes.frame = 200;
    length = Compose(bytes);
    Deliver(bytes, length);
    ASSERT_EQ(bBikes.applied.size(), 2u);
    EXPECT_EQ(bBikes.applied[1].index, 1);
}

// A peer places only the bikes it sends, and only with a state that can
// stand: finite, not faster than a body can go, inside the track.
TEST_F(NetGameStateTest, ARecordIsTakenOnlyFromItsSenderSaneAndInsideTheTrack) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    struct Case {
        const char* what;
        i32 index;       // the record a sends a state for
        Vec3 position;
        Vec3 velocity;
        bool taken;
    };
    const Case cases[] = {
        {"its own rider", 1, Vec3(1, 2, 3), Vec3(6, 0, 0), true},
        {"another machine's rider", 0, Vec3(1, 2, 3), Vec3(6, 0, 0), false},
        {"a position of NaN", 1, Vec3(nan, 2, 3), Vec3(6, 0, 0), false},
        {"an infinite velocity", 1, Vec3(1, 2, 3), Vec3(0, inf, 0), false},
        {"3e38 metres a second", 1, Vec3(1, 2, 3), Vec3(3e38f, 0, 0), false},
        {"faster than any bike", 1, Vec3(1, 2, 3), Vec3(200, 200, 0), false},
        {"outside the track", 1, Vec3(1, 2, 3e6f), Vec3(6, 0, 0), false},
        {"3e38 metres away", 1, Vec3(3e38f, 2, 3), Vec3(6, 0, 0), false},
    };
    i32 frame = 100;
    for (const Case& c : cases) {
        NetBikeState state;
        state.position = c.position;
        state.velocity = c.velocity;
        u8 block[NetBikeBlock::kSize];
        NetBikeBlock::Encode(state, block);
        u8 bytes[128];
        NetWriter w(bytes, sizeof bytes);
        w.U8(NetMsg::kGameState);
        w.U16(NetFrameWord::Make(++frame, b.raceNumber));
        w.U8(u8(c.index));
        w.Compact(NetGameState::kNoValueKey, 0);
        w.Bytes(block, sizeof block);
        bBikes.frame = frame;
        bBikes.applied.clear();
        Deliver(bytes, w.used);
        ASSERT_EQ(bBikes.applied.size(), c.taken ? 1u : 0u) << c.what;
        // Whatever it was, the message's frame counts: a sends a rider.
        EXPECT_EQ(bBikes.remote, frame) << c.what;
        if (c.taken) {
            EXPECT_EQ(b.records[1].copy.stateFrame, frame) << c.what;
        }
    }
}

// The race clock follows a peer only while the peer rides in the race and
// only as far as real time allows: a client believes its host's frame up
// to the lights' first frame at its own race's start and the frames of real
// time since; another client's no further than the host's.
TEST_F(NetGameStateTest, APeersFrameMovesTheClockOnlyWithinRealTime) {
    struct Case {
        const char* what;
        u32 ms;          // the clock's milliseconds (the race began at 1000)
        i32 local;       // this machine's frame
        i32 sent;        // the peer's frame
        bool sendsRider;
        bool raised;
    };
    const Case cases[] = {
        // -180 + 60 a second + 60 frames in flight.
        {"a peer a second ahead, ten seconds in", 11000, 300, 360, true, true},
        {"at the bound", 11000, 300, 480, true, true},
        {"past the bound", 11000, 300, 481, true, false},
        {"4000 frames ahead", 11000, 300, 4300, true, false},
        {"after a stall of ten seconds more", 21000, 300, 1050, true, true},
        {"a machine that sends no rider", 11000, 300, 310, false, false},
    };
    for (const Case& c : cases) {
        g_ms = c.ms;
        bBikes.frame = c.local;
        bBikes.remote = INT32_MIN;
        from->lastGameStateFrame = NetPlayer::kNoFrame;
        // Without a rider of its own the peer's records name b as their sender.
        b.records[1].sender = c.sendsRider ? 8 : 4;
        b.records[2].sender = c.sendsRider ? 9 : 4;
        u8 bytes[16];
        NetWriter w(bytes, sizeof bytes);
        w.U8(NetMsg::kGameState);
        w.U16(NetFrameWord::Make(c.sent, b.raceNumber));
        Deliver(bytes, w.used);
        EXPECT_EQ(bBikes.remote, c.raised ? c.sent : INT32_MIN) << c.what;
    }
    // Another client's frame: no further than the host's latest believed
    // frame (1050 above) or this machine's own.
    NetPlayer& other = *b.AddPlayer();
    b.SetPlayerId(other, 12);
    other.state = 5;
    b.records[2].sender = 12;
    g_ms = 31000;  // real time allows 1680
    struct Other {
        i32 local, sent;
        bool raised;
    };
    for (const Other& c : {Other{300, 1110, true}, Other{300, 1111, false}, Other{1200, 1260, true}}) {
        bBikes.frame = c.local;
        bBikes.remote = INT32_MIN;
        other.lastGameStateFrame = NetPlayer::kNoFrame;
        u8 bytes[16];
        NetWriter w(bytes, sizeof bytes);
        w.U8(NetMsg::kGameState);
        w.U16(NetFrameWord::Make(c.sent, b.raceNumber));
        NetReader r(bytes, w.used, 1);
        NetGameStates::Receive(b, other, r, bBikes);
        EXPECT_EQ(bBikes.remote, c.raised ? c.sent : INT32_MIN) << c.local << " " << c.sent;
    }
    // Before this machine's race has begun nothing is believed.
    b.clockRace = 0;
    g_ms = 100000;
    bBikes.remote = INT32_MIN;
    from->lastGameStateFrame = NetPlayer::kNoFrame;
    u8 bytes[16];
    NetWriter w(bytes, sizeof bytes);
    w.U8(NetMsg::kGameState);
    w.U16(NetFrameWord::Make(310, b.raceNumber));
    Deliver(bytes, w.used);
    EXPECT_EQ(bBikes.remote, INT32_MIN);
}

// One datagram in the peer's name whose frame lies 4,000 frames on (a
// forged source): it is dropped before its frame is remembered, so the
// peer's true states go on placing its bikes frame by frame; on a host
// too, for a client's.
TEST_F(NetGameStateTest, AForgedFrameFarAheadFreezesNoBike) {
    for (const bool host : {false, true}) {
        b.isHost = host ? 1 : 0;
        from->lastGameStateFrame = NetPlayer::kNoFrame;
        bBikes.applied.clear();
        u8 bytes[4096];
        aBikes.frame = 300;
        Deliver(bytes, Compose(bytes));
        ASSERT_EQ(bBikes.applied.size(), 2u) << host;
        // Ten seconds into the race real time allows frame 480: the forged
        // frame 4,300 is refused whole.
        aBikes.frame = 300 + 4000;
        bBikes.frame = 301;
        Deliver(bytes, Compose(bytes));
        EXPECT_EQ(bBikes.applied.size(), 2u) << host << ": no record of the forged message was placed";
        EXPECT_EQ(from->lastGameStateFrame, 300) << host;
        EXPECT_LE(bBikes.remote, 480) << host;
        // The peer's own states of the next frames are taken, each one.
        for (i32 f = 302; f < 320; f += 2) {
            aBikes.frame = f;
            bBikes.frame = f + 1;
            Deliver(bytes, Compose(bytes));
        }
        EXPECT_EQ(bBikes.applied.size(), 2u + 2 * 9) << host;
        EXPECT_EQ(from->lastGameStateFrame, 318) << host;
        EXPECT_EQ(b.records[1].copy.stateFrame, 318) << host;
    }
}

// The host starts the real time its clock is held against at its own
// starting lights: no client starts them before it.
TEST_F(NetGameStateTest, TheHostHoldsItsClientsToItsLightsAndRealTime) {
    a.isHost = 1;
    NetPlayer& client = *a.AddPlayer();
    a.SetPlayerId(client, 4);
    client.state = 5;
    a.records[0].sender = 4;
    g_ms = 5000;
    NetGameStates::MarkRaceStart(a, INT32_MIN + 100);
    EXPECT_EQ(NetGameStates::FrameBound(a), INT32_MIN) << "before its lights nothing counts";
    NetGameStates::MarkRaceStart(a, -180);
    g_ms = 7000;  // two seconds on: -180 + 120 + 60
    EXPECT_EQ(NetGameStates::FrameBound(a), 0);
    EXPECT_EQ(NetGameStates::BelievedBound(a, client, -60), 0);
    NetGameStates::MarkRaceStart(a, 500);
    EXPECT_EQ(NetGameStates::FrameBound(a), 0) << "once a race";
}

TEST_F(NetGameStateTest, TheFirstMessageAfterAResetGoesWhateverTheFrame) {
    NetPlayer& peer = *a.AddPlayer();
    a.SetPlayerId(peer, 4);
    peer.state = 5;
    peer.address.Set(Plat::Udp::Ipv4(10, 0, 0, 2), 41455, 0, nullptr);
    peer.sendInterval = 4;
    a.gameStateInterval = 2;
    for (i32 frame : {0, 2000000000, -180}) {
        peer.lastGameStateSendFrame = NetPlayer::kNoFrame;
        peer.out = NetOutgoing();
        a.gameStateTimer = 10;
        a.stepsSinceState = NetPlayer::kFramesLong;
        aBikes.frame = frame;
        NetGameStates::Send(a, aBikes);
        EXPECT_EQ(peer.lastGameStateSendFrame, frame) << frame;
        EXPECT_GT(peer.out.used, 0u) << frame;
    }
    // Then a message each time the race has stepped three times since the
    // last (-177, -174, ...), which goes to the peer once its send interval
    // has passed too.
    std::vector<i32> sent;
    for (i32 frame = -179; frame <= -165; ++frame) {
        a.gameStateTimer = 10;
        aBikes.frame = frame;
        NetGameStates::Send(a, aBikes);
        if (peer.lastGameStateSendFrame == frame) sent.push_back(frame);
    }
    EXPECT_EQ(sent, (std::vector<i32>{-174, -168}));
    // Session frames in which the race did not step (the window timer's)
    // count no step.
    for (i32 k = 0; k < 5; ++k) {
        a.gameStateTimer = 10;
        NetGameStates::Send(a, aBikes);
    }
    EXPECT_EQ(peer.lastGameStateSendFrame, -168);
    // Nothing while the game-state timer has not passed the interval.
    a.gameStateTimer = 2;
    aBikes.frame = 1000;
    NetGameStates::Send(a, aBikes);
    EXPECT_EQ(peer.lastGameStateSendFrame, -168);
}

}  // namespace net_game_state_test
