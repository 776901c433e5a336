// The rules of a network race series, on the session's rider records: the
// host's start of a race (the entrants, computer riders, grid order, race
// number), a client's new list, the machine that sends each rider's state,
// the progress values the machines report and the host confirms, and the
// points those values give.
#pragma once

#include "core/types.h"

struct NetRiderRecord;
struct NetSession;

namespace NetScoring {
constexpr i32 kChampionship = 0, kTag = 1, kStunt = 2, kQualify = 3;
// A time that never came counts as this one when ranking.
constexpr i32 kNoTime = 151200;
}  // namespace NetScoring

// What a race's rules read of the session's race settings (the first 136
// bytes of a rules block): byte 4 + byte 73 the current race's packed
// circuit and weather, 72 the number of races, 73 the current one, 78 the
// length (the laps of a race, the minutes of a qualifying round), 79
// computer riders, 81 the grid option, 84 the scoring kind.
struct NetRaceSettings {
    static constexpr u32 kRaceCount = 72;
    static constexpr u32 kCurrentRace = 73;
    static constexpr u32 kLaps = 78;
    static constexpr u32 kComputers = 79;
    static constexpr u32 kGrid = 81;
    static constexpr u32 kScoring = 84;
    static constexpr u32 kFirstPercent = 75;
    static constexpr u32 kDifficulty = 83;
    static constexpr u32 kCheats = 88;   // u32, its low 16 bits the packed cheats
    static constexpr u32 kWeights = 92;  // 11 x i32: the stunt scores
    static constexpr i32 kWeightCount = 11;

    explicit NetRaceSettings(const u8* raceSettings) : bytes(raceSettings) {}
    i32 Circuit() const;
    i32 Weather() const;
    i32 Laps() const { return bytes[kLaps] ? bytes[kLaps] : 1; }
    // The rules editor's length, 2..60 minutes; 1 for a length of 0 or 1.
    static constexpr i32 kMostMinutes = 60;
    i32 TimeLimitMinutes() const { return bytes[kLaps] > kMostMinutes ? kMostMinutes : Laps(); }
    bool Computers() const { return bytes[kComputers] != 0; }
    i32 GridOption() const { return bytes[kGrid] <= 5 ? bytes[kGrid] : 0; }
    i32 Scoring() const { return bytes[kScoring] <= 3 ? bytes[kScoring] : 0; }
    // The current race's two circuit variants (bit 0 mirrored, bit 1
    // reversed), from its packed byte.
    i32 Variants() const;
    // The computer riders' difficulty, 0 off .. 4 legend.
    i32 Difficulty() const { return bytes[kDifficulty] <= 4 ? bytes[kDifficulty] : 4; }
    // Percentage i (0..2) of bytes 75..77, 0..100.
    i32 Percent(i32 i) const { return bytes[kFirstPercent + u32(i)] <= 100 ? bytes[kFirstPercent + u32(i)] : 100; }
    u16 Cheats() const;
    // Stunt score i, in the range the rules editor gives it.
    i32 StuntScore(i32 i) const;
    // A qualifying round comes before each race.
    bool Qualifies() const { return GridOption() == 1 && Scoring() != NetScoring::kQualify; }
    const u8* bytes;
};

namespace NetRaceRules {

constexpr i32 kMaxRecords = 16;
constexpr i32 kRosterRiders = 22;
constexpr i32 kMostPerMachine = 42;
constexpr i32 kMostColour = 19;  // rider colours 1..19 (0: a computer rider)

// The host's start of a race; random gives the grid option 2 its numbers.
void StartOnHost(NetSession& session, i32 maxBikes, u32 (*random)());
// The grid key of a record for the option (before sorting, largest first).
i32 GridKey(i32 option, i32 scoring, i32 previous, i32 pointsTotal, u32 randomNumber);

// Client: whether all four entrant-list parts are there for one race and
// no newer than the race settings applied; their race number.
bool ListComplete(const NetSession& session, u32* raceNumber);
// The rider records from the four parts (the race number taken too).
bool RebuildFromList(NetSession& session);
// Whether one of the records is owned by this machine.
bool LocalMachineRides(const NetSession& session);

// The senders of the riders: at the start of a race, or every frame.
void AssignSenders(NetSession& session, bool raceStart);

// Progress: a value for record index, from this host's own bike
// (authoritative) or from a Progress entry of the machine machineId.
// False when it was not taken (a record closed without a value takes
// nothing more). A human rider whose machine has left the session takes no
// result: another machine's computer rides the bike home (AssignSenders),
// and the time it makes is nobody's.
bool ApplyProgress(NetSession& session, i32 index, i32 value, bool authoritative);
// A Progress entry is taken only from the machine that owns or sends the
// record, and only when Believable; a value refused is logged once a race
// and record, and starts the record's settling time (SettleRefused). A
// finish reported while the copy of the bike is near its line and its
// states still come (NetCopyWatch::Early) waits silently for the copy to
// show it, its settling time running.
bool ApplyProgressEntry(NetSession& session, u16 machineId, u8 key, u32 value);
// Frames a reported finishing time may lie under the least time the
// host's copy of the bike allows, and the shortest lap a qualifying time
// can be.
constexpr i32 kResultSlack = 120;
constexpr i32 kShortestLap = 1800;
// Host, each frame of a race, for record's bike: what its copy shows
// (NetCopyWatch::Watch). done: the copy has done what a result needs;
// metresToFinish: what NetRaceBikes::MetresToFinish says (negative: not in
// the last quarter of its final lap).
void WatchCopy(NetRiderRecord& record, bool done, f32 metresToFinish);
// Whether a value a machine reports for a record holds against the race the
// host saw. A finish (championship, tag, stunt): the host's copy of the
// bike finished, passed its line unseen or came near it; a finishing time
// not under the least time its sender's states allow
// (NetCopyWatch::leastFinish, less kResultSlack). A qualifying lap: the
// copy has done a lap, and the time is not shorter than kShortestLap.
bool Believable(const NetSession& session, const NetRiderRecord& record, u32 value);
// Host, each frame of a race of championship scoring: a finishing time
// taken from a machine's report is held again against the least time as
// the copy's states go on coming from that machine; one that no longer
// holds is withdrawn (its points taken back, logged) and its settling time
// starts, as for a value refused.
void RecheckTaken(NetSession& session);
// Frames a finish may stay refused before the record is closed.
constexpr i32 kSettleFrames = 600;
// Host, each frame of a race: every record whose reported value has been
// refused for kSettleFrames, and none taken since, while the machine that
// reported it still sends the bike, is closed without a value (a finish-scored race only: a qualifying round ends by its clock):
// final with confirmed -1, it ranks as a rider who did not finish (as
// kNoTime), and the points are given again. So the race's results close
// whatever its senders reported. A closed record whose bike another
// machine comes to send is opened again for that machine's value.
void SettleRefused(NetSession& session);
// Slot 9's value of a record closed without a value (a confirmed value is
// never negative, -1 is none); what a client makes of slot 9's value.
constexpr u32 kClosedValue = 0xFFFFFFFEu;
u32 PublishedValue(const NetRiderRecord& record);
void TakePublishedValue(NetRiderRecord& record, u32 value);
// The Progress key of record index in the current race.
u8 ProgressKey(const NetSession& session, i32 index);
// Every final record's points taken back from its rider and given again.
void RecomputePoints(NetSession& session);
// A client: slot 9's values of the race's records (count of them), whose
// points the client ranks as the host does (a record no longer final gives
// its points back); the riders' totals follow only while ClientScoresRace
// (outside it slot 10 brings the host's totals).
void TakePublishedValues(NetSession& session, const u32* values, i32 count);
// A client: whether the race it rides gives points it can reckon from the
// host's confirmed values: while the host races (outside a race slot 10
// brings the host's totals), and not in a qualifying round, whose results
// give none.
bool ClientScoresRace(const NetSession& session);
// A client: the scoring kind of the race its list names and whether its
// results give points, from the race kind byte of the host's list.
void TakeRaceKind(NetSession& session, u8 raceKind);

// After a network race: the qualifying round toggles (staying on the
// track it decided), otherwise the series moves to its next circuit.
// Whether the settings' list is used up (the rules block must be applied
// again).
bool NextRace(NetSession& session);

// The rider number a number key's code gives: at most its four bytes,
// digits only, 0..99; anything else 0.
i32 RiderNumber(const char* code, u32 size);

}  // namespace NetRaceRules
