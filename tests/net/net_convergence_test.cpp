// The host's session state reaches every client over a bad network: three
// clients over a virtual network that loses 30% of the datagrams, repeats
// 10% and delays them by 1 to 5 frames (so they overtake each other), while
// the host's state changes for a while and then rests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/random.h"
#include "core/shell/game_flags.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"
#include "platform/net/virtual_network.h"
#include "tests/net/net_test_machines.h"

namespace {

using Plat::Udp::Ipv4;

constexpr int kChangingFrames = 600;
// Frames after the last change within which every client has it all. A
// machine a client has not met costs it a round of status, Ack, peer
// information and player list, each lost 30% of the time: the slowest of the
// hundred seeds takes about 1360 frames.
constexpr int kConvergenceBound = 1800;

u32 NetIpOf(int machine) { return Ipv4(10, 0, 0, u8(1 + machine)); }

// What a client does with a complete entrant list while no race runs: takes
// the race number and rebuilds its rider records (the race set-up's job; the
// test needs it so that slots 8 and 9 have records to fill).
void NetTakeEntrantList(NetSession& c) {
    NetSlotPayload parts[4];
    for (int i = 0; i < 4; ++i) {
        if (c.entrantPartLength[i] < NetSlotPayload::kEntrantHead) return;
        NetReader r(c.entrantParts[i] + 5, c.entrantPartLength[i] - 5);
        if (!parts[i].Read(r, u8(4 + i))) return;
        if (parts[i].raceNumber != parts[0].raceNumber) return;
        if (parts[i].slot1Sequence > u32(c.slotSequence[1])) return;
    }
    if (parts[0].raceNumber == c.raceNumber) return;
    c.raceNumber = parts[0].raceNumber;
    c.riderRecordCount = 0;
    for (const NetSlotPayload& part : parts)
        for (int e = 0; e < part.count; ++e) {
            NetRiderRecord& record = c.records[c.riderRecordCount++];
            record = NetRiderRecord();
            record.owner = record.sender = part.entrants[e].owner;
            record.computer = part.entrants[e].entrantByte >> 7;
            record.colour = part.entrants[e].entrantByte & 0x7F;
            record.look = part.entrants[e].look;
        }
}

// Where a client falls short of the host; empty when it has it all.
std::string NetDifference(NetSession& h, NetSession& c) {
    for (int k = 0; k < 11; ++k)
        if (c.slotSequence[k] != h.slotSequence[k])
            return "slot " + std::to_string(k) + " at " + std::to_string(c.slotSequence[k]) + " of " +
                   std::to_string(h.slotSequence[k]);
    if (std::memcmp(c.raceSettings, h.raceSettings, sizeof h.raceSettings) != 0) return "race settings";
    int listed = 0;
    for (int i = 0; i < h.playerCount; ++i) {
        const NetPlayer& hp = *h.players[i];
        if (hp.state == 0 || hp.state == NetPlayer::kStateLeft) continue;
        ++listed;
        const NetPlayer* cp = c.FindPlayer(hp.id);
        if (!cp) return "machine " + std::to_string(hp.id) + " unknown";
        if (cp != c.local && cp->StateByte() != hp.StateByte()) return "state of " + std::to_string(hp.id);
        for (int r = 0; r < hp.riderCount; ++r)
            if (cp->riders[r].points != hp.riders[r].points) return "points of " + std::to_string(hp.id);
    }
    if (c.playerCount != listed) return "machines: " + std::to_string(c.playerCount);
    if (h.raceNumber != 0) {
        for (int k = 4; k <= 7; ++k)
            if (c.entrantPartLength[k - 4] != h.slots[k].Length() ||
                std::memcmp(c.entrantParts[k - 4], h.slots[k].bytes, h.slots[k].Length()) != 0)
                return "entrant part " + std::to_string(k - 4);
        if (c.raceNumber != h.raceNumber || c.riderRecordCount != h.riderRecordCount) return "race";
        for (int r = 0; r < h.riderRecordCount; ++r)
            if (c.records[r].sender != h.records[r].sender || c.records[r].confirmed != h.records[r].confirmed)
                return "record " + std::to_string(r);
    }
    return "";
}

// One change to the host's session state, drawn from the seed.
void NetChangeHost(NetSession& h, Random& random) {
    const u32 pick = random.Next() % 8;
    NetPlayer& p = *h.players[random.Next() % u32(h.playerCount)];
    switch (pick) {
    case 0: h.raceSettings[random.Next() % 136] = u8(random.Next()); break;
    case 1:
        if (&p != h.local) p.state = 1 + i32(random.Next() % 3);
        break;
    case 2: p.riders[random.Next() % u32(p.riderCount)].ready ^= 1; break;
    case 3: p.riders[random.Next() % u32(p.riderCount)].points += i32(random.Next() % 25); break;
    case 4: {
        // The host starts a race of every rider.
        ++h.raceNumber;
        h.raceSlot1Sequence = u32(h.slotSequence[1]);
        h.riderRecordCount = 0;
        for (int i = 0; i < h.playerCount; ++i)
            for (int r = 0; r < h.players[i]->riderCount; ++r) {
                NetRiderRecord& record = h.records[h.riderRecordCount++];
                record = NetRiderRecord();
                record.owner = record.sender = u16(h.players[i]->id | r);
                record.colour = h.players[i]->riders[r].colour;
                record.look.rider = i8(h.riderRecordCount);
            }
        break;
    }
    case 5:
        if (h.riderRecordCount > 0) h.records[random.Next() % u32(h.riderRecordCount)].confirmed = i32(random.Next() % 5000);
        break;
    case 6:
        if (h.riderRecordCount > 0) h.records[random.Next() % u32(h.riderRecordCount)].sender = h.local->id;
        break;
    default: h.local->state = 1 + i32(random.Next() % 2); break;
    }
}

struct NetConvergence {
    int framesAfterChanges = -1;  // -1: never converged
    std::string lastDifference;
    Plat::Udp::VirtualNetwork::Counts counts;
};

NetConvergence NetRunSeed(u64 seed) {
    Plat::Udp::VirtualNetwork network(seed);
    network.SetConditions({0.3, 0.1, 1, 5});
    std::vector<std::unique_ptr<NetTest::Machine>> machines;
    for (int i = 0; i < 4; ++i)
        machines.push_back(std::make_unique<NetTest::Machine>(network.AddMachine(NetIpOf(i)), 41455, 41456));
    NetTest::Machine& host = *machines[0];
    NetTest::StartHost(host, NetIpOf(0), 2);
    const int riders[] = {0, 4, 1, 3};
    for (int i = 1; i < 4; ++i) NetTest::Join(host, NetIpOf(0), *machines[size_t(i)], NetIpOf(i), u16(4 * (i + 1)), riders[i]);

    Random random;
    random.state = seed * 0x9E3779B97F4A7C15ull + 1;
    NetConvergence result;
    for (int frame = 0; frame < kChangingFrames + kConvergenceBound; ++frame) {
        if (frame < kChangingFrames && random.Next() % 16 == 0) NetChangeHost(host.session, random);
        NetTest::HostFrame(host);
        for (int i = 1; i < 4; ++i) {
            NetTest::Machine& client = *machines[size_t(i)];
            NetTest::ClientFrame(client);
            NetTakeEntrantList(client.session);
        }
        network.Tick();
        if (frame < kChangingFrames) continue;
        std::string difference;
        for (int i = 1; i < 4 && difference.empty(); ++i)
            difference = NetDifference(host.session, machines[size_t(i)]->session);
        result.lastDifference = difference;
        if (difference.empty()) {
            result.framesAfterChanges = frame - kChangingFrames;
            break;
        }
    }
    result.counts = network.counts();
    return result;
}

TEST(NetConvergence, EveryClientReachesTheHostsStateOverABadNetwork) {
    const u32 saved = Game::flags;
    Game::flags = Game::kFlagFrontend;
    int worst = 0;
    for (u64 seed = 1; seed <= 100; ++seed) {
        const NetConvergence r = NetRunSeed(seed);
        EXPECT_GE(r.framesAfterChanges, 0) << "seed " << seed << ": " << r.lastDifference;
        if (r.framesAfterChanges > worst) worst = r.framesAfterChanges;
        // The link really was bad.
        EXPECT_GT(r.counts.lost, r.counts.sent / 5) << seed;
        EXPECT_GT(r.counts.duplicated, 0u) << seed;
    }
    std::printf("worst convergence: %d frames after the last change (bound %d)\n", worst, kConvergenceBound);
    Game::flags = saved;
}

}  // namespace
