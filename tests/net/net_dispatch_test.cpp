// Which messages a host and a client take, from whom, and which datagrams
// count as refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net_datagram.h"
#include "net/net_dispatch.h"
#include "net/net_messages.h"
#include "net/net_player.h"

namespace {

// Stands in for a game session behind NetDispatch and logs each message handler call as text, in
// order. Its message handlers return true, so a false from NetParse is the dispatch's own refusal,
// and a type absent from calls never reached a handler.
class NetRecordingHandlers : public NetHandlers {
public:
    bool host = false;
    const NetPlayer* hostPlayer = nullptr;
    NetPlayer* joined = nullptr;  // what a Join from nobody turns into
    std::vector<std::string> calls;

    bool IsHost() const override { return host; }
    const NetPlayer* HostPlayer() const override { return hostPlayer; }
    bool OnGameState(NetPlayer&, NetReader&) override {
        calls.push_back("state");
        return true;
    }
    bool OnChat(NetPlayer&, NetReader&) override {
        calls.push_back("chat");
        return true;
    }
    bool OnHostMessage(NetPlayer*& sender, u8 type, NetReader&) override {
        calls.push_back("host " + std::to_string(type) + (sender ? "" : " from nobody"));
        // The sender is a reference to the caller's pointer, so the messages after the Join in the
        // same datagram come from the joined player.
        if (!sender && type == NetMsg::kJoin) sender = joined;
        return true;
    }
    bool OnClientMessage(NetPlayer&, u8 type, NetReader&) override {
        calls.push_back("client " + std::to_string(type));
        return true;
    }
};

std::vector<u8> NetDatagramOfTypes(std::initializer_list<u8> types) {
    NetOutgoing out;
    for (u8 type : types) {
        // Types alone decide these tests, so each message is its type byte and three zeros.
        const u8 m[4] = {type, 0, 0, 0};
        out.Append(m, 4);
    }
    const u32 n = out.Finish();
    return std::vector<u8>(out.bytes, out.bytes + n);
}

// The sender is passed by value: a player that a Join puts in its place does not reach the test's
// next call.
bool NetParse(const std::vector<u8>& d, NetPlayer* sender, NetRecordingHandlers& h) {
    return NetDispatch::ParseDatagram(NetReader(d.data(), u32(d.size())), sender, h);
}

TEST(NetDispatch, HostTakesItsTypesFromKnownMachinesAndOnlyJoinFromNobody) {
    NetPlayer known, newcomer;
    for (int type = 0; type < 0x20; ++type) {
        NetRecordingHandlers h;
        h.host = true;
        const bool taken = NetParse(NetDatagramOfTypes({u8(type)}), &known, h);
        // With the client's list below, 0x15, 0x1B and 0x1E are taken on both sides, and 0x0B,
        // 0x1A, 0x1C, 0x1D and 0x1F on neither.
        const bool expected = type == 0x0C || type == 0x0D || type == 0x0E || type == 0x10 || type == 0x14 ||
                              type == 0x15 || type == 0x1B || type == 0x1E;
        EXPECT_EQ(taken, expected) << std::hex << type;
    }
    NetRecordingHandlers h;
    h.host = true;
    h.joined = &newcomer;
    EXPECT_TRUE(NetParse(NetDatagramOfTypes({NetMsg::kJoin, NetMsg::kPlayerInfo}), nullptr, h));
    // The log is in decimal: 14 is the Join (0x0E) and 16 the PlayerInfo (0x10), which already has
    // newcomer as its sender.
    EXPECT_EQ(h.calls, (std::vector<std::string>{"host 14 from nobody", "host 16"}));
    EXPECT_FALSE(NetParse(NetDatagramOfTypes({NetMsg::kAck}), nullptr, h));
    EXPECT_FALSE(NetParse(NetDatagramOfTypes({NetMsg::kGameState}), nullptr, h));
    EXPECT_FALSE(NetParse(NetDatagramOfTypes({NetMsg::kChat}), nullptr, h));
}

TEST(NetDispatch, ClientTakesItsTypesFromTheHostAndPassesOverOthers) {
    NetPlayer hostPlayer, peer;
    for (int type = 0; type < 0x20; ++type) {
        NetRecordingHandlers h;
        h.hostPlayer = &hostPlayer;
        const bool taken = NetParse(NetDatagramOfTypes({u8(type)}), &hostPlayer, h);
        const bool expected =
            type <= 0x0A || type == 0x0F || (type >= 0x11 && type <= 0x13) || (type >= 0x15 && type <= 0x19) ||
            type == 0x1B || type == 0x1E;
        EXPECT_EQ(taken, expected) << std::hex << type;
    }
    NetRecordingHandlers h;
    h.hostPlayer = &hostPlayer;
    // A slot update from another machine is passed over, not refused; its
    // game state is taken.
    EXPECT_TRUE(NetParse(NetDatagramOfTypes({0x03, NetMsg::kGameState}), &peer, h));
    // The true result alone would not show that 0x03 was skipped; the missing "client 3" does.
    EXPECT_EQ(h.calls, (std::vector<std::string>{"state"}));
    // A search reaching a client is refused, whoever sent it.
    EXPECT_FALSE(NetParse(NetDatagramOfTypes({NetMsg::kSearch}), nullptr, h));
}

TEST(NetDispatch, EndOfDataAndDamagedLengthsRefuseTheDatagram) {
    NetPlayer hostPlayer;
    NetRecordingHandlers h;
    h.hostPlayer = &hostPlayer;
    EXPECT_FALSE(NetParse(NetDatagramOfTypes({0x01, NetMsg::kEndOfData, 0x02}), &hostPlayer, h));
    // Messages are handed over as the walk meets them, so the one before the end marker has taken
    // effect although the datagram is refused; 0x02 is not reached.
    EXPECT_EQ(h.calls, (std::vector<std::string>{"client 1"}));
    // A length past the end refuses the datagram before any message is taken.
    h.calls.clear();
    std::vector<u8> d = NetDatagramOfTypes({0x01, 0x02});
    d.back() = 200;
    EXPECT_FALSE(NetParse(d, &hostPlayer, h));
    EXPECT_TRUE(h.calls.empty());
    // The header's length must lie inside the bytes received.
    d = NetDatagramOfTypes({0x01});
    // The length leaves out its own two bytes: this datagram is 6 bytes long with a length of 4,
    // so writing 6 claims two bytes too many.
    d[0] = u8(d.size());
    EXPECT_FALSE(NetParse(d, &hostPlayer, h));
    // A length of zero with nothing after it is an empty datagram, which is accepted.
    EXPECT_TRUE(NetParse({0x00, 0x00}, &hostPlayer, h));
}

}  // namespace
