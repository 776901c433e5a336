// The rules of a network race series on the session's rider records: the
// host's start with computer riders and grid orders, the senders of the
// riders, progress values and the points they give, the next race, and the
// rider number of a number key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/net_machine.h"
#include "net/net_race_rules.h"
#include "net/net_race_seats.h"
#include "net/net_session.h"
#include "platform/net/virtual_network.h"
#include "tests/net/net_copy_ride.h"
#include "tests/support/log_capture.h"

namespace net_race_rules_test {

using namespace NetRaceRules;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class NetRaceRulesTest : public ::testing::Test {
protected:
    // Machines with ids 4, 8, 12, ... each with riders riders, in state.
    void Machines(i32 machines, i32 riders, i32 state = 2) {
        for (i32 m = 0; m < machines; ++m) {
            NetPlayer& p = *s.AddPlayer();
            s.SetPlayerId(p, u16(4 * (m + 1)));
            p.state = state;
            p.riderCount = riders;
            for (i32 r = 0; r < riders; ++r) {
                p.riders[r].colour = 1 + r;
                p.riders[r].look.rider = RiderLook::kOwnRider;
            }
            if (m == 0) s.local = s.host = &p;
        }
        s.isHost = 1;
    }
    // Race 1 of championship scoring with one record for each of the
    // first n machines, each its machine's rider, sent by it.
    void OwnRecords(i32 n) {
        s.riderRecordCount = n;
        s.raceNumber = 1;
        s.scoringKind = NetScoring::kChampionship;
        for (i32 r = 0; r < n; ++r) {
            s.records[r] = {};
            s.records[r].owner = s.records[r].sender = u16(4 * (r + 1));
        }
    }
    void Settings(i32 grid, i32 scoring, bool computers) {
        s.raceSettings[NetRaceSettings::kGrid] = u8(grid);
        s.raceSettings[NetRaceSettings::kScoring] = u8(scoring);
        s.raceSettings[NetRaceSettings::kComputers] = computers ? 1 : 0;
        s.raceSettings[NetRaceSettings::kRaceCount] = 3;
    }
    std::vector<u16> Owners() const {
        std::vector<u16> out;
        for (i32 r = 0; r < s.riderRecordCount; ++r) out.push_back(s.records[r].owner);
        return out;
    }
    i32 Computers() const {
        i32 n = 0;
        for (i32 r = 0; r < s.riderRecordCount; ++r) n += s.records[r].computer;
        return n;
    }

    Plat::Udp::VirtualNetwork network{7};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetSession s{machine};
};

TEST_F(NetRaceRulesTest, ComputerRidersFillTheFieldUpToTheBikeLimit) {
    struct Case {
        const char* what;
        i32 machines, riders, maxBikes, grid, scoring;
        bool computers;
        i32 wantRecords, wantComputers;
    };
    const Case cases[] = {
        // Three machines of four riders and 20 bikes: the 16-rider limit
        // leaves room for four computer riders.
        {"3 x 4 riders, 20 bikes", 3, 4, 20, 0, 0, true, 16, 4},
        {"1 rider, 6 bikes", 1, 1, 6, 0, 0, true, 6, 5},
        {"computer riders off", 2, 1, 6, 0, 0, false, 2, 0},
        {"qualifying scoring has none", 2, 1, 6, 0, 3, true, 2, 0},
        {"a qualifying round first has none", 2, 1, 6, 1, 0, true, 2, 0},
        {"full already", 4, 4, 16, 0, 0, true, 16, 0},
    };
    for (const Case& c : cases) {
        NetRaceRulesTest::TearDown();
        while (s.playerCount) s.RemovePlayer(*s.players[0]);
        s.riderRecordCount = 0;
        s.raceNumber = 0;
        Machines(c.machines, c.riders);
        Settings(c.grid, c.scoring, c.computers);
        StartOnHost(s, c.maxBikes, nullptr);
        EXPECT_EQ(s.riderRecordCount, c.wantRecords) << c.what;
        EXPECT_EQ(Computers(), c.wantComputers) << c.what;
        EXPECT_EQ(s.raceNumber, 1u) << c.what;
        // Each computer rider takes the smallest roster rider not used yet.
        i32 next = 0;
        for (i32 r = 0; r < s.riderRecordCount; ++r) {
            if (!s.records[r].computer) continue;
            EXPECT_EQ(s.records[r].look.rider, next++) << c.what;
            EXPECT_EQ(s.records[r].owner, 0) << c.what;
            EXPECT_NE(s.records[r].sender, 0) << c.what << ": a computer rider has a sender";
        }
    }
}

TEST_F(NetRaceRulesTest, GridOrdersByPreviousResultsAndPoints) {
    // Rider totals: 4 has 10, 8 has 30, 12 has 20. Previous times: 4 won in 900, 8 none, 12 in 1000.
    struct Case {
        i32 grid;
        std::vector<u16> want;
    };
    const Case cases[] = {
        {0, {4, 12, 8}},  // best previous time first, none last
        {1, {4, 12, 8}},
        {3, {8, 12, 4}},  // highest total first
        {4, {8, 12, 4}},  // minus the result: none (0) first, then the slowest
        {5, {4, 12, 8}},  // lowest total first
    };
    for (const Case& c : cases) {
        while (s.playerCount) s.RemovePlayer(*s.players[0]);
        Machines(3, 1);
        s.players[0]->riders[0].points = 10;
        s.players[1]->riders[0].points = 30;
        s.players[2]->riders[0].points = 20;
        s.riderRecordCount = 3;
        s.scoringKind = NetScoring::kChampionship;
        s.records[0] = {};
        s.records[0].owner = 4;
        s.records[0].confirmed = 900;
        s.records[1] = {};
        s.records[1].owner = 8;
        s.records[1].confirmed = -1;
        s.records[2] = {};
        s.records[2].owner = 12;
        s.records[2].confirmed = 1000;
        s.raceNumber = 4;
        Settings(c.grid, 0, false);
        s.raceSettings[NetRaceSettings::kGrid] = u8(c.grid);
        StartOnHost(s, 6, nullptr);
        EXPECT_EQ(Owners(), c.want) << "grid option " << c.grid;
        EXPECT_EQ(s.raceNumber, 5u);
    }
    // Option 2 draws at random: the order follows the numbers drawn.
    EXPECT_EQ(GridKey(2, 0, 900, 10, 77), 77);
    EXPECT_EQ(GridKey(0, 1, 40, 0, 0), 40) << "tag scores order as they are";
    EXPECT_EQ(GridKey(0, 0, -1, 0, 0), 0) << "no previous result";
}

TEST_F(NetRaceRulesTest, SendersGoToTheLeastLoadedMachineAndMoveWhenItLeaves) {
    Machines(3, 1, 5);
    s.players[0]->riderCount = 2;  // machine 4 rides two
    Settings(0, 0, true);
    StartOnHost(s, 8, nullptr);
    ASSERT_EQ(s.riderRecordCount, 8);
    i32 load[3] = {};
    for (i32 r = 0; r < 8; ++r) {
        const NetRiderRecord& record = s.records[r];
        if (!record.computer) {
            EXPECT_EQ(record.sender, record.owner);
        }
        ++load[record.sender / 4 - 1];
    }
    // 2 + 1 + 1 riders, four computer riders: 8 places, ties to the earlier id.
    EXPECT_EQ(load[0], 2 + 1);  // 2, then the tie at 3 each... machine 4 gets one
    EXPECT_EQ(load[0] + load[1] + load[2], 8);
    EXPECT_LE(std::max({load[0], load[1], load[2]}) - std::min({load[0], load[1], load[2]}), 1);

    // Machine 8 leaves: its computer riders go to the others; its own rider
    // has nobody to send it.
    s.startAssignment = 0;
    s.players[1]->state = NetPlayer::kStateLeft;
    AssignSenders(s, false);
    for (i32 r = 0; r < 8; ++r) {
        const NetRiderRecord& record = s.records[r];
        if (record.owner == 8) continue;
        EXPECT_NE(record.sender & 0xFFFC, 8) << r;
        EXPECT_NE(record.sender, 0) << r;
    }
    // In qualifying orphans get nobody.
    s.scoringKind = NetScoring::kQualify;
    s.players[2]->state = NetPlayer::kStateLeft;
    AssignSenders(s, false);
    for (i32 r = 0; r < 8; ++r)
        if (s.records[r].computer && (s.records[r].sender & 0xFFFC) != 4) {
            EXPECT_EQ(s.records[r].sender, 0);
        }
    // A pending start assignment waits until this machine races.
    s.scoringKind = 0;
    s.startAssignment = 1;
    s.local->state = 4;
    s.players[1]->state = 5;
    const NetRiderRecord before = s.records[1];
    AssignSenders(s, false);
    EXPECT_EQ(s.startAssignment, 1);
    s.local->state = 5;
    AssignSenders(s, false);
    EXPECT_EQ(s.startAssignment, 0);
    (void)before;
}

TEST_F(NetRaceRulesTest, ProgressIsTakenOnlyForThisRaceAndFromItsRidersMachines) {
    Machines(2, 1, 5);
    Settings(0, 0, true);
    StartOnHost(s, 3, nullptr);
    ASSERT_EQ(s.riderRecordCount, 3);
    i32 mine = -1, theirs = -1, computer = -1;
    for (i32 r = 0; r < 3; ++r) {
        if (s.records[r].owner == 4) mine = r;
        if (s.records[r].owner == 8) theirs = r;
        if (s.records[r].computer) computer = r;
    }
    const u8 key = ProgressKey(s, theirs);
    EXPECT_EQ(key / 20, s.raceNumber % 3);
    EXPECT_FALSE(ApplyProgressEntry(s, 8, u8(((s.raceNumber + 1) % 3) * 20 + theirs), 700)) << "another race part";
    EXPECT_FALSE(ApplyProgressEntry(s, 8, ProgressKey(s, mine), 700)) << "neither owns nor sends it";
    EXPECT_FALSE(ApplyProgressEntry(s, 8, u8((s.raceNumber % 3) * 20 + 5), 700)) << "past the records";
    EXPECT_FALSE(ApplyProgressEntry(s, 8, key, 700)) << "the host's copy of the bike has not finished";
    // The host's copy rides up to the line and over it.
    NetTest::RideCopyOver(s.records[theirs], 8, 700);
    EXPECT_TRUE(ApplyProgressEntry(s, 8, key, 700));
    EXPECT_EQ(s.records[theirs].confirmed, 700);
    EXPECT_EQ(s.records[theirs].final, 1);
    // A computer rider sent by machine 4 (or 8): its sender's value is final.
    const u16 computerSender = s.records[computer].sender;
    NetTest::RideCopyOver(s.records[computer], computerSender, 800);
    EXPECT_TRUE(ApplyProgressEntry(s, computerSender, ProgressKey(s, computer), 800));
    EXPECT_EQ(s.records[computer].final, 1);
}

// A value a machine reports holds only against the race the host saw: its
// copy of the bike finished, passed the line unseen or came near it (a lap
// done, in qualifying), a time not under the least its sender's states
// allow, a best lap not under the shortest.
TEST(NetRaceRulesBelievable, AReportedValueHoldsAgainstWhatTheHostSaw) {
    using NetTest::RideCopy;
    using NetTest::RideCopyOver;
    constexpr u16 kSender = 8;
    constexpr i32 kLine = 3000;  // the frame the sender's bike reaches its line at
    // What the host's copy of the bike showed.
    struct Copy {
        const char* what;
        void (*ride)(NetRiderRecord&);
    };
    const Copy over{"crossed the line", [](NetRiderRecord& r) { RideCopyOver(r, kSender, kLine); }};
    const Copy quietNear{"near its line, its states stopped", [](NetRiderRecord& r) {
                             RideCopy(r, kSender, kLine, kLine - 300);
                             for (i32 f = 0; f < NetCopyWatch::kQuietFrames; ++f) WatchCopy(r, false, 150.0f);
                         }};
    const Copy jumpedPast{"near its line, then its states jumped it past", [](NetRiderRecord& r) {
                              RideCopy(r, kSender, kLine, kLine - 300);
                              r.copy.TakeState(kSender, kLine + 600);
                              WatchCopy(r, false, -1.0f);
                          }};
    const Copy midLap{"mid-lap", [](NetRiderRecord& r) { RideCopy(r, kSender, kLine, kLine / 2); }};
    const Copy none{"no state taken", [](NetRiderRecord& r) { WatchCopy(r, false, -1.0f); }};
    const Copy halfRate{"crossed the line, its sender at half the step rate", [](NetRiderRecord& r) {
                            // Its clock catches up two frames a step: a state every six frames.
                            for (i32 f = 0; f < kLine; f += 2 * NetCopyWatch::kStepsApart) {
                                r.copy.TakeState(kSender, f);
                                WatchCopy(r, false, f >= kLine * 3 / 4 ? f32(kLine - f) * 0.25f : -1.0f);
                            }
                            r.copy.TakeState(kSender, kLine + 6);
                            WatchCopy(r, true, -1.0f);
                        }};
    const Copy lapDone{"a lap done", [](NetRiderRecord& r) {
                           r.copy.TakeState(kSender, 2400);
                           WatchCopy(r, true, -1.0f);
                       }};
    struct Case {
        const Copy& copy;
        i32 scoring;
        i64 value;  // below 0: that much under the least time the copy allows
        bool believed;
    };
    const i64 slack = -kResultSlack, pastSlack = -kResultSlack - 1;
    const Case cases[] = {
        {over, NetScoring::kChampionship, kLine, true},
        {over, NetScoring::kChampionship, slack, true},
        {over, NetScoring::kChampionship, pastSlack, false},
        {over, NetScoring::kChampionship, kLine * 55 / 100, false},
        {over, NetScoring::kChampionship, 1, false},
        {over, NetScoring::kChampionship, 0x80000000ll, false},
        {halfRate, NetScoring::kChampionship, kLine / 2, true},
        {halfRate, NetScoring::kChampionship, kLine * 45 / 100, false},
        {quietNear, NetScoring::kChampionship, kLine, true},
        {quietNear, NetScoring::kChampionship, kLine - 600, false},
        {jumpedPast, NetScoring::kChampionship, kLine, true},
        {midLap, NetScoring::kChampionship, kLine, false},
        {none, NetScoring::kChampionship, kLine, false},
        {lapDone, NetScoring::kQualify, 2400, true},
        {lapDone, NetScoring::kQualify, kShortestLap - 1, false},
        {quietNear, NetScoring::kQualify, 2400, false},
        {over, NetScoring::kStunt, 25, true},
        {quietNear, NetScoring::kStunt, 25, true},
        {midLap, NetScoring::kStunt, 25, false},
    };
    Plat::Udp::VirtualNetwork network{1};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetSession s{machine};
    for (const Case& c : cases) {
        s.scoringKind = c.scoring;
        NetRiderRecord record;
        c.copy.ride(record);
        const i64 value = c.value >= 0 ? c.value : i64(record.copy.leastFinish) + c.value;
        EXPECT_EQ(Believable(s, record, u32(value)), c.believed)
            << c.copy.what << ", scoring " << c.scoring << ", value " << value << ", least " << record.copy.leastFinish;
    }
}

// A finish that stays refused closes the record after kSettleFrames: final
// without a value, it ranks behind every finisher as a rider who did not
// finish and takes that place's points; it takes no value after, and slot
// 9 tells a client so. A finish taken in time never closes.
TEST_F(NetRaceRulesTest, ARefusedFinishClosesAsARiderWhoDidNotFinish) {
    Machines(3, 1, 5);
    OwnRecords(3);
    ApplyProgress(s, 0, 3000, true);  // the host's own rider
    TestSupport::LogCapture log;
    // Machine 8's copy was never near its finish: refused, logged once.
    for (i32 k = 0; k < 3; ++k) EXPECT_FALSE(ApplyProgressEntry(s, 8, ProgressKey(s, 1), 2900));
    EXPECT_EQ(Count(TestSupport::LogCapture::Text(), "player 8 reported 2900 for record 1, refused"), 1u);
    // Machine 12's arrives early; the copy comes near, its states still
    // coming: it waits without a line; the copy crosses, and it is taken.
    EXPECT_FALSE(ApplyProgressEntry(s, 12, ProgressKey(s, 2), 3100));
    for (i32 f = 0; f < kSettleFrames - 1; ++f) SettleRefused(s);
    NetTest::RideCopy(s.records[2], 12, 3100, 3050);
    EXPECT_FALSE(ApplyProgressEntry(s, 12, ProgressKey(s, 2), 3100)) << "the copy has not shown it yet";
    NetTest::RideCopyOver(s.records[2], 12, 3100, 3051);
    EXPECT_TRUE(ApplyProgressEntry(s, 12, ProgressKey(s, 2), 3100));
    EXPECT_EQ(Count(TestSupport::LogCapture::Text(), "player 12 reported"), 1u) << "refused once, not while it waited";
    EXPECT_EQ(s.records[1].final, 0);
    SettleRefused(s);
    EXPECT_EQ(s.records[1].final, 1) << "closed";
    EXPECT_EQ(s.records[1].confirmed, -1);
    EXPECT_EQ(s.records[2].closed, 0);
    EXPECT_EQ(Count(TestSupport::LogCapture::Text(), "record 1: no reported result could be taken"), 1u);
    // Ranked behind both finishers, with the third place's points.
    EXPECT_EQ(s.records[0].points, 25);
    EXPECT_EQ(s.records[2].points, 20);
    EXPECT_EQ(s.records[1].points, 16);
    EXPECT_EQ(s.players[1]->riders[0].points, 16);
    // Closed: nothing more is taken, and nothing more closes.
    NetTest::RideCopyOver(s.records[1], 8, 2900);
    ASSERT_TRUE(Believable(s, s.records[1], 2900));
    EXPECT_FALSE(ApplyProgressEntry(s, 8, ProgressKey(s, 1), 2900));
    for (i32 f = 0; f < 2 * kSettleFrames; ++f) SettleRefused(s);
    EXPECT_EQ(s.records[1].confirmed, -1);
    EXPECT_EQ(Count(TestSupport::LogCapture::Text(), "no reported result could be taken"), 1u);
    // Slot 9's value: a client holds the record final without a value.
    const NetRiderRecord closed = s.records[1];
    NetRiderRecord client;
    for (i32 r = 0; r < 3; ++r) {
        TakePublishedValue(client, PublishedValue(s.records[r]));
        EXPECT_EQ(client.confirmed, s.records[r].confirmed) << r;
        EXPECT_EQ(client.final, 1) << r;
    }
    TakePublishedValue(client, u32(-1));
    EXPECT_EQ(client.final, 0) << "no value yet";
    // Another machine comes to send the bike: it is opened for that
    // machine's value, its place's points taken back.
    s.records[1].sender = 12;
    SettleRefused(s);
    EXPECT_EQ(s.records[1].final, 0);
    EXPECT_EQ(s.records[1].closed, 0);
    EXPECT_EQ(s.players[1]->riders[0].points, 0);
    EXPECT_EQ(Count(TestSupport::LogCapture::Text(), "record 1: reopened for its new sender 12"), 1u);
    EXPECT_TRUE(ApplyProgressEntry(s, 12, ProgressKey(s, 1), 2950));
    EXPECT_EQ(s.records[1].points, 25) << "the fastest of the three";
    EXPECT_EQ(s.players[1]->riders[0].points, 25);
    EXPECT_EQ(s.records[0].points, 20);
    s.records[1] = closed;
    // A qualifying round ends by its clock: nothing closes.
    s.scoringKind = NetScoring::kQualify;
    s.records[1] = {};
    s.records[1].owner = s.records[1].sender = 8;
    ApplyProgressEntry(s, 8, ProgressKey(s, 1), 2400);
    for (i32 f = 0; f < 2 * kSettleFrames; ++f) SettleRefused(s);
    EXPECT_EQ(s.records[1].final, 0);
}

// A finish reported while the copy of the bike stood near its line and its
// states had stopped is taken; when its states come again and show the
// bike still riding, later than that time allows, it is withdrawn (its
// points given back to the others) and, refused from then on, the rider
// is placed as one who did not finish.
TEST_F(NetRaceRulesTest, AFinishTakenNearTheLineIsWithdrawnWhenTheBikesStatesRideOn) {
    Machines(2, 1, 5);
    OwnRecords(2);
    ApplyProgress(s, 0, 3200, true);  // the host's own rider
    TestSupport::LogCapture log;
    NetRiderRecord& theirs = s.records[1];
    constexpr i32 kLine = 3400;  // the frame machine 8's bike really reaches its line at
    NetTest::RideCopy(theirs, 8, kLine, 2700);
    EXPECT_FALSE(ApplyProgressEntry(s, 8, ProgressKey(s, 1), 2800)) << "its states still come";
    for (i32 f = 0; f < NetCopyWatch::kQuietFrames; ++f) WatchCopy(theirs, false, 350.0f);
    EXPECT_TRUE(ApplyProgressEntry(s, 8, ProgressKey(s, 1), 2800)) << "its states stopped near the line";
    EXPECT_EQ(s.players[1]->riders[0].points, 25);
    EXPECT_EQ(s.players[0]->riders[0].points, 20);
    RecheckTaken(s);
    EXPECT_EQ(theirs.final, 1) << "nothing new of the bike";
    // Its states come again: the bike rides on short of its line.
    NetTest::RideCopy(theirs, 8, kLine, 3300, 2703);
    RecheckTaken(s);
    EXPECT_EQ(theirs.final, 0);
    EXPECT_EQ(theirs.confirmed, -1);
    EXPECT_EQ(s.players[1]->riders[0].points, 0);
    EXPECT_EQ(s.players[0]->riders[0].points, 25);
    EXPECT_EQ(Count(TestSupport::LogCapture::Text(), "record 1: player 8's 2800 withdrawn"), 1u);
    // The same report again is refused, and the record closes.
    for (i32 f = 0; f < kSettleFrames; ++f) {
        EXPECT_FALSE(ApplyProgressEntry(s, 8, ProgressKey(s, 1), 2800));
        RecheckTaken(s);
        SettleRefused(s);
    }
    EXPECT_EQ(theirs.closed, 1);
    EXPECT_EQ(Count(TestSupport::LogCapture::Text(), "player 8 reported 2800"), 0u) << "the withdrawal said it";
}

// A rider whose machine left the session: another machine's computer rides
// the bike home, and the time it makes is nobody's.
TEST_F(NetRaceRulesTest, ADepartedRidersBikeRiddenHomeTakesNoResult) {
    Machines(3, 1, 5);
    Settings(0, 0, false);
    StartOnHost(s, 3, nullptr);
    ASSERT_EQ(s.riderRecordCount, 3);
    i32 gone = -1;
    for (i32 r = 0; r < 3; ++r)
        if (s.records[r].owner == 12) gone = r;
    ASSERT_GE(gone, 0);
    s.startAssignment = 0;
    s.RemovePlayer(*s.FindPlayer(12));
    AssignSenders(s, false);
    const u16 sender = s.records[gone].sender;
    ASSERT_NE(sender, 0);
    ASSERT_NE(sender & 0xFFFC, 12);
    NetTest::RideCopyOver(s.records[gone], sender, 2000);
    EXPECT_FALSE(ApplyProgressEntry(s, sender, ProgressKey(s, gone), 2000));
    EXPECT_FALSE(ApplyProgress(s, gone, 2000, true)) << "nor from the host's own computer";
    EXPECT_EQ(s.records[gone].final, 0);
    EXPECT_EQ(s.records[gone].confirmed, -1);
    // The riders still here take the places.
    for (i32 r = 0; r < 3; ++r)
        if (r != gone) ApplyProgress(s, r, 2500 + r, true);
    EXPECT_EQ(s.FindRider(4)->points + s.FindRider(8)->points, 25 + 20);
}

// A client ranks the host's published values as the host does, so every
// record holds the host's points: a record the host opens again gives its
// points back; once the host has left the race the records still take
// their points, while the riders' totals are slot 10's to bring.
TEST_F(NetRaceRulesTest, AClientsRecordsTakeThePointsOfTheHostsPublishedValues) {
    Machines(3, 1, 5);
    s.isHost = 0;
    s.local = s.players[1];
    OwnRecords(3);
    const u32 none = u32(-1);
    struct Step {
        const char* what;
        i32 hostState;
        u32 values[3];
        i32 points[3];
        i32 totals[3];
    };
    const Step steps[] = {
        {"a finish and a rider closed without one", 5, {1000, kClosedValue, none}, {25, 20, 0}, {25, 20, 0}},
        {"the closed rider opened again", 5, {1000, none, none}, {25, 0, 0}, {25, 0, 0}},
        {"a finish after the host left the race", 2, {1000, 1100, none}, {25, 20, 0}, {25, 0, 0}},
    };
    for (const Step& step : steps) {
        s.players[0]->state = step.hostState;
        TakePublishedValues(s, step.values, 3);
        for (i32 r = 0; r < 3; ++r) {
            EXPECT_EQ(s.records[r].points, step.points[r]) << step.what << " " << r;
            EXPECT_EQ(s.players[r]->riders[0].points, step.totals[r]) << step.what << " " << r;
        }
    }
    // A qualifying round's results give no points.
    s.resultsPending = 1;
    s.records[0] = s.records[1] = s.records[2] = {};
    const u32 times[3] = {2000, 1900, 2100};
    TakePublishedValues(s, times, 3);
    for (i32 r = 0; r < 3; ++r) EXPECT_EQ(s.records[r].points, 0) << r;
}

TEST_F(NetRaceRulesTest, PointsFollowFinalValuesAndAreTakenBackBeforeTheyAreGivenAgain) {
    Machines(3, 1, 5);
    s.riderRecordCount = 4;
    s.scoringKind = NetScoring::kChampionship;
    const u16 owners[4] = {4, 8, 12, 0};
    for (i32 r = 0; r < 4; ++r) {
        s.records[r] = {};
        s.records[r].owner = s.records[r].sender = owners[r];
        s.records[r].computer = owners[r] == 0;
    }
    NetRider& r4 = s.players[0]->riders[0];
    NetRider& r8 = s.players[1]->riders[0];
    NetRider& r12 = s.players[2]->riders[0];
    r4.points = 100;
    ApplyProgress(s, 0, 1200, true);
    EXPECT_EQ(r4.points, 125);
    // A non-authoritative value does not replace a final one.
    EXPECT_FALSE(ApplyProgress(s, 0, 1100, false));
    EXPECT_EQ(s.records[0].confirmed, 1200);
    // A faster rider: 4 drops to second, its points taken back first.
    ApplyProgress(s, 1, 1000, true);
    EXPECT_EQ(r8.points, 25);
    EXPECT_EQ(r4.points, 120);
    // A negative value ranks as 151200; ties by record order.
    ApplyProgress(s, 2, -1, true);
    ApplyProgress(s, 3, 1200, false);  // a computer rider's value is final at once
    EXPECT_EQ(s.records[3].final, 1);
    EXPECT_EQ(s.records[3].points, 16) << "tied with record 0, after it";
    EXPECT_EQ(s.records[2].points, 13);
    EXPECT_EQ(r12.points, 13);
    EXPECT_EQ(r4.points, 120);
    // Recomputing again changes nothing.
    RecomputePoints(s);
    EXPECT_EQ(r4.points, 120);
    EXPECT_EQ(r8.points, 25);
    // Tag and stunt scoring: the value is the points, at least 0.
    s.scoringKind = NetScoring::kStunt;
    RecomputePoints(s);
    EXPECT_EQ(s.records[0].points, 1200);
    EXPECT_EQ(r4.points, 100 + 1200);
    EXPECT_EQ(s.records[2].points, 0);
    // Held results give no points.
    s.resultsHold = 1;
    ApplyProgress(s, 1, 5000, true);
    EXPECT_EQ(r8.points, 1000);
}

TEST_F(NetRaceRulesTest, TheQualifyingRoundTogglesAndKeepsItsTrack) {
    Machines(1, 1);
    Settings(1, 0, false);
    s.raceSettings[NetRaceSettings::kRaceCount] = 2;
    StartOnHost(s, 4, nullptr);
    EXPECT_EQ(s.qualifyingRound, 1);
    EXPECT_EQ(s.scoringKind, NetScoring::kQualify);
    EXPECT_EQ(s.resultsPending, 1);
    EXPECT_FALSE(NextRace(s));
    EXPECT_EQ(s.qualifyingRound, 0);
    EXPECT_EQ(s.raceSettings[NetRaceSettings::kCurrentRace], 0) << "the race its qualifying decided";
    StartOnHost(s, 4, nullptr);
    EXPECT_EQ(s.scoringKind, NetScoring::kChampionship);
    EXPECT_EQ(s.resultsPending, 0);
    EXPECT_FALSE(NextRace(s));
    EXPECT_EQ(s.qualifyingRound, 1);
    EXPECT_EQ(s.raceSettings[NetRaceSettings::kCurrentRace], 1);
    EXPECT_FALSE(NextRace(s));
    EXPECT_TRUE(NextRace(s)) << "the list is used up";
    EXPECT_EQ(s.raceSettings[NetRaceSettings::kCurrentRace], 0);
    // Without qualifying every race moves on.
    Settings(0, 0, false);
    s.raceSettings[NetRaceSettings::kRaceCount] = 2;
    EXPECT_FALSE(NextRace(s));
    EXPECT_EQ(s.raceSettings[NetRaceSettings::kCurrentRace], 1);
}

TEST(NetRaceSettingsLength, TheQualifyingMinutesAreTheRulesLength) {
    struct Case {
        u8 length;
        i32 laps, minutes;
    };
    for (const Case c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{9, 9, 9}, Case{60, 60, 60}, Case{61, 61, 60},
                         Case{255, 255, 60}}) {
        u8 bytes[136] = {};
        bytes[NetRaceSettings::kLaps] = c.length;
        bytes[75] = 50;  // the computers' share, not a time
        const NetRaceSettings settings(bytes);
        EXPECT_EQ(settings.Laps(), c.laps) << int(c.length);
        EXPECT_EQ(settings.TimeLimitMinutes(), c.minutes) << int(c.length);
    }
}

TEST(NetRaceRiderNumber, DigitsOnlyAtMostFourBytesUpTo99) {
    struct Case {
        const char* code;
        u32 size;
        i32 want;
    };
    const char unterminated[6] = {'4', '2', '4', '2', '4', '2'};
    const Case cases[] = {
        {"7", 8, 7},       {"42", 8, 42},   {"099", 8, 99}, {"100", 8, 0}, {"4x", 8, 0},
        {"", 8, 0},        {"-5", 8, 0},    {unterminated, 6, 0}, {unterminated, 2, 42},
        {nullptr, 4, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RiderNumber(c.code, c.size), c.want) << (c.code ? c.code : "null");
}

}  // namespace net_race_rules_test

namespace net_race_seats_test {

TEST(NetRaceSeats, BikeSlotsFollowTheRecordsSenders) {
    Plat::Udp::VirtualNetwork network{3};
    NetMachine machine{network.AddMachine(Plat::Udp::Ipv4(10, 0, 0, 1)), 41455, 41456};
    NetSession s{machine};
    NetRaceSeats seats;
    seats.session = &s;
    EXPECT_FALSE(seats.Running());
    s.active = 1;
    s.local = s.AddPlayer();
    s.SetPlayerId(*s.local, 4);
    s.local->state = 5;
    s.riderRecordCount = 3;
    s.records[0].owner = s.records[0].sender = 8;
    s.records[1].computer = 1;
    s.records[1].sender = 4;
    s.records[2].computer = 1;
    s.records[2].sender = 0;
    ASSERT_TRUE(seats.Running());
    EXPECT_EQ(seats.LocalPlayerId(), 4);
    const NetBikeSlot* human = seats.Slot(0);
    ASSERT_NE(human, nullptr);
    EXPECT_EQ(human->id, 8);
    EXPECT_EQ(human->secondId, 8);
    EXPECT_EQ(human->computer, 0);
    EXPECT_EQ(seats.Slot(1)->id, 4) << "the machine that sends the computer rider drives it";
    EXPECT_EQ(seats.Slot(1)->secondId, 4);
    EXPECT_EQ(seats.Slot(2)->secondId, 0) << "nobody sends it";
    EXPECT_EQ(seats.Slot(3), nullptr);
    EXPECT_EQ(seats.FindPlayerById(4)->state, 5);
    EXPECT_EQ(seats.FindPlayerById(12), nullptr);
}

}  // namespace net_race_seats_test
