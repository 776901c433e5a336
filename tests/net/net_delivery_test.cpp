// Send intervals, the session slots and their sequence numbers, what Acks,
// statuses and set-ups do, and the pace of what the host sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "career/standings.h"
#include "core/shell/game_flags.h"
#include "net/net_datagram.h"
#include "net/net_delivery.h"
#include "net/net_messages.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"
#include "net/net_slots.h"
#include "platform/net/virtual_network.h"
#include "tests/net/net_test_machines.h"

namespace {

using Plat::Udp::Ipv4;

// Game flags for the length of a test.
struct NetGameFlags {
    explicit NetGameFlags(u32 flags) : saved(Game::flags) { Game::flags = flags; }
    ~NetGameFlags() { Game::flags = saved; }
    u32 saved;
};

// A host with two clients over a quiet virtual network.
struct NetThreeMachines {
    Plat::Udp::VirtualNetwork network{7};
    NetTest::Machine host{network.AddMachine(Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetTest::Machine one{network.AddMachine(Ipv4(10, 0, 0, 2)), 41455, 41456};
    NetTest::Machine two{network.AddMachine(Ipv4(10, 0, 0, 3)), 41455, 41456};
    NetThreeMachines() {
        NetTest::StartHost(host, Ipv4(10, 0, 0, 1), 1);
        NetTest::Join(host, Ipv4(10, 0, 0, 1), one, Ipv4(10, 0, 0, 2), 8, 2);
        NetTest::Join(host, Ipv4(10, 0, 0, 1), two, Ipv4(10, 0, 0, 3), 12, 1);
    }
    NetPlayer& HostViewOf(u16 id) { return *host.session.FindPlayer(id); }
};

// The types of the messages queued to a player since the last call.
std::vector<u8> NetQueuedTypes(NetPlayer& p) {
    std::vector<u8> types;
    if (!p.out.HasData()) return types;
    const u32 n = p.out.Finish();
    NetMessageWalk walk;
    walk.Begin(NetReader(p.out.bytes, n));
    NetReader m;
    u8 type;
    while (walk.Next(m, type)) types.push_back(type);
    p.out.Clear();
    return types;
}

TEST(NetDelivery, SendIntervalTable) {
    struct Case {
        u32 bandwidth;
        i32 riders, players, interval;
    };
    const Case cases[] = {
        {64, 4, 2, 2},    // 60 / 64 rounds to 0: raised to 2
        {64, 16, 8, 6},   // 8192 / 128 / 7 = 9.14 a second
        {32, 16, 8, 13},  // 4.57 a second
        {16, 16, 4, 22},  // 2.67 a second
        {1, 16, 8, 30},   // far too slow: 30 at most
        {0, 16, 8, 30},   // a peer that says 0
        {65535, 16, 8, 2},
        {64, 16, 1, 2},  // alone
        {64, 0, 4, 2},   // no rider records yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetPacing::SendInterval(c.bandwidth, c.riders, c.players), c.interval)
            << c.bandwidth << " " << c.riders << " " << c.players;
}

TEST(NetDelivery, IntervalsFollowTheBandwidthOnlyInARace) {
    NetThreeMachines m;
    NetSession& s = m.host.session;
    s.riderRecordCount = 16;
    s.local->bandwidth = 16;
    m.HostViewOf(8).bandwidth = 1;
    m.HostViewOf(8).sendInterval = 9;
    {
        NetGameFlags frontend(Game::kFlagFrontend);
        s.gameStateInterval = 7;
        s.UpdateSendIntervals();
        EXPECT_EQ(s.gameStateInterval, 2);
        EXPECT_EQ(m.HostViewOf(8).sendInterval, 9);  // left as it was
    }
    NetGameFlags race(Game::kFlagRaceRunning);
    s.UpdateSendIntervals();
    EXPECT_EQ(m.HostViewOf(8).sendInterval, 30);
    EXPECT_EQ(s.local->sendInterval, NetPacing::SendInterval(16, 16, 3));
    EXPECT_EQ(s.gameStateInterval, s.local->sendInterval);
}

TEST(NetDelivery, SlotSequenceRisesOnlyWhenItsBytesChange) {
    NetGameFlags frontend(Game::kFlagFrontend);
    NetThreeMachines m;
    NetSession& s = m.host.session;
    NetSlots::Build(s);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(s.slotSequence[k], k >= 4 && k <= 9 ? 0 : 1) << k;
    for (int i = 0; i < s.playerCount; ++i) std::memset(s.players[i]->resend, 0, 11);

    NetSlots::Build(s);  // the same bytes again
    for (int k = 0; k < 11; ++k) EXPECT_EQ(s.slotSequence[k], k >= 4 && k <= 9 ? 0 : 1) << k;
    for (int i = 0; i < s.playerCount; ++i)
        for (int k = 0; k < 11; ++k) EXPECT_EQ(s.players[i]->resend[k], 0);

    s.raceSettings[17] ^= 1;  // one byte
    NetSlots::Build(s);
    EXPECT_EQ(s.slotSequence[1], 2);
    for (int k = 0; k < 11; ++k) {
        if (k == 1) continue;
        EXPECT_EQ(s.slotSequence[k], k >= 4 && k <= 9 ? 0 : 1) << k;
    }
    EXPECT_EQ(m.HostViewOf(8).resend[1], 1);
    EXPECT_EQ(m.HostViewOf(12).resend[1], 1);
    EXPECT_EQ(s.local->resend[1], 0);
    EXPECT_EQ(m.HostViewOf(8).resend[2], 0);

    // A machine that leaves shortens the player list: its length changed.
    m.HostViewOf(12).state = NetPlayer::kStateLeft;
    NetSlots::Build(s);
    EXPECT_EQ(s.slotSequence[2], 2);
    EXPECT_EQ(s.slotSequence[10], 2);
    EXPECT_EQ(s.slots[2].Length(), 5u + 2 * 3);

    // Slots 4-9 are written once a race number is set; slot 10 not in a race.
    s.raceNumber = 1;
    s.riderRecordCount = 3;
    NetSlots::Build(s);
    for (int k = 4; k <= 9; ++k) EXPECT_EQ(s.slotSequence[k], 1) << k;
    NetGameFlags race(Game::kFlagRaceRunning);
    m.HostViewOf(8).riders[0].points = 25;
    NetSlots::Build(s);
    EXPECT_EQ(s.slotSequence[10], 2);
}

TEST(NetDelivery, AnAckFlagsOnlyTheSlotsItIsBehindOn) {
    NetThreeMachines m;
    NetSession& s = m.host.session;
    for (int k = 0; k < 11; ++k) s.slotSequence[k] = 10 + k;
    NetPlayer& p = m.HostViewOf(8);
    NetAck ack;
    for (int k = 0; k < 11; ++k) ack.applied[k] = u32(10 + k);
    ack.unknownCount = 1;
    ack.unknownIds[0] = 12;
    p.requestedIds[3] = 44;
    NetDelivery::OnAck(s, p, ack);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(p.resend[k], 0) << k;
    EXPECT_EQ(p.requestedIds[0], 12);
    EXPECT_EQ(p.requestedIds[3], 0);

    ack.applied[1] = 3;
    ack.applied[10] = 19;
    ack.unknownCount = 0;
    NetDelivery::OnAck(s, p, ack);
    for (int k = 0; k < 11; ++k) EXPECT_EQ(p.resend[k], k == 1 || k == 10 ? 1 : 0) << k;
    EXPECT_EQ(p.requestedIds[0], 0);
}

TEST(NetDelivery, AnOlderRiderSetupChangesNothing) {
    NetThreeMachines m;
    NetSession& s = m.host.session;
    NetPlayer& p = m.HostViewOf(8);
    NetRiderSetup setup;
    setup.sequence = 5;
    setup.riderCount = 2;
    setup.looks[0].rider = 7;
    setup.values[1] = 99;
    NetDelivery::OnRiderSetup(s, p, setup);
    EXPECT_EQ(p.riders[0].look.rider, 7);
    EXPECT_EQ(p.riders[1].value, 99);
    EXPECT_EQ(p.setupSequence, 5u);

    NetRiderSetup older = setup;
    older.sequence = 4;
    older.looks[0].rider = 3;
    older.values[1] = 1;
    NetDelivery::OnRiderSetup(s, p, older);
    EXPECT_EQ(p.riders[0].look.rider, 7);
    EXPECT_EQ(p.riders[1].value, 99);
    EXPECT_EQ(p.setupSequence, 5u);

    // More looks than the machine has riders: the rest are not placed.
    NetRiderSetup more = setup;
    more.sequence = 6;
    more.riderCount = 4;
    more.values[2] = 5;
    NetDelivery::OnRiderSetup(s, p, more);
    EXPECT_EQ(p.riders[2].value, -1);
    EXPECT_EQ(p.setupSequence, 6u);
}

TEST(NetDelivery, HostStatusAsksForAnAckAndTheSetUp) {
    NetThreeMachines m;
    NetSession& c = m.one.session;
    for (int k = 0; k < 11; ++k) c.slotSequence[k] = 2;
    NetHostStatus status;
    status.sequenceSum = 22;
    NetDelivery::OnHostStatus(c, status);
    EXPECT_EQ(c.ackNeeded, 0);
    // The first status builds the set-up message: sequence 1, to be sent.
    EXPECT_EQ(c.setupSequence, 1u);
    EXPECT_EQ(c.setupResend, 1);
    EXPECT_EQ(c.setup.Length(), 5u + 2 * (177 + 4));
    c.setupResend = 0;

    status.sequenceSum = 23;
    status.setupSequence = 1;
    status.hasTail = true;
    status.tailKind = 3;
    status.tailValue = 150;
    NetDelivery::OnHostStatus(c, status);
    EXPECT_EQ(c.ackNeeded, 1);
    EXPECT_EQ(c.setupSequence, 1u);  // the looks are the same
    EXPECT_EQ(c.setupResend, 0);
    EXPECT_EQ(c.laps, 3);
    EXPECT_EQ(c.leaderProgress, 150);

    c.local->riders[1].look.ratings[0] = 5;  // one byte of a look
    NetDelivery::OnHostStatus(c, status);
    EXPECT_EQ(c.setupSequence, 2u);
    EXPECT_EQ(c.setupResend, 1);
    c.setupResend = 0;
    status.setupSequence = 1;  // the host holds an older one
    NetDelivery::OnHostStatus(c, status);
    EXPECT_EQ(c.setupResend, 1);
}

// A slot update from the host, as the client's dispatch hands it over.
bool NetApplySlot(NetSession& c, u8 k, u32 sequence, const NetSlotPayload& payload) {
    u8 bytes[768];
    NetWriter w(bytes, sizeof bytes);
    w.U8(k);
    w.U32(sequence);
    payload.Write(w);
    NetSlotUpdate update{k, sequence, bytes + 5, w.used - 5};
    return NetSlots::Apply(c, update, bytes, w.used);
}

TEST(NetDelivery, ClientTakesOnlyNewerSlotsItCanPlace) {
    NetThreeMachines m;
    NetSession& c = m.one.session;
    NetSlotPayload settings;
    settings.slot = 1;
    settings.raceSettings[0] = 42;
    EXPECT_TRUE(NetApplySlot(c, 1, 3, settings));
    EXPECT_EQ(c.raceSettings[0], 42);
    EXPECT_EQ(c.slotSequence[1], 3);
    settings.raceSettings[0] = 41;
    NetApplySlot(c, 1, 3, settings);  // the same sequence: old news
    NetApplySlot(c, 1, 2, settings);
    EXPECT_EQ(c.raceSettings[0], 42);

    // The player list names a machine this client has not met: its state is
    // noted for the Ack and the slot stays unapplied.
    NetSlotPayload list;
    list.slot = 2;
    list.count = 3;
    list.players[0] = {4, 0x11};
    list.players[1] = {8, 0x02};
    list.players[2] = {12, 0x01};
    NetApplySlot(c, 2, 5, list);
    EXPECT_EQ(c.slotSequence[2], 0);
    EXPECT_EQ(c.unknownIds[0], 12);
    EXPECT_EQ(c.host->state, 1);
    EXPECT_EQ(c.host->riders[0].ready, 1);
    EXPECT_EQ(c.local->state, 2);  // its own state is its own
    NetApplySlot(c, 2, 5, list);
    EXPECT_EQ(c.unknownIds[1], 0);  // noted once

    NetPlayerInfo info;
    info.id = 12;
    info.riderCount = 1;
    std::strcpy(info.riders[0].name, "Newcomer");
    ASSERT_TRUE(NetDelivery::ApplyPeerInfo(c, info));
    NetApplySlot(c, 2, 5, list);
    EXPECT_EQ(c.slotSequence[2], 5);
    EXPECT_EQ(c.FindPlayer(12)->state, 1);

    // A machine the list no longer names goes, its rider with a departure.
    list.count = 2;
    NetApplySlot(c, 2, 6, list);
    EXPECT_EQ(c.FindPlayer(12), nullptr);
    EXPECT_EQ(c.departedCount, 1);
    EXPECT_STREQ(c.departed[0].name, "Newcomer");

    // Slot 3 leaves this machine's own riders alone; an unknown rider fails it.
    NetSlotPayload values;
    values.slot = 3;
    values.count = 2;
    values.numbers[0] = {5, 77};  // host rider 1
    values.numbers[1] = {9, 66};  // this machine's rider 1
    NetApplySlot(c, 3, 1, values);
    EXPECT_EQ(c.host->riders[1].value, 77);
    EXPECT_EQ(c.local->riders[1].value, -1);
    EXPECT_EQ(c.slotSequence[3], 1);
    values.numbers[1] = {21, 66};
    NetApplySlot(c, 3, 2, values);
    EXPECT_EQ(c.slotSequence[3], 1);

    // Slots 8 and 9 wait for this machine to know the race.
    NetSlotPayload senders;
    senders.slot = 8;
    senders.raceNumber = 2;
    senders.count = 2;
    senders.perRecord[0] = 9;
    senders.perRecord[1] = 4;
    c.riderRecordCount = 2;
    NetApplySlot(c, 8, 1, senders);
    EXPECT_EQ(c.slotSequence[8], 0);
    c.raceNumber = 2;
    c.riderRecordCount = 3;
    NetApplySlot(c, 8, 1, senders);  // too few records
    EXPECT_EQ(c.slotSequence[8], 0);
    c.riderRecordCount = 2;
    NetApplySlot(c, 8, 1, senders);
    EXPECT_EQ(c.slotSequence[8], 1);
    EXPECT_EQ(c.records[0].sender, 9);

    // Before this machine has joined nothing is taken.
    c.local->state = 0;
    settings.raceSettings[0] = 1;
    NetApplySlot(c, 1, 9, settings);
    EXPECT_EQ(c.raceSettings[0], 42);
}

// In a race the host sends no totals (slot 10 goes out between races): a
// client reckons the race's points from the confirmed values of slot 9 as
// the host does, and the totals that come later agree with it.
TEST(NetDelivery, ClientReckonsTheRacesPointsFromTheConfirmedValues) {
    NetThreeMachines m;
    NetSession& c = m.one.session;
    c.raceNumber = 1;
    c.riderRecordCount = 3;
    c.records[0].owner = c.records[0].sender = 8;  // this machine's rider 0
    c.records[1].owner = c.records[1].sender = 4;  // the host's rider 0
    c.records[2].computer = 1;
    c.records[2].sender = 4;
    c.host->state = 5;  // the host races
    struct Step {
        i32 confirmed[3];
        i32 local, host;  // the two riders' totals after it
    };
    const i32 first = Championship::PointsForPosition(0), second = Championship::PointsForPosition(1),
              third = Championship::PointsForPosition(2);
    const Step steps[] = {
        {{-1, 4000, -1}, 0, first},           // the host's rider finished first
        {{-1, 4000, 4500}, 0, first},         // a computer rider second
        {{5000, 4000, 4500}, third, first},   // this machine's third
        {{5000, 4000, 4500}, third, first},   // the same values again: no double count
        {{3900, 4000, 4500}, first, second},  // a late correction ranks anew
    };
    u32 sequence = 0;
    for (const Step& step : steps) {
        NetSlotPayload confirmed;
        confirmed.slot = 9;
        confirmed.raceNumber = 1;
        confirmed.count = 3;
        for (i32 r = 0; r < 3; ++r) confirmed.perRecord[r] = u32(step.confirmed[r]);
        ASSERT_TRUE(NetApplySlot(c, 9, ++sequence, confirmed));
        EXPECT_EQ(c.FindRider(8)->points, step.local) << "step " << sequence;
        EXPECT_EQ(c.FindRider(4)->points, step.host) << "step " << sequence;
    }
    // The host's totals between the races are the same; a late confirmed
    // value then changes no total.
    c.host->state = 2;
    NetSlotPayload totals;
    totals.slot = 10;
    totals.count = 2;
    totals.numbers[0] = {4, u32(second)};
    totals.numbers[1] = {8, u32(first)};
    ASSERT_TRUE(NetApplySlot(c, 10, 1, totals));
    EXPECT_EQ(c.FindRider(8)->points, first);
    EXPECT_EQ(c.FindRider(4)->points, second);
    {
        NetSlotPayload late;
        late.slot = 9;
        late.raceNumber = 1;
        late.count = 3;
        for (i32 r = 0; r < 3; ++r) late.perRecord[r] = u32(3000 + 10 * r);
        ASSERT_TRUE(NetApplySlot(c, 9, ++sequence, late));
        EXPECT_EQ(c.FindRider(8)->points, first);
        EXPECT_EQ(c.FindRider(4)->points, second);
    }

    // A series with qualifying rounds: the host's list says which race is a
    // qualifying round (its results give no points, the totals stay) and
    // which one it decided (ranked as any race).
    c.host->state = 5;
    c.raceSettings[NetRaceSettings::kGrid] = 1;
    struct Round {
        const char* what;
        u8 raceKind;
        i32 confirmed[3];
        i32 local, host;
    };
    const Round rounds[] = {
        {"qualifying round", u8(NetSlotPayload::kNoPoints | NetScoring::kQualify), {4000, 3900, 3800}, first, second},
        {"the race it decided", NetScoring::kChampionship, {4000, 3900, 3800}, first + third, second + second},
    };
    for (const Round& round : rounds) {
        NetRaceRules::TakeRaceKind(c, round.raceKind);
        for (i32 r = 0; r < 3; ++r) c.records[r].points = 0, c.records[r].final = 0, c.records[r].confirmed = -1;
        NetSlotPayload confirmed;
        confirmed.slot = 9;
        confirmed.raceNumber = 1;
        confirmed.count = 3;
        for (i32 r = 0; r < 3; ++r) confirmed.perRecord[r] = u32(round.confirmed[r]);
        ASSERT_TRUE(NetApplySlot(c, 9, ++sequence, confirmed));
        EXPECT_EQ(c.scoringKind, round.raceKind & 3) << round.what;
        EXPECT_EQ(c.FindRider(8)->points, round.local) << round.what;
        EXPECT_EQ(c.FindRider(4)->points, round.host) << round.what;
    }
}

TEST(NetDelivery, HostPacesSlotsStatusAndPeerInformation) {
    NetGameFlags frontend(Game::kFlagFrontend);
    NetThreeMachines m;
    NetSession& s = m.host.session;
    NetPlayer& p = m.HostViewOf(8);
    p.requestedIds[0] = 12;
    s.CountFrame();
    NetSlots::Build(s);  // slots 0-3 and 10 are new: flagged for every machine
    std::vector<std::pair<int, std::vector<u8>>> frames;
    for (int frame = 0; frame < 130; ++frame) {
        if (frame > 0) {
            s.CountFrame();
            NetSlots::Build(s);
        }
        NetDelivery::HostSend(s, p);
        std::vector<u8> types = NetQueuedTypes(p);
        if (!types.empty()) frames.push_back({frame, types});
    }
    // The host's own state changed at the first frame: slot 2 goes with each
    // of the next frames for 6 frames. Then one message per 8 frames.
    const std::vector<std::pair<int, std::vector<u8>>> expected = {
        {0, {NetMsg::kPeerInfo, 0x02, NetMsg::kHostStatus}},
        {1, {0x02}},
        {2, {0x02}},
        {3, {0x02}},
        {4, {0x02}},
        {5, {0x02}},
        {13, {0x00}},
        {21, {0x01}},
        {29, {0x03}},
        {37, {0x0A}},
        {61, {NetMsg::kHostStatus}},
        {122, {NetMsg::kHostStatus}},
    };
    EXPECT_EQ(frames, expected);
}

TEST(NetDelivery, StatusTailOnlyForMachinesOutsideTheRace) {
    NetThreeMachines m;
    NetSession& s = m.host.session;
    s.secondsLeft = 90;
    for (int state : {2, 5}) {
        NetPlayer& p = m.HostViewOf(8);
        p.state = state;
        p.framesSinceStatus = 100;
        NetDelivery::HostSend(s, p);
        const u32 n = p.out.Finish();
        p.out.Clear();
        NetMessageWalk walk;
        walk.Begin(NetReader(p.out.bytes, n));
        NetReader r;
        u8 type = 0;
        bool found = false;
        while (walk.Next(r, type)) {
            if (type != NetMsg::kHostStatus) continue;
            NetHostStatus status;
            ASSERT_TRUE(NetMessage::Read(r, status));
            EXPECT_EQ(status.hasTail, state == 2);
            if (status.hasTail) {
                EXPECT_EQ(status.tailKind, 255);
                EXPECT_EQ(status.tailValue, 90);
            }
            found = true;
        }
        EXPECT_TRUE(found) << state;
    }
}

TEST(NetDelivery, ClientSendsSetUpThenAckPacedToTheHost) {
    NetThreeMachines m;
    NetSession& c = m.one.session;
    NetHostStatus status;
    status.sequenceSum = 5;
    NetDelivery::OnHostStatus(c, status);
    ASSERT_EQ(c.ackNeeded, 1);
    ASSERT_EQ(c.setupResend, 1);
    c.unknownIds[2] = 12;
    NetDelivery::ClientSend(c);
    EXPECT_EQ(NetQueuedTypes(*c.host), std::vector<u8>{NetMsg::kRiderSetup});
    for (int frame = 1; frame < 8; ++frame) {
        c.CountFrame();
        NetDelivery::ClientSend(c);
        EXPECT_TRUE(NetQueuedTypes(*c.host).empty());
    }
    c.CountFrame();
    NetDelivery::ClientSend(c);
    const u32 n = c.host->out.Finish();
    NetMessageWalk walk;
    walk.Begin(NetReader(c.host->out.bytes, n));
    NetReader r;
    u8 type = 0;
    ASSERT_TRUE(walk.Next(r, type));
    EXPECT_EQ(type, NetMsg::kAck);
    NetAck ack;
    ASSERT_TRUE(NetMessage::Read(r, ack));
    EXPECT_EQ(ack.unknownCount, 1);
    EXPECT_EQ(ack.unknownIds[0], 12);
    EXPECT_EQ(c.unknownIds[2], 0);
    EXPECT_EQ(c.ackNeeded, 0);
}

}  // namespace
