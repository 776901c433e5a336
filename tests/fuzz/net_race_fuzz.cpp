// Fuzz target of a network race's readers: the first byte picks what the
// rest is, a GameState message body received from a known machine, or an
// entrant-list part a client rebuilds its rider records from (the other
// three parts well-formed), or a Progress message the host takes while the
// race runs. A game state goes the game's own way onto the bikes of a real
// race (three computer riders of the sample data under way, rewound after
// each input): NetGameStates::Receive, NetRaceBikesOfRace::Apply and
// NetSession::ApplyBikeState, then the race runs on. A Progress comes as
// the peer's datagram to the host's own handlers (NetDispatch::ParseDatagram
// with the game session's handlers, as its receive path hands them a known
// machine's datagram) between the host's session frames of that race
// (NetRace::SessionFrame: its own bikes' values, its copies watched, the
// points), which run on after it. Checks beyond "no crash": the bike this
// machine sends is not moved by the peer, every bike stays finite and
// within reach of the track while the race runs on; records stay at 16 or
// fewer and every confirmed value a peer's message sets comes from a
// machine that owns or sends its record. The test replays corpus/net_race.
// Built with -DVELKOR_FUZZ_NET_RACE and -fsanitize=fuzzer it is a
// libFuzzer target; without the sample data's race it says so and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bike/bike_body.h"
#include "core/shell/game_flags.h"
#include "net/net_bytes.h"
#include "net/net_direct_session.h"
#include "net/net_dispatch.h"
#include "net/net_game_state.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_packet.h"
#include "net/net_race.h"
#include "net/net_race_bikes.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"
#include "platform/net/virtual_network.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/kept_race.h"
#include "tools/racesim/race_run.h"

namespace net_race_fuzz {

// Frames the race runs on after an input's states are placed.
constexpr i32 kStepsAfter = 20;
// The race frame the input's states are received at (the seeds' frames
// lie just before it).
constexpr i32 kReceiveFrame = 500;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What is wrong with the race's bikes: one not finite, or out of the
// track's reach.
std::string BikesUnsound() {
    NetRaceBikesOfRace& bikes = NetRaceBikesOfRace::Get();
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* bike = Bikes::table[i];
        if (!bike || !bike->body) continue;
        const BikeBody& body = *bike->body;
        if (!Finite(body.position) || !Finite(body.velocity) || !Finite(body.angularVelocity))
            return "a bike that is not finite";
        if (!bikes.Inside(body.position)) return "a bike out of the track's reach";
    }
    return "";
}

// Machine 4 hosting race 2 with a peer, machine 8, both racing, and one
// rider record a (owner, sender) pair (owner 0: a computer rider); gives
// the peer's player.
NetPlayer* HostRace(NetSession& s, const std::vector<std::pair<u16, u16>>& records) {
    s.local = s.AddPlayer();
    s.SetPlayerId(*s.local, 4);
    s.local->state = 5;
    s.isHost = 1;
    NetPlayer* peer = s.AddPlayer();
    s.SetPlayerId(*peer, 8);
    peer->state = 5;
    s.riderRecordCount = i32(records.size());
    s.raceNumber = 2;
    for (size_t r = 0; r < records.size(); ++r) {
        s.records[r].owner = records[r].first;
        s.records[r].sender = records[r].second;
        s.records[r].computer = records[r].first == 0;
    }
    return peer;
}

// A session of four records: 0 sent here, 1 and 2 by the peer, 3 a
// computer rider sent here.
struct Race {
    Race() { peer = HostRace(s, {{4, 4}, {8, 8}, {9, 9}, {0, 5}}); }
    Plat::Udp::VirtualNetwork network{1};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetSession s{machine};
    NetPlayer* peer = nullptr;
};

// A well-formed entrant-list part k of race 3 with n riders.
std::vector<u8> Part(u8 k, u8 n) {
    NetSlotPayload p;
    p.slot = u8(4 + k);
    p.raceNumber = 3;
    p.slot1Sequence = 0;
    p.count = n;
    for (u8 i = 0; i < n; ++i) p.entrants[i].owner = u16(4 * (i + 1));
    u8 bytes[NetSlotBuffer::kCapacity];
    NetWriter w(bytes, sizeof bytes);
    w.U8(u8(4 + k));
    w.U32(1);
    p.Write(w);
    return std::vector<u8>(bytes, bytes + w.used);
}

// The host's game session of a race of its three bikes: record 0 its own,
// 1 the peer's, 2 a computer rider it sends.
struct HostedRace {
    HostedRace() {
        game.session.active = 1;
        peer = HostRace(game.session, {{4, 4}, {8, 8}, {0, 4}});
        game.session.host = game.session.local;
    }
    Plat::Udp::VirtualNetwork network{2};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetDirectSession game{machine};
    NetPlayer* peer = nullptr;
};

// Frames the host's race runs before and after the peer's Progress.
constexpr i32 kProgressFrames = 10;

// The body as a Progress of the peer, taken by the host while the race runs.
std::string ProgressDuringTheRace(const u8* body, u32 length) {
    TestSupport::KeptRace& kept = TestSupport::TheKeptRace();
    if (!kept.started) return "";
    HostedRace hosted;
    NetSession& s = hosted.game.session;
    const u32 flags = Game::flags;
    Game::flags |= Game::kFlagRaceRunning;
    std::string problem;
    auto frames = [&]() {
        for (i32 f = 0; f < kProgressFrames && problem.empty() && RaceSim::Step(); ++f) {
            NetRace::SessionFrame(hosted.game);
            problem = BikesUnsound();
        }
    };
    frames();
    // The datagram as the receive path hands it on: its length less two,
    // then the one message (its head byte, Progress, coded to run to the
    // datagram's end).
    std::vector<u8> datagram = {0, 0, NetMsg::kProgress};
    datagram.insert(datagram.end(), body, body + length);
    NetBytes::PutU16(datagram.data(), u16(std::min<size_t>(datagram.size() - 2, 0xFFFF)));
    if (problem.empty() && datagram.size() <= NetPacket::kCapacity) {
        // What the peer may not set: the records it neither owns nor sends.
        i32 others[NetMsg::kMaxRiderRecords];
        for (i32 r = 0; r < s.riderRecordCount && r < NetMsg::kMaxRiderRecords; ++r) {
            const NetRiderRecord& record = s.records[r];
            const bool peers = (record.owner & 0xFFFC) == 8 || (record.sender & 0xFFFC) == 8;
            others[r] = peers ? INT32_MIN : record.confirmed;
        }
        NetReader message(datagram.data(), u32(datagram.size()));
        NetDispatch::ParseDatagram(message, hosted.peer, hosted.game.handlers);
        if (s.riderRecordCount > NetMsg::kMaxRiderRecords) problem = "more than 16 records";
        for (i32 r = 0; r < s.riderRecordCount && r < NetMsg::kMaxRiderRecords && problem.empty(); ++r) {
            if (others[r] != INT32_MIN && s.records[r].confirmed != others[r])
                problem = "a value of a record machine 8 neither owns nor sends was taken";
        }
    }
    frames();
    Game::flags = flags;
    if (!TestSupport::RewindKeptRace() && problem.empty()) problem = "the race's own keyframe does not read back";
    return problem;
}

// placed: the bikes of the race a game state moved.
std::string FuzzOne(const u8* data, size_t size, i32* placed = nullptr) {
    if (size == 0) return "";
    Race race;
    NetSession& s = race.s;
    const u8 kind = data[0] % 3;
    const u8* body = data + 1;
    const u32 length = u32(size - 1);
    if (kind == 0) {
        TestSupport::KeptRace& kept = TestSupport::TheKeptRace();
        if (!kept.started) return "";
        // Record 0 is the bike this machine sends: no peer may move it.
        std::vector<Vec3> before;
        for (i32 i = 0; i < Bikes::count; ++i)
            before.push_back(Bikes::table[i] && Bikes::table[i]->body ? Bikes::table[i]->body->position : Vec3());
        const i32 frame = RaceClock::frame, remote = RaceClock::remoteFrame;
        const u32 flags = Game::flags;
        RaceClock::frame = kReceiveFrame;
        Game::flags |= Game::kFlagRaceRunning;
        NetReader r(body, length);
        NetGameStates::Receive(s, *race.peer, r, NetRaceBikesOfRace::Get());
        Game::flags = flags;
        RaceClock::frame = frame;
        RaceClock::remoteFrame = remote;
        std::string problem;
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (!Bikes::table[i] || !Bikes::table[i]->body || Bikes::table[i]->body->position == before[size_t(i)])
                continue;
            if (placed) ++*placed;
            if (i == 0) problem = "a bike this machine sends was moved";
        }
        if (problem.empty()) problem = BikesUnsound();
        for (i32 step = 0; step < kStepsAfter && problem.empty() && RaceSim::Step(); ++step) problem = BikesUnsound();
        if (!TestSupport::RewindKeptRace() && problem.empty()) problem = "the race's own keyframe does not read back";
        return problem;
    }
    if (kind == 1) {
        s.isHost = 0;
        for (u8 k = 0; k < 4; ++k) {
            const std::vector<u8> part = Part(k, 2);
            std::memcpy(s.entrantParts[k], part.data(), part.size());
            s.entrantPartLength[k] = u32(part.size());
        }
        const u32 kept = length < NetSlotBuffer::kCapacity ? length : NetSlotBuffer::kCapacity;
        std::memcpy(s.entrantParts[1], body, kept);
        s.entrantPartLength[1] = length;
        NetRaceRules::RebuildFromList(s);
        if (s.riderRecordCount > NetMsg::kMaxRiderRecords) return "more than 16 records";
        for (i32 r = 0; r < s.riderRecordCount; ++r)
            for (const RiderLook::Livery& l : s.records[r].look.livery)
                if (l.kind >= RiderLook::kLiveryKinds || l.text[8] != 0) return "a livery slot out of range";
        if (s.scoringKind < 0 || s.scoringKind > 3) return "a scoring kind out of range";
        return "";
    }
    return ProgressDuringTheRace(body, length);
}

std::vector<std::pair<std::string, std::vector<u8>>> Seeds() {
    std::vector<std::pair<std::string, std::vector<u8>>> seeds;
    auto add = [&](const char* name, u8 kind, const std::vector<u8>& rest) {
        std::vector<u8> bytes{kind};
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        seeds.emplace_back(name, bytes);
    };
    // Game states: two records of race 2 at frame 498, one of a bike sent
    // here, each a bike block of 3.0 everywhere (a bike at (3, 3, 3)).
    std::vector<u8> state{u8(498 & 0xFF), u8((498 >> 8) | (2 << 6))};
    for (u8 index : {u8(1), u8(0), u8(7)}) {
        state.push_back(index);
        state.push_back(0x3F);
        state.push_back(0);
        state.insert(state.end(), 56, 0x40);
    }
    add("state_three_records", 0, state);
    // A bike of the race placed where it stands, moving on at 30 m/s: the
    // race runs on with it.
    if (TestSupport::TheKeptRace().started && Bikes::table[1] && Bikes::table[1]->body) {
        u8 flags = 0, key = 0;
        u32 value = 0;
        NetBikeState placed;
        NetRaceBikesOfRace::Get().Capture(1, &flags, &key, &value, placed);
        placed.velocity = Vec3(30, 0, 0);
        u8 block[NetBikeBlock::kSize];
        NetBikeBlock::Encode(placed, block);
        std::vector<u8> onTrack{u8(499 & 0xFF), u8((499 >> 8) | (2 << 6)), 1, 0x3F, 0};
        onTrack.insert(onTrack.end(), block, block + sizeof block);
        add("state_on_the_track", 0, onTrack);
    }
    // 4,000 frames on: refused whole.
    std::vector<u8> ahead = state;
    ahead[0] = u8((kReceiveFrame + 4000) & 0xFF);
    ahead[1] = u8((((kReceiveFrame + 4000) >> 8) & 0x1F) | (2 << 6));
    add("state_far_ahead", 0, ahead);
    add("state_truncated", 0, std::vector<u8>(state.begin(), state.begin() + 40));
    add("state_empty", 0, {});
    add("list_part", 1, Part(1, 4));
    add("list_part_too_many", 1, Part(1, 4) /* count rewritten below */);
    seeds.back().second[1 + NetSlotPayload::kEntrantHead] = 9;
    add("list_part_qualifying_round", 1, Part(1, 3));
    seeds.back().second[1 + NetSlotPayload::kEntrantHead - 1] = NetSlotPayload::kNoPoints | 3;
    // Livery slots 0 and 1 of the first entrant's look: a kind past the
    // last, and a shape.
    add("list_part_livery_kinds", 1, Part(1, 2));
    const size_t slots = 1 + NetSlotPayload::kEntrantHead + 3 + 1 + 4 + 2 * 13;
    seeds.back().second[slots] = RiderLook::kKindMark;
    seeds.back().second[slots + 1] = 200;
    seeds.back().second[slots + 18] = RiderLook::kKindMark;
    seeds.back().second[slots + 19] = 4;
    add("list_short", 1, {5, 0, 0, 0});
    add("progress_own_and_other", 2, {0x00, u8(2 * 20 + 1), 0x55, u8(2 * 20 + 0), 0x66, u8(2 * 20 + 3), 0x77});
    add("progress_other_race", 2, {0x00, u8(1 * 20 + 1), 0x55});
    return seeds;
}

TEST(NetRaceFuzz, CorpusKeepsTheRecordsSound) {
    const u32 saved = Game::flags;
    Game::flags = Game::kFlagRaceRunning;
    int files = 0;
    for (const auto& [name, bytes] : TestSupport::FuzzCorpus("net_race")) {
        i32 placed = 0;
        EXPECT_EQ(FuzzOne(bytes.data(), bytes.size(), &placed), "") << name;
        // The game's own placement moved the bike the peer sends (record
        // 1: the seeds' record 0 is this machine's, record 7 ends them).
        if (name == "state_three_records" || name == "state_on_the_track") {
            EXPECT_EQ(placed, 1) << name;
        }
        if (name == "state_far_ahead") {
            EXPECT_EQ(placed, 0) << name;
        }
        ++files;
    }
    EXPECT_TRUE(TestSupport::TheKeptRace().started) << "the sample data's race";
    EXPECT_GE(files, 10);
    Game::flags = saved;
}

// The corpus is what the seeds above write; run this to write it again.
TEST(NetRaceFuzz, DISABLED_WriteCorpus) {
    const std::filesystem::path folder = std::filesystem::path(VELKOR_SOURCE_DIR) / "tests/fuzz/corpus/net_race";
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : Seeds()) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

}  // namespace net_race_fuzz

#ifdef VELKOR_FUZZ_NET_RACE
// Without its race two of its three readers would go untried: said once,
// then stop.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TestSupport::FuzzNeedsRace(TestSupport::TheKeptRace().started, "net_race", TestSupport::TheKeptRace().why);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::flags = Game::kFlagRaceRunning;
    TestSupport::FuzzAbortOn(net_race_fuzz::FuzzOne(data, size));
    return 0;
}
#endif
