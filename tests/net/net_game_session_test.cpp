// Sessions between machines over the virtual network (losses, repeats and
// reordering): the join handshake, the refusals, the silences after which a
// machine is given up, leaving and closing; the player ids and colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/shell/game_flags.h"
#include "core/text/text_ids.h"
#include "net/chat_log.h"
#include "net/net_datagram.h"
#include "net/net_direct_session.h"
#include "net/net_local_view.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "platform/net/virtual_network.h"
#include "race/state/game_settings.h"

namespace {

using Plat::Udp::Ipv4;

const u32 kHostIp = Ipv4(10, 1, 0, 1);
const u32 kClientIp = Ipv4(10, 1, 0, 2);
const u32 kPeerIp = Ipv4(10, 1, 0, 9);

class NamedView final : public NetLocalView {
public:
    NamedView(std::string n, i32 riders) : name(std::move(n)), count(riders) {}
    i32 RiderCount() const override { return count; }
    const char* RiderName(i32) const override { return name.c_str(); }
    std::string name;
    i32 count;
};

// One machine of the network with its direct (or local) session.
struct Station {
    Station(Plat::Udp::VirtualNetwork& network, u32 ip, const char* name, i32 riders, bool local = false)
        : machine(network.AddMachine(ip), 41455, 41456), view(name, riders) {
        if (local)
            session = std::make_unique<NetLocalSession>(machine);
        else
            session = std::make_unique<NetDirectSession>(machine);
        session->view = &view;
    }
    NetDirectSession& Direct() { return static_cast<NetDirectSession&>(*session); }
    NetMachine machine;
    NamedView view;
    std::unique_ptr<NetGameSession> session;
};

class NetGameSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags = Game::flags;
        Game::flags = Game::kFlagFrontend;
        savedMaxBikes = GameSettings::maxBikes.Get();
        GameSettings::maxBikes.Set(16);
    }
    void TearDown() override {
        Game::flags = savedFlags;
        GameSettings::maxBikes.Set(savedMaxBikes);
    }
    // Frames in which the given stations run; the network ticks each frame.
    static void Run(Plat::Udp::VirtualNetwork& network, std::vector<Station*> running, int frames) {
        for (int f = 0; f < frames; ++f) {
            for (Station* s : running) s->session->TickTasks();
            network.Tick();
        }
    }
    static bool Joined(Station& host, Station& client) {
        const NetSession& cs = client.session->session;
        if (!cs.local || cs.local->state != 2 || !cs.host || cs.host->state != 2) return false;
        const NetPlayer* known = host.session->session.FindPlayer(cs.local->id);
        return known && known->state == 2;
    }
    // Runs until the client has joined (at most the frames given); the frames taken.
    static int JoinAndWait(Plat::Udp::VirtualNetwork& network, Station& host, Station& client, int limit = 3000) {
        host.session->Host(nullptr);
        client.Direct().Join(kHostIp, 41455);
        for (int f = 0; f < limit; ++f) {
            host.session->TickTasks();
            client.session->TickTasks();
            network.Tick();
            if (Joined(host, client)) return f;
        }
        return -1;
    }
    u32 savedFlags = 0;
    i32 savedMaxBikes = 16;
};

// Raw datagrams from a socket of the peer machine.
struct Peer {
    Peer(Plat::Udp::VirtualNetwork& network, u32 ip, u16 port = 41455)
        : transport(network.AddMachine(ip)), socket(transport.Open(port, true, nullptr)) {}
    void Send(const std::vector<u8>& message, u32 ip, u16 port = 41455, u16 senderId = 0) {
        NetOutgoing out;
        out.Append(message.data(), u32(message.size()));
        const u32 n = out.Finish();
        out.bytes[0] = u8(senderId >> 8);
        out.bytes[1] = u8(senderId);
        transport.SendTo(socket, out.bytes, n, {ip, port});
    }
    // The type of every message of every datagram waiting.
    std::vector<u8> AllTypes() {
        std::vector<u8> types;
        u8 buffer[2048];
        Plat::Udp::Endpoint from;
        for (long n; (n = transport.ReceiveFrom(socket, buffer, sizeof buffer, &from)) >= 2;) {
            // On the wire bytes 0-1 hold the sender's id; the walk reads the length there.
            buffer[0] = u8((n - 2) & 0xFF);
            buffer[1] = u8((n - 2) >> 8);
            NetMessageWalk walk;
            if (!walk.Begin(NetReader(buffer, u32(n)))) continue;
            NetReader message(buffer, 0);
            u8 type = 0;
            while (walk.Next(message, type)) types.push_back(type);
        }
        return types;
    }
    // The first message type of every datagram waiting.
    std::vector<u8> Types() {
        std::vector<u8> types;
        u8 buffer[2048];
        Plat::Udp::Endpoint from;
        for (;;) {
            const long n = transport.ReceiveFrom(socket, buffer, sizeof buffer, &from);
            if (n < 0) break;
            if (n >= 3) types.push_back(u8(buffer[2] & NetMsg::kTypeMask));
        }
        return types;
    }
    Plat::Udp::Transport& transport;
    Plat::Udp::Socket socket;
};

template <typename Message>
std::vector<u8> Written(const Message& m) {
    u8 buffer[1400];
    NetWriter w(buffer, sizeof buffer);
    NetMessage::Write(w, m);
    return std::vector<u8>(buffer, buffer + w.used);
}

int Count(const std::vector<u8>& types, u8 type) {
    int n = 0;
    for (u8 t : types) n += t == type;
    return n;
}

// The peer joins the host's session for one rider (its raw Join): the
// host's record of it, in state 0 until its PlayerInfo.
NetPlayer* PeerJoins(Plat::Udp::VirtualNetwork& network, Station& host, Peer& peer) {
    NetJoin join;
    join.ridersWanted = 1;
    peer.Send(Written(join), kHostIp);
    for (int f = 0; f < 2; ++f) {
        host.session->TickTasks();
        network.Tick();
    }
    NetSession& s = host.session->session;
    for (int i = 0; i < s.playerCount; ++i)
        if (s.players[i] != s.local) return s.players[i];
    return nullptr;
}

// A machine's information: its id and riders, each of the name given.
NetPlayerInfo Info(u16 id, int riders, const char* name) {
    NetPlayerInfo info;
    info.id = id;
    info.riderCount = u8(riders);
    for (auto& r : info.riders) std::snprintf(r.name, sizeof r.name, "%s", name);
    return info;
}

std::vector<u8> InfoMessage(const NetPlayerInfo& info) {
    u8 bytes[600];
    NetWriter w(bytes, sizeof bytes);
    if (!NetMessage::Write(w, NetMsg::kPlayerInfo, info)) return {};
    return std::vector<u8>(bytes, bytes + w.used);
}

TEST_F(NetGameSessionTest, TheHandshakeEndsInStateTwoOnBothSidesThroughLossesRepeatsAndReordering) {
    for (u64 seed : {1u, 2u, 3u}) {
        Plat::Udp::VirtualNetwork network(seed);
        network.SetConditions({0.2, 0.05, 0, 6});
        Station host(network, kHostIp, "Hosting Hana", 1);
        Station client(network, kClientIp, "Client Carl", 2);
        const int frames = JoinAndWait(network, host, client);
        ASSERT_GE(frames, 0) << "seed " << seed;
        // Each knows the other's riders.
        Run(network, {&host, &client}, 200);
        const NetPlayer* known = host.session->session.FindPlayer(client.session->session.local->id);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(known->riderCount, 2);
        EXPECT_STREQ(known->riders[1].name, "Client Carl");
        EXPECT_STREQ(client.session->session.host->riders[0].name, "Hosting Hana");
        EXPECT_EQ(host.session->FreeRiderSlots(), 13);
        EXPECT_EQ(client.Direct().join.step, NetJoinTask::kJoined);
        EXPECT_EQ(client.session->CurrentEvent(), nullptr);
    }
}

// A joiner whose first Join is lost, whose first answer is lost, or who asks
// before the host listens asks again about once a second, and joins on a
// later Join; the host takes the repeats as the same join: one seat, one id.
TEST_F(NetGameSessionTest, AJoinerAsksAgainUntilAnsweredAndItsRepeatsTakeOneSeat) {
    enum class Loss { kFirstJoin, kFirstAnswer, kHostNotListening };
    const struct {
        Loss loss;
        const char* what;
    } cases[] = {{Loss::kFirstJoin, "the first Join lost"},
                 {Loss::kFirstAnswer, "the first JoinAccepted lost"},
                 {Loss::kHostNotListening, "the first Join sent before the host listens"}};
    // Less than the pace of the Joins: only the first is lost.
    const int kLostFrames = NetGameSession::kJoinPace / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Plat::Udp::VirtualNetwork network(21);
        Station host(network, kHostIp, "Host", 1);
        Station client(network, kClientIp, "Client", 2);
        if (c.loss == Loss::kFirstJoin) network.Cut(kClientIp, kHostIp, true);
        if (c.loss == Loss::kFirstAnswer) network.Cut(kHostIp, kClientIp, true);
        if (c.loss != Loss::kHostNotListening) host.session->Host(nullptr);
        client.Direct().Join(kHostIp, 41455);
        NetSession& hs = host.session->session;
        NetSession& cs = client.session->session;
        int joinedAt = -1;
        for (int f = 0; f < 4 * NetGameSession::kJoinPace && joinedAt < 0; ++f) {
            if (f == kLostFrames) {
                if (c.loss == Loss::kHostNotListening) {
                    host.session->Host(nullptr);
                } else {
                    network.Cut(kClientIp, kHostIp, false);
                    network.Cut(kHostIp, kClientIp, false);
                }
            }
            const bool hostRuns = f >= kLostFrames || c.loss != Loss::kHostNotListening;
            Run(network, hostRuns ? std::vector<Station*>{&host, &client} : std::vector<Station*>{&client}, 1);
            if (f == kLostFrames - 1) {
                EXPECT_EQ(cs.local->state, 0) << "nothing answered yet";
                // A lost answer leaves the seat given: the host has the joiner, unjoined.
                EXPECT_EQ(hs.playerCount, c.loss == Loss::kFirstAnswer ? 2 : c.loss == Loss::kFirstJoin ? 1 : 0);
            }
            if (Joined(host, client)) joinedAt = f;
        }
        if (joinedAt < 0) {
            ADD_FAILURE() << "never joined";
            continue;
        }
        EXPECT_GE(joinedAt, NetGameSession::kJoinPace) << "not before the next Join";
        EXPECT_LT(joinedAt, 2 * NetGameSession::kJoinPace) << "on the first Join after the loss";
        EXPECT_EQ(client.session->joinsSent, 2);
        // The repeats are the same join.
        Run(network, {&host, &client}, 3 * NetGameSession::kJoinPace);
        EXPECT_EQ(client.Direct().join.step, NetJoinTask::kJoined);
        EXPECT_EQ(hs.playerCount, 2);
        EXPECT_EQ(host.session->FreeRiderSlots(), 16 - 1 - 2);
        const NetPlayer* known = hs.FindPlayer(cs.local->id);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(known->riderCount, 2);
        EXPECT_EQ(known->state, 2);
        EXPECT_EQ(cs.playerCount, 2);
    }
}

TEST_F(NetGameSessionTest, AJoinAskingForMoreRidersThanAreFreeEndsWithTheSessionFullText) {
    GameSettings::maxBikes.Set(2);
    Plat::Udp::VirtualNetwork network(4);
    network.SetConditions({0.2, 0.05, 0, 6});
    Station host(network, kHostIp, "Host", 1);
    Station client(network, kClientIp, "Pair", 2);
    EXPECT_EQ(JoinAndWait(network, host, client, 600), -1);
    const NetEvent* event = client.session->CurrentEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->kind, NetEventKind::kEnded);
    EXPECT_EQ(event->text, TextIds::Net::kSessionFull);
    // The refused machine is gone from the host.
    EXPECT_EQ(host.session->session.playerCount, 1);
}

TEST_F(NetGameSessionTest, JoinsFromOneAddressAreAnsweredAgainAndOthersAreRefused) {
    Plat::Udp::VirtualNetwork network(5);
    Station host(network, kHostIp, "Host", 1);
    host.session->Host(nullptr);
    Peer peer(network, kPeerIp);
    NetJoin join;
    join.ridersWanted = 1;
    // A Join, the same Join again: the same machine, accepted twice.
    peer.Send(Written(join), kHostIp);
    Run(network, {&host}, 2);
    peer.Send(Written(join), kHostIp);
    Run(network, {&host}, 2);
    std::vector<u8> types = peer.Types();
    EXPECT_EQ(Count(types, NetMsg::kJoinAccepted), 2);
    EXPECT_EQ(host.session->session.playerCount, 2);
    // Two Joins that arrive together get one answer, no longer than a Join.
    peer.Send(Written(join), kHostIp);
    peer.Send(Written(join), kHostIp);
    Run(network, {&host}, 2);
    u8 buffer[2048];
    Plat::Udp::Endpoint from;
    std::vector<long> answers;
    for (long n; (n = peer.transport.ReceiveFrom(peer.socket, buffer, sizeof buffer, &from)) >= 0;) answers.push_back(n);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], long(2 + Written(join).size()));
    // A message other than a Join from a machine nobody knows: Leave.
    Peer stranger(network, Ipv4(10, 1, 0, 10));
    NetProgress progress;
    stranger.Send(Written(progress), kHostIp);
    Run(network, {&host}, 2);
    EXPECT_EQ(stranger.Types(), std::vector<u8>{NetMsg::kLeave});
}

// A joiner started before its host: the host's game runs, its session
// current but hosting nothing yet. Its Joins get no answer (any other
// datagram still gets a Leave), and it asks on until the host is up, half
// a minute later.
TEST_F(NetGameSessionTest, AJoinerStartedBeforeItsHostJoinsOnceTheHostIsUp) {
    Plat::Udp::VirtualNetwork network(22);
    network.SetConditions({0.2, 0.05, 0, 6});
    Station host(network, kHostIp, "Host", 1);
    Station client(network, kClientIp, "Client", 1);
    host.session->Activate();
    client.Direct().Join(kHostIp, 41455);
    Peer stranger(network, kPeerIp);
    NetProgress progress;
    stranger.Send(Written(progress), kHostIp);
    Run(network, {&host, &client}, 30 * 60);
    EXPECT_EQ(stranger.Types(), std::vector<u8>{NetMsg::kLeave});
    const NetEvent* event = client.session->CurrentEvent();
    EXPECT_TRUE(!event || event->kind != NetEventKind::kEnded) << "still asking";
    ASSERT_NE(client.session->session.local, nullptr);
    EXPECT_EQ(client.session->session.local->state, 0);
    EXPECT_GE(client.session->joinsSent, 29);
    host.session->Host(nullptr);
    int frames = 0;
    while (!Joined(host, client) && frames < 6 * NetGameSession::kJoinPace) {
        Run(network, {&host, &client}, 1);
        ++frames;
    }
    EXPECT_TRUE(Joined(host, client)) << "joined once the host is up";
    Run(network, {&host, &client}, 2);
    EXPECT_EQ(client.Direct().join.step, NetJoinTask::kJoined);
}

// A member that sends its information again and again is answered at the
// host's pace, not once a message: a HostInfo is larger than a PlayerInfo
// whose names are shorter than the host's.
TEST_F(NetGameSessionTest, AMembersRepeatedInformationIsAnsweredAtAPace) {
    Plat::Udp::VirtualNetwork network(23);
    Station host(network, kHostIp, "A host with a long name indeed", 1);
    host.session->Host(nullptr);
    Peer peer(network, kPeerIp);
    NetPlayer* known = PeerJoins(network, host, peer);
    ASSERT_NE(known, nullptr);
    const std::vector<u8> message = InfoMessage(Info(known->id, 1, "M"));
    ASSERT_FALSE(message.empty());
    peer.AllTypes();
    const int kFrames = 10 * NetGameSession::kHostInfoPace;
    for (int f = 0; f < kFrames; ++f) {
        peer.Send(message, kHostIp, 41455, known->id);
        Run(network, {&host}, 1);
    }
    EXPECT_EQ(known->state, 2);
    const std::vector<u8> types = peer.AllTypes();
    EXPECT_EQ(Count(types, NetMsg::kHostInfo), kFrames / NetGameSession::kHostInfoPace)
        << "the first answers at once (the machine joins), then one each " << NetGameSession::kHostInfoPace << " frames";
}

// A joined machine rides the riders its join was granted: its information
// claiming more changes nothing of the free places.
TEST_F(NetGameSessionTest, APlayerInfoClaimingMoreRidersThanTheJoinGrantedIsHeldToTheGrant) {
    GameSettings::maxBikes.Set(4);
    Plat::Udp::VirtualNetwork network(12);
    Station host(network, kHostIp, "Host", 1);
    host.session->Host(nullptr);
    Peer peer(network, kPeerIp);
    NetPlayer* known = PeerJoins(network, host, peer);
    ASSERT_NE(known, nullptr);
    NetPlayerInfo info = Info(known->id, 4, "Greedy");
    info.riders[0].colour = 200;  // past the table
    const std::vector<u8> message = InfoMessage(info);
    ASSERT_FALSE(message.empty());
    peer.Send(message, kHostIp, 41455, known->id);
    Run(network, {&host}, 2);
    EXPECT_EQ(known->state, 2);
    EXPECT_EQ(known->riderCount, 1);
    EXPECT_EQ(known->riders[0].colour, NetPlayer::kLastColour);
    EXPECT_EQ(host.session->FreeRiderSlots(), 2);
    // Another machine still finds its place.
    Station client(network, kClientIp, "Client", 1);
    client.Direct().Join(kHostIp, 41455);
    bool joined = false;
    for (int f = 0; f < 600 && !joined; ++f) {
        Run(network, {&host, &client}, 1);
        joined = Joined(host, client);
    }
    EXPECT_TRUE(joined);
}

// Joins that never go on (from one machine's many sockets) hold no record
// for long: when every record is held the oldest past its grace gives way,
// and each is given up after the joining frames.
TEST_F(NetGameSessionTest, HalfOpenJoinsGiveWayToANewJoinAndAreGivenUp) {
    Plat::Udp::VirtualNetwork network(13);
    Station host(network, kHostIp, "Host", 1);
    host.session->Host(nullptr);
    Plat::Udp::Transport& many = network.AddMachine(kPeerIp);
    std::vector<Plat::Udp::Socket> sockets;
    for (int i = 0; i < 30; ++i) sockets.push_back(many.Open(u16(6000 + i), false, nullptr));
    NetJoin join;
    join.ridersWanted = 1;
    NetOutgoing out;
    const std::vector<u8> message = Written(join);
    out.Append(message.data(), u32(message.size()));
    const u32 n = out.Finish();
    out.bytes[0] = out.bytes[1] = 0;
    // Each socket asks again every second, as a joiner does.
    auto ask = [&] {
        for (Plat::Udp::Socket socket : sockets) many.SendTo(socket, out.bytes, n, {kHostIp, 41455});
    };
    NetSession& s = host.session->session;
    ask();
    Run(network, {&host}, 2);
    EXPECT_EQ(s.playerCount, NetSession::kMaxPlayers) << "every record held";
    Station client(network, kClientIp, "Client", 1);
    client.Direct().Join(kHostIp, 41455);
    bool joined = false;
    for (int f = 0; f < 400 && !joined; ++f) {
        if (f % 60 == 0) ask();
        Run(network, {&host, &client}, 1);
        joined = Joined(host, client);
    }
    EXPECT_TRUE(joined) << "a join finds its record once the half-open ones are past their grace";
    // Left alone, the half-open joins are given up.
    Run(network, {&host, &client}, NetGameSession::kMostJoiningFrames + 10);
    EXPECT_EQ(s.playerCount, 2);
    EXPECT_TRUE(Joined(host, client));
}

// A machine that has not finished joining says nothing to the chat: not
// even in the datagram of its Join.
TEST_F(NetGameSessionTest, AStrangersChatBesideItsJoinShowsNothing) {
    Plat::Udp::VirtualNetwork network(14);
    Station host(network, kHostIp, "Host", 1);
    host.session->Host(nullptr);
    Peer peer(network, kPeerIp);
    NetJoin join;
    join.ridersWanted = 1;
    NetChat chat;
    chat.count = 1;
    chat.lines[0].number = 1;
    std::snprintf(chat.lines[0].text, sizeof chat.lines[0].text, "hi\nNetRace: forged");
    NetOutgoing out;
    for (const std::vector<u8>& m : {Written(join), Written(chat)}) out.Append(m.data(), u32(m.size()));
    const u32 n = out.Finish();
    out.bytes[0] = out.bytes[1] = 0;
    peer.transport.SendTo(peer.socket, out.bytes, n, {kHostIp, 41455});
    const i32 before = ChatLog::Count();
    Run(network, {&host}, 3);
    EXPECT_EQ(ChatLog::Count(), before);
    EXPECT_EQ(host.session->session.playerCount, 2) << "the join itself is taken";
}

TEST_F(NetGameSessionTest, TheLocalSessionAnswersAJoinWithLeave) {
    Plat::Udp::VirtualNetwork network(6);
    Station local(network, kHostIp, "Sofa", 2, true);
    local.session->Host(nullptr);
    Peer peer(network, kPeerIp);
    NetJoin join;
    join.ridersWanted = 1;
    peer.Send(Written(join), kHostIp);
    Run(network, {&local}, 3);
    const std::vector<u8> types = peer.Types();
    EXPECT_GE(Count(types, NetMsg::kLeave), 1);
    EXPECT_EQ(Count(types, NetMsg::kJoinAccepted), 0);
    EXPECT_EQ(local.session->session.playerCount, 1);
}

TEST_F(NetGameSessionTest, ASilentHostEndsTheClientWithConnectionLostAfter480Frames) {
    Plat::Udp::VirtualNetwork network(7);
    network.SetConditions({0.2, 0.05, 0, 6});
    Station host(network, kHostIp, "Host", 1);
    Station client(network, kClientIp, "Client", 1);
    ASSERT_GE(JoinAndWait(network, host, client), 0);
    Run(network, {&host, &client}, 100);
    int frames = 0;
    i32 silent = 0;  // the frames of silence the client counted before the end
    while (!client.session->CurrentEvent() && frames < 1000) {
        silent = client.session->session.host->framesSinceReceive;
        Run(network, {&client}, 1);
        ++frames;
    }
    const NetEvent* event = client.session->CurrentEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->kind, NetEventKind::kEnded);
    EXPECT_EQ(event->text, TextIds::Net::kConnectionLost);
    EXPECT_EQ(silent, 479);
    EXPECT_LE(frames, 481);
}

TEST_F(NetGameSessionTest, TheHostRemovesASilentClientAfter720FramesWithoutAMessage) {
    Plat::Udp::VirtualNetwork network(8);
    Station host(network, kHostIp, "Host", 1);
    Station client(network, kClientIp, "Client", 1);
    ASSERT_GE(JoinAndWait(network, host, client), 0);
    Run(network, {&host, &client}, 100);
    // Whatever the client was sent so far is read away.
    Run(network, {&client}, 1);
    int frames = 0;
    i32 silent = 0;
    const u16 clientId = client.session->session.local->id;
    while (host.session->session.playerCount > 1 && frames < 1000) {
        silent = host.session->session.FindPlayer(clientId)->framesSinceReceive;
        Run(network, {&host}, 1);
        ++frames;
    }
    EXPECT_EQ(host.session->session.playerCount, 1);
    EXPECT_EQ(silent, 719);
    EXPECT_LE(frames, 721);
    // No reject was sent to it: its socket holds no 0x16..0x19.
    u8 buffer[2048];
    Plat::Udp::Endpoint from;
    const i32 socket = client.machine.sockets[0];
    for (;;) {
        const long n = client.machine.transport->ReceiveFrom(socket, buffer, sizeof buffer, &from);
        if (n < 0) break;
        if (n == 3) {
            EXPECT_FALSE(buffer[2] >= NetMsg::kSessionFull && buffer[2] <= NetMsg::kSessionClosed);
        }
    }
    // The departed rider is announced on the host.
    EXPECT_EQ(host.session->session.departedCount, 1);
}

TEST_F(NetGameSessionTest, LeavingSendsSixNoticesAndLeavesNoPlayerBehind) {
    for (bool hostLeaves : {false, true}) {
        Plat::Udp::VirtualNetwork network(9);
        Station host(network, kHostIp, "Host", 1);
        Station client(network, kClientIp, "Client", 1);
        ASSERT_GE(JoinAndWait(network, host, client), 0);
        Run(network, {&host, &client}, 100);
        Station& leaving = hostLeaves ? host : client;
        Station& staying = hostLeaves ? client : host;
        // Whatever was on its way arrives and is read first.
        Run(network, {&staying}, 3);
        bool ended = false;
        leaving.session->End([&ended]() { ended = true; });
        Run(network, {&leaving}, 5);
        EXPECT_TRUE(ended);
        EXPECT_EQ(leaving.session->session.playerCount, 0);
        EXPECT_EQ(leaving.session->session.active, 0);
        EXPECT_FALSE(leaving.session->IsCurrent());
        for (const NetPlayer& p : leaving.machine.pool) EXPECT_EQ(p.session, nullptr);
        const u8 notice = hostLeaves ? NetMsg::kSessionClosed : NetMsg::kLeave;
        u8 buffer[2048];
        Plat::Udp::Endpoint from;
        int notices = 0;
        for (;;) {
            const long n = staying.machine.transport->ReceiveFrom(staying.machine.sockets[0], buffer, sizeof buffer,
                                                                  &from);
            if (n < 0) break;
            notices += n == 3 && buffer[2] == notice;
        }
        // Six notices; a leaving client also refuses, with a Leave of its own,
        // the datagram the host queued before (its chat message, sent every
        // half second even when it carries no line).
        EXPECT_GE(notices, 6) << (hostLeaves ? "host" : "client");
        EXPECT_LE(notices, hostLeaves ? 6 : 7) << (hostLeaves ? "host" : "client");
    }
}

// A notice in a machine's name, from its address and with its id (a forged
// source), ends nothing while that machine goes on talking: a Leave in a
// client's name to the host, a closing in the host's name to the client.
// Its own notice, after which it is silent, is taken.
TEST_F(NetGameSessionTest, ANoticeInAMachinesNameEndsNothingWhileThatMachineTalks) {
    for (const bool toHost : {true, false}) {
        Plat::Udp::VirtualNetwork network(12);
        Station host(network, kHostIp, "Host", 1);
        Station client(network, kClientIp, "Client", 1);
        ASSERT_GE(JoinAndWait(network, host, client), 0);
        Run(network, {&host, &client}, 60);
        Station& named = toHost ? client : host;
        const u16 namedId = named.session->session.local->id;
        NetOutgoing forged;
        const u8 notice = toHost ? NetMsg::kLeave : NetMsg::kSessionClosed;
        forged.Append(&notice, 1);
        const u32 length = forged.Finish();
        forged.bytes[0] = u8(namedId >> 8);
        forged.bytes[1] = u8(namedId);
        // Forged notices every frame for two seconds.
        for (int f = 0; f < 120; ++f) {
            named.machine.transport->SendTo(named.machine.sockets[0], forged.bytes, length,
                                            {toHost ? kHostIp : kClientIp, 41455});
            Run(network, {&host, &client}, 1);
        }
        Run(network, {&host, &client}, 60);
        EXPECT_TRUE(Joined(host, client)) << toHost;
        EXPECT_EQ(client.session->CurrentEvent(), nullptr) << toHost;
        // Its own notice: taken within the quiet frames (and the delays).
        named.session->End(nullptr);
        Run(network, {&named}, 5);
        EXPECT_EQ(named.session->session.active, 0) << toHost;
        Station& other = toHost ? host : client;
        int frames = 0;
        auto taken = [&] {
            return toHost ? host.session->session.playerCount == 1 : client.session->CurrentEvent() != nullptr;
        };
        while (!taken() && frames < 200) {
            Run(network, {&other}, 1);
            ++frames;
        }
        EXPECT_TRUE(taken()) << toHost;
        EXPECT_LE(frames, NetGameSession::kLeaveQuietFrames + 5) << toHost;
        if (!toHost) {
            const NetEvent* event = client.session->CurrentEvent();
            ASSERT_NE(event, nullptr);
            EXPECT_EQ(event->text, TextIds::Net::kSessionClosed);
        }
    }
}

TEST_F(NetGameSessionTest, AClosedSessionTellsTheClientWithTheClosedText) {
    Plat::Udp::VirtualNetwork network(10);
    network.SetConditions({0.2, 0.05, 0, 6});
    Station host(network, kHostIp, "Host", 1);
    Station client(network, kClientIp, "Client", 1);
    ASSERT_GE(JoinAndWait(network, host, client), 0);
    Run(network, {&host, &client}, 50);
    host.session->End(nullptr);
    // The client takes the closing once the host is quiet after it.
    Run(network, {&host, &client}, 30 + NetGameSession::kLeaveQuietFrames);
    const NetEvent* event = client.session->CurrentEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->text, TextIds::Net::kSessionClosed);
}

TEST(NetIds, NoIdIsZeroInUseOrStartsWithABackslash) {
    std::set<u16> inUse = {4 * 5, 4 * 6};
    u16 counter = 0;
    std::set<u16> seen;
    for (int i = 0; i < 0x3FFF; ++i) {
        counter = NetIds::Next(counter, [&inUse](u16 id) { return inUse.count(id) > 0; });
        const u16 id = u16(counter * 4);
        ASSERT_NE(counter, 0);
        EXPECT_NE(id >> 8, 0x5C) << id;
        EXPECT_EQ(inUse.count(id), 0u) << id;
        seen.insert(id);
    }
    // Every counter value but 0, the 64 whose id starts with 0x5C and the
    // two in use comes round.
    EXPECT_EQ(seen.size(), size_t(0x3FFF - 64 - 2));
    // All taken: none.
    EXPECT_EQ(NetIds::Next(7, [](u16) { return true; }), 0);
}

TEST_F(NetGameSessionTest, ColoursGoToTheLeastUsedIndexTiesToTheSmallest) {
    Plat::Udp::VirtualNetwork network(11);
    Station host(network, kHostIp, "Host", 2);
    NetSession& s = host.session->session;
    host.session->Host(nullptr);
    struct Case {
        std::vector<std::vector<i32>> others;  // colours of the riders of the other machines
        i32 riders;
        std::vector<i32> expected;
    };
    const Case cases[] = {
        {{}, 3, {1, 2, 3}},
        {{{1, 2}}, 2, {3, 4}},
        {{{1}, {1, 3}}, 2, {2, 4}},
        {{{2, 3, 4}}, 1, {1}},
    };
    for (const Case& c : cases) {
        for (int i = s.playerCount - 1; i >= 0; --i)
            if (s.players[i] != s.local) s.RemovePlayer(*s.players[i]);
        // The host's own riders take part too: give them colours of a case.
        s.local->riderCount = 0;
        u16 id = 100;
        for (const auto& machineColours : c.others) {
            NetPlayer& p = *s.AddPlayer();
            s.SetPlayerId(p, id += 4);
            p.riderCount = i32(machineColours.size());
            for (size_t r = 0; r < machineColours.size(); ++r) p.riders[r].colour = machineColours[r];
        }
        NetPlayer& joining = *s.AddPlayer();
        joining.riderCount = c.riders;
        host.session->AssignColours(joining);
        for (i32 r = 0; r < c.riders; ++r) EXPECT_EQ(joining.riders[r].colour, c.expected[size_t(r)]) << r;
    }
}

}  // namespace
