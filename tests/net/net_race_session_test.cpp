// A network race list between a host and two clients over the virtual
// network: the host's start reaches every machine through the slots, a
// machine in the list enters the race once, and a machine outside it is told
// so and waits for the next; a client's progress reaches the host's records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "career/mode_settings.h"
#include "career/record_layout.h"
#include "core/shell/game_flags.h"
#include "core/text/text_ids.h"
#include "net/net_bytes.h"
#include "net/net.h"
#include "net/net_direct_session.h"
#include "net/net_game_state.h"
#include "net/net_local_view.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_race.h"
#include "net/net_race_rules.h"
#include "net/net_race_seats.h"
#include "platform/net/virtual_network.h"
#include "race/state/bike_session.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/race_setup.h"
#include "tests/net/net_copy_ride.h"
#include "tests/support/log_capture.h"
#include "track/cheats.h"

namespace net_race_session_test {

using Plat::Udp::Ipv4;

const u32 kHostIp = Ipv4(10, 2, 0, 1);

class OneRiderView final : public NetLocalView {
public:
    i32 RiderCount() const override { return 1; }
    const char* RiderName(i32) const override { return "Rider"; }
};

struct Station {
    Station(Plat::Udp::VirtualNetwork& network, u32 ip) : machine(network.AddMachine(ip), 41455, 41456) {
        session = std::make_unique<NetDirectSession>(machine);
        session->view = &view;
    }
    NetMachine machine;
    OneRiderView view;
    std::unique_ptr<NetDirectSession> session;
    NetSession& S() { return session->session; }
};

std::vector<u32> entered;
NetSession* entering = nullptr;
void CountEntry() { entered.push_back(entering ? entering->raceNumber : 0); }

class NetRaceSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::ResetDefaults();
        savedFlags = Game::flags;
        Game::flags = Game::kFlagFrontend;
        savedMaxBikes = GameSettings::maxBikes.Get();
        GameSettings::maxBikes.Set(6);
        savedEnter = NetRace::enterRace;
        NetRace::enterRace = &CountEntry;
        entered.clear();
    }
    void TearDown() override {
        GameSettings::ResetDefaults();
        Game::flags = savedFlags;
        GameSettings::maxBikes.Set(savedMaxBikes);
        NetRace::enterRace = savedEnter;
    }
    void Run(std::vector<Station*> stations, int frames) {
        for (int f = 0; f < frames; ++f) {
            for (Station* s : stations) {
                entering = &s->S();
                s->session->TickTasks();
            }
            network.Tick();
        }
    }
    bool Join(Station& host, Station& client) {
        client.session->Join(kHostIp, 41455);
        for (int f = 0; f < 3000; ++f) {
            Run({&host, &client}, 1);
            const NetSession& cs = client.S();
            if (cs.local && cs.local->state == 2 && host.S().FindPlayer(cs.local->id)) return true;
        }
        return false;
    }

    // The host hosts, a joins, and the host starts a series of two races
    // with computer riders up to "game/max_bikes" (6), which reaches a.
    void StartWithComputers(Station& host, Station& a) {
        host.session->Host(nullptr);
        ASSERT_TRUE(Join(host, a));
        host.S().raceSettings[NetRaceSettings::kComputers] = 1;
        host.S().raceSettings[NetRaceSettings::kRaceCount] = 2;
        Run({&host, &a}, 60);
        NetRaceRules::StartOnHost(host.S(), GameSettings::maxBikes.Get(), nullptr);
        ASSERT_EQ(host.S().riderRecordCount, 6);
        Run({&host, &a}, 400);
    }

    Plat::Udp::VirtualNetwork network{11};
    u32 savedFlags = 0;
    i32 savedMaxBikes = 16;
    void (*savedEnter)() = nullptr;
};

TEST_F(NetRaceSessionTest, EveryListedMachineEntersOnceAndALateJoinerWaitsForTheNextRace) {
    Station host(network, kHostIp), a(network, Ipv4(10, 2, 0, 2)), late(network, Ipv4(10, 2, 0, 3));
    StartWithComputers(host, a);
    if (HasFatalFailure()) return;
    ASSERT_EQ(a.S().raceNumber, 1u);
    ASSERT_EQ(a.S().riderRecordCount, 6);
    for (i32 r = 0; r < 6; ++r) {
        EXPECT_EQ(a.S().records[r].owner, host.S().records[r].owner) << r;
        EXPECT_EQ(a.S().records[r].computer, host.S().records[r].computer) << r;
        EXPECT_EQ(a.S().records[r].sender, host.S().records[r].sender) << r << ": slot 8 carries the senders";
    }
    EXPECT_EQ(entered, std::vector<u32>{1}) << "the client entered race 1 once";

    // A machine that joins now finds a list without its rider.
    a.S().acknowledgedRace = 1;  // what the race set-up does
    ASSERT_TRUE(Join(host, late));
    Run({&host, &a, &late}, 400);
    EXPECT_EQ(late.S().raceNumber, 1u);
    EXPECT_EQ(late.S().acknowledgedRace, 1u);
    EXPECT_EQ(entered, std::vector<u32>{1}) << "the late machine did not enter";
    // It is told so; the pop-up's close clears the message.
    ASSERT_NE(late.session->CurrentEvent(), nullptr);
    EXPECT_EQ(late.session->CurrentEvent()->kind, NetEventKind::kMessage);
    EXPECT_EQ(late.session->CurrentEvent()->text, TextIds::Net::kNotInRace);
    late.session->network.event.Clear();

    // The next race has every machine in it.
    NetRaceRules::StartOnHost(host.S(), GameSettings::maxBikes.Get(), nullptr);
    Run({&host, &a, &late}, 400);
    EXPECT_EQ(host.S().raceNumber, 2u);
    EXPECT_TRUE(NetRaceRules::LocalMachineRides(late.S()));
    ASSERT_EQ(entered.size(), 3u);
    EXPECT_EQ(entered[1], 2u);
    EXPECT_EQ(entered[2], 2u);
}

// The bikes of a machine's race as the game state reads and places them:
// each stands at its record's index along the x axis; the records placed on
// this machine's copies are noted.
class StillBikes final : public NetRaceBikes {
public:
    i32 RaceFrame() const override { return frame; }
    void RaiseRemoteFrame(i32) override {}
    bool Capture(i32 index, u8* flags, u8* key, u32* value, NetBikeState& state) override {
        *flags = 0;
        *key = NetGameState::kNoValueKey;
        *value = 0;
        state.position = Vec3(f32(index), 0, 0);
        return true;
    }
    void Apply(i32 index, u8, u8, u32, const NetBikeState&, i32) override { placed.insert(index); }
    i32 frame = -180;
    std::set<i32> placed;
};

std::map<const NetSession*, StillBikes*> g_bikes;
NetRaceBikes& BikesOf(const NetSession& s) { return *g_bikes.at(&s); }
i32 g_frame = -180;
u32 RaceMilliseconds() { return u32(1000 + (g_frame + 180) * 1000 / 60); }

// A client takes the senders' slot as soon as it holds the race's list,
// which is often while its race intro still shows; the race's set-up reads
// the list again and must keep them (the host sends the slot again only
// when it changes). Then every machine places the riders the others send,
// the host's computer riders among them.
TEST_F(NetRaceSessionTest, TheSendersTakenBeforeTheRacesSetUpStayThroughIt) {
    Station host(network, kHostIp), a(network, Ipv4(10, 2, 0, 2));
    StartWithComputers(host, a);
    if (HasFatalFailure()) return;
    ASSERT_EQ(entered, std::vector<u32>{1});
    ASSERT_EQ(a.S().riderRecordCount, 6);
    const u16 hostId = host.S().local->id, clientId = a.S().local->id;
    std::set<i32> hostsComputers, clientsComputers;
    for (i32 r = 0; r < 6; ++r) {
        ASSERT_EQ(a.S().records[r].sender, host.S().records[r].sender) << r << ": slot 8 before the set-up";
        if (!host.S().records[r].computer) continue;
        (u16(host.S().records[r].sender & 0xFFFC) == hostId ? hostsComputers : clientsComputers).insert(r);
    }
    ASSERT_EQ(hostsComputers.size(), 2u);
    ASSERT_EQ(clientsComputers.size(), 2u);

    // The race intro closes: the client's race is set up from the list.
    Net::Program().current = a.session.get();
    NetRace::Setup();
    Net::Program().current = nullptr;
    EXPECT_EQ(a.S().acknowledgedRace, 1u);
    for (i32 r = 0; r < 6; ++r) {
        EXPECT_EQ(a.S().records[r].sender, host.S().records[r].sender) << r << ": kept through the set-up";
        EXPECT_EQ(Entrants::table[r].kind, a.S().records[r].owner == clientId ? kEntrantLocalPlayer
                                           : a.S().records[r].computer     ? kEntrantComputer
                                                                           : kEntrantRemoteHuman)
            << r;
    }

    // The race: each machine sends its riders, and places the others'.
    StillBikes hostBikes, clientBikes;
    g_bikes = {{&host.S(), &hostBikes}, {&a.S(), &clientBikes}};
    auto* savedBikes = NetRace::bikesOf;
    auto* savedClock = NetGameStates::milliseconds;
    NetRace::bikesOf = &BikesOf;
    NetGameStates::milliseconds = &RaceMilliseconds;
    Game::flags = Game::kFlagRaceRunning;
    TestSupport::LogCapture log;
    for (g_frame = -180; g_frame < 120; ++g_frame) {
        hostBikes.frame = clientBikes.frame = g_frame;
        Run({&host, &a}, 1);
    }
    NetRace::bikesOf = savedBikes;
    NetGameStates::milliseconds = savedClock;
    g_bikes.clear();
    for (i32 r : hostsComputers) EXPECT_TRUE(clientBikes.placed.count(r)) << r << ": the host's computer rider";
    for (i32 r : clientsComputers) EXPECT_TRUE(hostBikes.placed.count(r)) << r << ": the client's computer rider";
    EXPECT_EQ(TestSupport::LogCapture::Text().find("a rider it does not send"), std::string::npos);
    Entrants::Clear();
    NetBikeSessions::current = nullptr;
    NetRaceSeats::Get().session = nullptr;
}

TEST_F(NetRaceSessionTest, AClientsProgressBecomesTheHostsConfirmedValue) {
    Station host(network, kHostIp), a(network, Ipv4(10, 2, 0, 2));
    host.session->Host(nullptr);
    ASSERT_TRUE(Join(host, a));
    Run({&host, &a}, 30);
    NetRaceRules::StartOnHost(host.S(), 2, nullptr);
    Run({&host, &a}, 300);
    ASSERT_EQ(a.S().raceNumber, 1u);
    i32 mine = -1;
    for (i32 r = 0; r < a.S().riderRecordCount; ++r)
        if (a.S().records[r].owner == a.S().local->id) mine = r;
    ASSERT_GE(mine, 0);
    // Nothing counts before the host's copy of the bike has finished too.
    a.S().records[mine].progress = 4321;
    Run({&host, &a}, 200);
    EXPECT_EQ(host.S().records[mine].confirmed, -1);
    // The host's copy of the bike rides up to the line and over it.
    NetTest::RideCopyOver(host.S().records[mine], a.S().local->id, 4320);
    Run({&host, &a}, 200);
    EXPECT_EQ(host.S().records[mine].confirmed, 4321);
    EXPECT_EQ(host.S().records[mine].final, 1);
    EXPECT_EQ(host.S().records[mine].points, 25);
    Run({&host, &a}, 200);
    EXPECT_EQ(a.S().records[mine].confirmed, 4321) << "slot 9 carries the confirmed values back";
    // Outside a race slot 10 carries the host's points totals to the client.
    const NetRider* hostsView = host.S().FindRider(a.S().records[mine].owner);
    const NetRider* own = a.S().FindRider(a.S().records[mine].owner);
    ASSERT_TRUE(hostsView && own);
    EXPECT_EQ(hostsView->points, 25);
    EXPECT_EQ(own->points, 25) << "slot 10 carries the totals to the client";
}

// A series with qualifying rounds: the host's list tells the client which
// race is a qualifying round (scored as one, no points) and which the race
// it decided, so both machines hold the same totals after each.
TEST_F(NetRaceSessionTest, AQualifyingSeriesGivesTheClientTheHostsScoringAndTotals) {
    Station host(network, kHostIp), a(network, Ipv4(10, 2, 0, 2));
    host.session->Host(nullptr);
    ASSERT_TRUE(Join(host, a));
    host.S().raceSettings[NetRaceSettings::kGrid] = 1;
    host.S().raceSettings[NetRaceSettings::kRaceCount] = 2;
    host.S().raceSettings[NetRaceSettings::kComputers] = 1;
    host.S().raceSettings[NetRaceSettings::kLaps] = 4;  // four laps; four minutes of qualifying
    Run({&host, &a}, 60);
    struct Race {
        const char* what;
        i32 scoring;
        u8 pending;
        i32 total;  // the client's rider's total after it
    };
    const Race races[] = {{"qualifying round", NetScoring::kQualify, 1, 0},
                          {"the race it decided", NetScoring::kChampionship, 0, 25},
                          {"the next qualifying round", NetScoring::kQualify, 1, 25}};
    u32 number = 0;
    for (const Race& race : races) {
        NetRaceRules::StartOnHost(host.S(), GameSettings::maxBikes.Get(), nullptr);
        ++number;
        Run({&host, &a}, 300);
        ASSERT_EQ(a.S().raceNumber, number) << race.what;
        EXPECT_EQ(host.S().riderRecordCount, 2) << "no computer riders in a qualifying series";
        EXPECT_EQ(a.S().scoringKind, race.scoring) << race.what;
        EXPECT_EQ(a.S().resultsPending, race.pending) << race.what;
        EXPECT_EQ(a.S().scoringKind, host.S().scoringKind) << race.what;
        // Each machine's race set-up: a qualifying round ends by its time
        // limit, a race by its laps.
        for (Station* m : {&host, &a}) {
            const char* who = m == &host ? " on the host" : " on the client";
            GameSettings::timeLimit.Set(7);
            GameSettings::raceEnd.Set(GameSettings::kEndNever);
            NetRace::WriteRaceSettings(m->S());
            const bool qualifying = race.scoring == NetScoring::kQualify;
            EXPECT_EQ(GameSettings::scoringMode.Get(), u32(race.scoring)) << race.what << who;
            EXPECT_EQ(GameSettings::numLaps.Get(), 4) << race.what << who;
            EXPECT_EQ(GameSettings::raceEnd.Get(),
                      qualifying ? GameSettings::kEndTimeLimit : GameSettings::kEndLapCount)
                << race.what << who;
            EXPECT_EQ(GameSettings::timeLimit.Get(), qualifying ? 240 : 7) << race.what << who;
        }
        i32 mine = -1;
        for (i32 r = 0; r < a.S().riderRecordCount; ++r)
            if (a.S().records[r].owner == a.S().local->id) mine = r;
        ASSERT_GE(mine, 0);
        a.S().records[mine].progress = 4000 + i32(number);  // the client's rider wins each
        // The host's copy of its bike rides up to the line and over it.
        NetTest::RideCopyOver(host.S().records[mine], a.S().local->id, 4000);
        NetRaceRules::ApplyProgress(host.S(), 1 - mine, 5000, true);
        Run({&host, &a}, 300);
        const u16 owner = a.S().records[mine].owner;
        EXPECT_EQ(host.S().FindRider(owner)->points, race.total) << race.what;
        EXPECT_EQ(a.S().FindRider(owner)->points, race.total) << race.what;
        NetRaceRules::NextRace(host.S());
    }
}

// Every machine races the host's rules: the rules block the host publishes
// reaches the client through slot 1, and each machine's race settings come
// from it alone, whatever that machine's last race left behind.
TEST_F(NetRaceSessionTest, EachMachinesRaceSettingsComeFromTheHostsRulesAlone) {
    Station host(network, kHostIp), a(network, Ipv4(10, 2, 0, 2));
    host.session->Host(nullptr);
    ASSERT_TRUE(Join(host, a));
    ModeSettings rules = ModeSettings::FromName("House rules");
    rules.bytes[0] = 0;
    // The race of the list: circuit 4 in the rain, mirrored and reversed.
    rules.bytes[ModeSettings::kFirstRace] = ModeSettingsByte::Pack(4, 2, 1, 1);
    rules.bytes[ModeSettings::kRaceCount] = 1;
    rules.bytes[75] = 40, rules.bytes[76] = 60, rules.bytes[77] = 250;  // the last past 100
    rules.bytes[78] = 2;
    rules.bytes[83] = 3;                                           // hard
    rules.cheats = Cheats::kToon;
    rules.weights[5] = 9999;                                       // past the editor's 2000
    u8 block[ModeLayout::kSize] = {};
    rules.Encode(block);
    std::memcpy(host.S().raceSettings, block, NetSlotPayload::kRaceSettingsSize);
    Run({&host, &a}, 120);
    ASSERT_EQ(std::memcmp(a.S().raceSettings, host.S().raceSettings, NetSlotPayload::kRaceSettingsSize), 0);
    struct Seen {
        u32 track, weather, laps, difficulty;
        bool mirror, reverse, toon, umbrella;
        f32 session[3];
        i32 jump;
    };
    std::vector<Seen> seen;
    for (Station* m : {&host, &a}) {
        // Whatever this machine raced last.
        GameSettings::aiDifficulty.Set(GameSettings::kAiLegend);
        GameSettings::numLaps.Set(9);
        GameSettings::phaseUmbrellaGirls.Set(true);
        Cheats::active[Cheats::kWireframe].Set(true);
        NetRace::ApplyRaceRules(m->S());
        Seen v{GameSettings::track.Get(), GameSettings::weather.Get(), u32(GameSettings::numLaps.Get()),
               GameSettings::aiDifficulty.Get(), Cheats::active[Cheats::kMirrorTrack].Get(),
               Cheats::active[Cheats::kReverseTrack].Get(), Cheats::active[Cheats::kToon].Get(),
               GameSettings::phaseUmbrellaGirls.Get(),
               {RaceSetup::sessionWords[0], RaceSetup::sessionWords[1], RaceSetup::sessionWords[2]},
               GameSettings::stuntScores[5].Get()};
        EXPECT_EQ(v.track, 4u);
        EXPECT_EQ(v.weather, u32(GameSettings::kWeatherRainy));
        EXPECT_EQ(v.laps, 2u);
        EXPECT_EQ(v.difficulty, u32(GameSettings::kAiHard));
        EXPECT_TRUE(v.mirror && v.reverse && v.toon);
        EXPECT_FALSE(Cheats::active[Cheats::kWireframe].Get()) << "no cheat of the last race stays";
        EXPECT_FALSE(v.umbrella);
        const f32 base = GameSettings::simBase[GameSettings::kAiHard - 1].Get();
        EXPECT_FLOAT_EQ(v.session[0], base + (1.0f - base) * 0.4f);
        EXPECT_FLOAT_EQ(v.session[2], 1.0f) << "a percentage past 100 counts as 100";
        EXPECT_EQ(v.jump, 2000);
        seen.push_back(v);
    }
    for (const Seen* v : {&seen[1]}) {
        EXPECT_EQ(v->track, seen[0].track);
        EXPECT_EQ(v->weather, seen[0].weather);
        EXPECT_EQ(v->difficulty, seen[0].difficulty);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v->session[i], seen[0].session[i]);
    }
    GameSettings::ResetDefaults();
}

}  // namespace net_race_session_test
