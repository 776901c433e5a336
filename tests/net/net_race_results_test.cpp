// A network race's results close on every machine whatever its senders'
// links do, and whatever they report: a host and two clients over the
// virtual network, which loses, repeats and delays datagrams, each riding
// its own rider down a straight lap on bikes of the test's (the session's
// race frames, game states, Progress and slots are the game's own). One
// client's link to the host goes quiet for ten seconds just before its
// rider crosses the line: the host takes its finish once it comes, its copy
// of the bike having been near the line. The other's goes quiet from
// mid-lap to past the line: its finish cannot be held against anything the
// host saw, so it is refused and the rider is placed as one who did not
// finish. Two clients that report less than their riders took (a share of
// the time, or a time as the bike enters the last quarter of its lap) are
// refused and placed so too. All three machines end with the same results
// and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/shell/game_flags.h"
#include "net/net_direct_session.h"
#include "net/net_game_state.h"
#include "net/net_local_view.h"
#include "net/net_machine.h"
#include "net/net_race.h"
#include "net/net_race_rules.h"
#include "net/net_session.h"
#include "platform/net/virtual_network.h"
#include "race/state/game_settings.h"
#include "tests/support/log_capture.h"

namespace net_race_results_test {

using Plat::Udp::Ipv4;

const u32 kHostIp = Ipv4(10, 3, 0, 1), kFirstIp = Ipv4(10, 3, 0, 2), kSecondIp = Ipv4(10, 3, 0, 3);
constexpr f32 kLap = 1200.0f;   // metres
constexpr f32 kReach = 200.0f;  // a copy moved further at once does not count a crossing
constexpr i32 kLightsFrame = -180;

// The race frame every machine stands at (they run in step).
i32 g_frame = kLightsFrame;
u32 Milliseconds() { return u32(1000 + (g_frame - kLightsFrame) * 1000 / 60); }
f32 FullSpeed() { return 1.0f; }

// Metres a second of each machine's rider, by its owner id.
f32 SpeedOf(u16 owner) { return owner == 4 ? 40.0f : owner == 8 ? 38.0f : 36.0f; }

// What a machine reports of its rider: its true time, a share of it, or a
// time as soon as its bike enters the last quarter of the lap (0.6 of the
// frame it entered it at).
enum class Report { kTrue, kShare, kEntering };
Report g_report[2] = {Report::kTrue, Report::kTrue};  // by client: ids 8 and 12
constexpr i32 kShareHundredths = 55;

// One machine's bikes: its own rider rides the lap from frame 0; a copy of
// another machine's stands where its latest state put it, and counts its
// finish only when it crosses the line within a reach, as the spline's
// cursor does.
class LapBikes final : public NetRaceBikes {
public:
    explicit LapBikes(const NetSession& s) : session_(s) {}
    i32 RaceFrame() const override { return g_frame; }
    void RaiseRemoteFrame(i32) override {}
    bool Capture(i32 index, u8* flags, u8* key, u32* value, NetBikeState& state) override {
        *flags = 0;
        *key = NetGameState::kNoValueKey;
        *value = 0;
        state.position = Vec3(Ridden(index), 0, 0);
        state.velocity = Vec3(Speed(index), 0, 0);
        return true;
    }
    void Apply(i32 index, u8, u8, u32, const NetBikeState& state, i32 age) override {
        const f32 at = state.position.x + state.velocity.x * f32(age) / 60.0f;
        Copy& c = copies_[index];
        if (c.placed && c.at < kLap && at >= kLap && at - c.at < kReach) c.done = true;
        c.at = at;
        c.placed = true;
    }
    i32 Progress(i32 index, i32) const override {
        const u16 owner = session_.records[index].owner;
        const Report report = owner == 8 || owner == 12 ? g_report[owner / 4 - 2] : Report::kTrue;
        if (report == Report::kEntering) {
            const i32 entered = i32(0.75f * kLap / Speed(index) * 60.0f + 0.999f);
            return g_frame >= entered ? entered * 6 / 10 : -1;
        }
        if (Ridden(index) < kLap) return -1;
        return report == Report::kShare ? FinishFrame(index) * kShareHundredths / 100 : FinishFrame(index);
    }
    i32 StepsRidden(i32 index) const override { return Ridden(index) >= kLap ? FinishFrame(index) : -1; }
    bool Done(i32 index, i32) const override { return Local(index) ? Ridden(index) >= kLap : copies_[index].done; }
    f32 MetresToFinish(i32 index) const override {
        const f32 at = Local(index) ? Ridden(index) : copies_[index].at;
        if (Done(index, 0) || at < 0.75f * kLap || at >= kLap) return -1.0f;
        return kLap - at;
    }

private:
    struct Copy {
        f32 at = 0;
        bool placed = false, done = false;
    };
    bool Local(i32 index) const { return NetGameStates::SentLocally(session_, index); }
    f32 Speed(i32 index) const { return SpeedOf(session_.records[index].owner); }
    f32 Ridden(i32 index) const { return Speed(index) * f32(std::max(g_frame, 0)) / 60.0f; }
    i32 FinishFrame(i32 index) const { return i32(kLap / Speed(index) * 60.0f + 0.999f); }

    const NetSession& session_;
    Copy copies_[NetMsg::kMaxRiderRecords];
};

// In the race, racing (start phase 6).
class RacingView final : public NetLocalView {
public:
    i32 StartPhase() const override { return 6; }
};

struct Station {
    Station(Plat::Udp::VirtualNetwork& network, u32 ip)
        : ip(ip), machine(network.AddMachine(ip), 41455, 41456) {
        session = std::make_unique<NetDirectSession>(machine);
        session->view = &view;
        bikes = std::make_unique<LapBikes>(S());
    }
    u32 ip;
    NetMachine machine;
    RacingView view;
    std::unique_ptr<NetDirectSession> session;
    std::unique_ptr<LapBikes> bikes;
    NetSession& S() { return session->session; }
};

std::map<const NetSession*, NetRaceBikes*> g_bikes;
NetRaceBikes& BikesOf(const NetSession& s) { return *g_bikes.at(&s); }

// What the race set-up does of a session entering its race.
Station* g_entering = nullptr;
void Enter() {
    NetSession& s = g_entering->S();
    s.acknowledgedRace = s.raceNumber;
    s.enteringRace = 0;
    g_entering->session->ResetRaceFrames();
}

class NetRaceResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::ResetDefaults();
        savedFlags = Game::flags;
        Game::flags = Game::kFlagFrontend;
        savedEnter = NetRace::enterRace;
        NetRace::enterRace = &Enter;
        savedBikes = NetRace::bikesOf;
        NetRace::bikesOf = &BikesOf;
        savedClock = NetGameStates::milliseconds;
        NetGameStates::milliseconds = &Milliseconds;
        savedSpeed = NetGameStates::speed;
        NetGameStates::speed = &FullSpeed;
        g_frame = kLightsFrame;
        g_report[0] = g_report[1] = Report::kTrue;
        network.SetConditions({0.2, 0.05, 0, 6});
        for (Station* s : {&host, &first, &second}) g_bikes[&s->S()] = s->bikes.get();
    }
    void TearDown() override {
        GameSettings::ResetDefaults();
        Game::flags = savedFlags;
        NetRace::enterRace = savedEnter;
        NetRace::bikesOf = savedBikes;
        NetGameStates::milliseconds = savedClock;
        NetGameStates::speed = savedSpeed;
        g_bikes.clear();
    }
    void Run(int frames, bool racing) {
        for (int f = 0; f < frames; ++f) {
            for (Station* s : {&host, &first, &second}) {
                g_entering = s;
                s->session->TickTasks();
            }
            network.Tick();
            if (racing) ++g_frame;
        }
    }
    void RunTo(i32 frame) { Run(frame - g_frame, true); }
    // Every machine joined, in the race of the three riders, at its grid.
    void StartRace() {
        host.session->Host(nullptr);
        ASSERT_TRUE(Join(first));
        ASSERT_TRUE(Join(second));
        Run(60, false);
        NetRaceRules::StartOnHost(host.S(), 3, nullptr);
        Run(300, false);
        for (Station* s : {&first, &second}) ASSERT_EQ(s->S().acknowledgedRace, 1u);
        ASSERT_EQ(host.S().riderRecordCount, 3);
        Game::flags = Game::kFlagRaceRunning;
    }
    // Every machine shows the host's results and points.
    void ExpectTheHostsResultsEverywhere() {
        const NetSession& hs = host.S();
        for (Station* s : {&first, &second}) {
            const char* who = s == &first ? "first client" : "second client";
            for (i32 r = 0; r < hs.riderRecordCount; ++r) {
                const NetRiderRecord& mine = s->S().records[r];
                EXPECT_EQ(mine.confirmed, hs.records[r].confirmed) << who << " record " << r;
                EXPECT_EQ(mine.final, 1) << who << " record " << r;
                EXPECT_EQ(mine.sender, hs.records[r].sender) << who << " record " << r;
                const NetRider* theirs = hs.FindRider(hs.records[r].owner);
                const NetRider* ours = s->S().FindRider(hs.records[r].owner);
                ASSERT_TRUE(theirs && ours) << who << " record " << r;
                EXPECT_EQ(ours->points, theirs->points) << who << " record " << r;
            }
        }
    }
    bool Join(Station& client) {
        client.session->Join(kHostIp, 41455);
        for (int f = 0; f < 3000; ++f) {
            Run(1, false);
            const NetSession& cs = client.S();
            if (cs.local && cs.local->state == 2 && host.S().FindPlayer(cs.local->id)) return true;
        }
        return false;
    }
    i32 RecordOf(u16 owner) const {
        const NetSession& s = const_cast<Station&>(host).S();
        for (i32 r = 0; r < s.riderRecordCount; ++r)
            if (s.records[r].owner == owner) return r;
        return -1;
    }

    Plat::Udp::VirtualNetwork network{21};
    Station host{network, kHostIp}, first{network, kFirstIp}, second{network, kSecondIp};
    u32 savedFlags = 0;
    void (*savedEnter)() = nullptr;
    NetRaceBikes& (*savedBikes)(const NetSession&) = nullptr;
    u32 (*savedClock)() = nullptr;
    f32 (*savedSpeed)() = nullptr;
};

TEST_F(NetRaceResultsTest, AFinishBehindAQuietLinkIsTakenOrTheRiderIsPlacedAndEveryMachineAgrees) {
    TestSupport::LogCapture log;
    StartRace();
    const u16 firstId = first.S().local->id, secondId = second.S().local->id;
    const i32 quick = RecordOf(firstId), cut = RecordOf(secondId);
    ASSERT_GE(quick, 0);
    ASSERT_GE(cut, 0);
    // The riders finish at frames 1800 (the host's), 1895 and 2000.
    // The second client's link to the host goes quiet from mid-lap (324 m
    // to go) until its bike is past the line, for 660 frames (the host
    // gives a machine up after 720); the first's two seconds before its
    // rider's finish, for ten seconds.
    RunTo(1460);
    network.Cut(kSecondIp, kHostIp, true);
    RunTo(1775);
    network.Cut(kFirstIp, kHostIp, true);
    RunTo(2120);
    network.Cut(kSecondIp, kHostIp, false);
    EXPECT_EQ(host.S().records[quick].final, 0);
    RunTo(2375);
    network.Cut(kFirstIp, kHostIp, false);
    Run(240, true);
    EXPECT_EQ(host.S().records[quick].confirmed, 1895) << "taken after the quiet link";
    EXPECT_EQ(host.S().records[quick].final, 1);
    EXPECT_EQ(host.S().records[cut].final, 0) << "not yet closed";
    Run(NetRaceRules::kSettleFrames + 300, true);

    const NetSession& hs = host.S();
    EXPECT_EQ(hs.records[cut].final, 1) << "closed";
    EXPECT_EQ(hs.records[cut].confirmed, -1);
    const i32 own = RecordOf(4);
    EXPECT_EQ(hs.records[own].points, 25);
    EXPECT_EQ(hs.records[quick].points, 20);
    EXPECT_EQ(hs.records[cut].points, 16) << "placed behind every finisher";
    const std::string& text = TestSupport::LogCapture::Text();
    EXPECT_NE(text.find("NetRace: race 1: every human rider's result is final"), std::string::npos);
    EXPECT_NE(text.find("player " + std::to_string(secondId) + " reported 2000 for record " + std::to_string(cut) +
                        ", refused: the bike was not seen near its finish"),
              std::string::npos);
    EXPECT_EQ(text.find("player " + std::to_string(firstId) + " reported"), std::string::npos)
        << "the first client's finish was never refused";
    ExpectTheHostsResultsEverywhere();
}

// The first client reports 0.55 of its rider's true time once it finishes;
// the second, 0.6 of the frame its bike entered the last quarter of the lap,
// from then on (before it finishes). Their states are sent as they rode.
TEST_F(NetRaceResultsTest, FinishesReportedShorterThanTheRidersTookAreRefused) {
    TestSupport::LogCapture log;
    g_report[0] = Report::kShare;
    g_report[1] = Report::kEntering;
    StartRace();
    const u16 firstId = first.S().local->id, secondId = second.S().local->id;
    const i32 share = RecordOf(firstId), entering = RecordOf(secondId);
    ASSERT_GE(share, 0);
    ASSERT_GE(entering, 0);
    RunTo(2200);
    const NetSession& hs = host.S();
    // Every rider is past the line: neither report was taken.
    EXPECT_EQ(hs.records[share].confirmed, -1);
    EXPECT_EQ(hs.records[entering].confirmed, -1);
    Run(NetRaceRules::kSettleFrames + 120, true);
    for (i32 r : {share, entering}) {
        EXPECT_EQ(hs.records[r].closed, 1) << r << ": placed as a rider who did not finish";
        EXPECT_EQ(hs.records[r].confirmed, -1) << r;
    }
    const i32 own = RecordOf(4);
    EXPECT_EQ(hs.records[own].confirmed, 1800);
    EXPECT_EQ(hs.records[own].points, 25);
    const std::string& text = TestSupport::LogCapture::Text();
    for (const auto& [id, r] : {std::pair{firstId, share}, std::pair{secondId, entering}}) {
        const std::string refusal = "player " + std::to_string(id) + " reported ";
        const size_t at = text.find(refusal);
        ASSERT_NE(at, std::string::npos) << id;
        EXPECT_NE(text.find("for record " + std::to_string(r) + ", refused: a time shorter than the bike's states allow",
                            at),
                  std::string::npos)
            << text.substr(at, 200);
    }
    EXPECT_EQ(text.find("taken: the host's copy"), std::string::npos) << "nothing taken near the line";
    ExpectTheHostsResultsEverywhere();
}

}  // namespace net_race_results_test
