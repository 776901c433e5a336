/*
 * Keeps the rider records of a network race right from the start of a race to the move to the next
 * one. The host builds and sorts the records in StartOnHost, and a client rebuilds the same list
 * from four parts in RebuildFromList. During the race AssignSenders settles which machine sends
 * each bike, and reported values pass through ApplyProgressEntry, Believable and ApplyProgress
 * before they count. RecheckTaken and SettleRefused then withdraw values that no longer hold or
 * close records that got none. Points are taken back and given again whenever a result changes, so
 * record points and rider totals must move together.
 */
#include "net/net_race_rules.h"

#include <algorithm>

#include "career/mode_settings.h"
#include "career/standings.h"
#include "core/shell/log.h"
#include "net/net_bytes.h"
#include "net/net_session.h"
#include "net/net_slot_payload.h"

// A current race number outside the table reads the first race's byte, so a bad settings byte
// cannot index past the packed races. Weather and Variants do the same.
i32 NetRaceSettings::Circuit() const {
    const u32 current = bytes[kCurrentRace] < ModeSettings::kMaxRaces ? bytes[kCurrentRace] : 0;
    return i32(ModeSettingsByte::GetModeIndex(bytes[ModeSettings::kFirstRace + current]));
}

i32 NetRaceSettings::Weather() const {
    const u32 current = bytes[kCurrentRace] < ModeSettings::kMaxRaces ? bytes[kCurrentRace] : 0;
    return i32(ModeSettingsByte::GetChoice(bytes[ModeSettings::kFirstRace + current]));
}

i32 NetRaceSettings::Variants() const {
    const u32 current = bytes[kCurrentRace] < ModeSettings::kMaxRaces ? bytes[kCurrentRace] : 0;
    return i32(bytes[ModeSettings::kFirstRace + current] & 3u);
}

u16 NetRaceSettings::Cheats() const { return NetBytes::GetU16(bytes + kCheats); }

i32 NetRaceSettings::StuntScore(i32 i) const {
    // The rules editor's ranges of the eleven scores.
    static constexpr i32 kMost[kWeightCount] = {200, 200, 50, 200, 50, 2000, 2000, 1000, 1000, 500, 500};
    if (i < 0 || i >= kWeightCount) return 0;
    // The stored word is read as signed before clamping, so 0xFFFFFFFF becomes -1 and gives 0
    // instead of the score's upper limit.
    return std::clamp(i32(NetBytes::GetU32(bytes + kWeights + 4 * u32(i))), 0, kMost[i]);
}

namespace NetRaceRules {

namespace {

bool Present(const NetPlayer& p) { return p.state != 0 && p.state != NetPlayer::kStateLeft; }
bool Racing(const NetPlayer& p) { return p.state >= 4 && p.state <= 8; }

struct Previous {
    u16 owner;
    i32 value;
};

i32 PreviousResult(const Previous* previous, i32 n, u16 owner) {
    // Records without an owner would all match one another here, so owner 0 is answered as having
    // no earlier result.
    if (owner == 0) return -1;
    for (i32 i = 0; i < n; ++i)
        if (previous[i].owner == owner) return previous[i].value;
    return -1;
}

i32 PointsTotal(const NetSession& s, const NetRiderRecord& r) {
    if (r.computer || r.owner == 0) return 0;
    const NetRider* rider = s.FindRider(r.owner);
    return rider ? rider->points : 0;
}

bool Ranked(i32 scoring) { return scoring == NetScoring::kChampionship || scoring == NetScoring::kQualify; }

}  // namespace

// The result is turned so that better is larger. With ranked scoring a time of 8000 gives 143200
// and 9000 gives 142200, so the faster rider sorts first; tag and stunt values are used as they
// are. No earlier result leaves 0, which is behind those times for options 0 and 1, but ahead of
// them for option 4, where they are negated.
i32 GridKey(i32 option, i32 scoring, i32 previous, i32 pointsTotal, u32 randomNumber) {
    i32 result = 0;
    if (previous >= 0) result = Ranked(scoring) ? NetScoring::kNoTime - previous : previous;
    switch (option) {
    case 0:
    case 1: return result;
    // Clearing the top bit keeps the key from turning negative.
    case 2: return i32(randomNumber & 0x7FFFFFFFu);
    case 3: return pointsTotal;
    case 4: return -result;
    case 5: return -pointsTotal;
    default: return 0;
    }
}

// Runs in a strict order, because the session's records and scoring kind still describe the
// previous race on entry and the grid is made from them. New records are built in a local array,
// sorted, and only then written over the old ones.
void StartOnHost(NetSession& s, i32 maxBikes, u32 (*random)()) {
    const NetRaceSettings settings(s.raceSettings);
    Previous previous[kMaxRecords];
    i32 previousCount = 0;
    for (i32 r = 0; r < s.riderRecordCount && r < kMaxRecords; ++r)
        previous[previousCount++] = {s.records[r].owner, s.records[r].confirmed};
    // The old results must be read by the scoring they were made under, and scoringKind is
    // replaced further down.
    const i32 previousScoring = s.scoringKind;
    // Only the first race of a series sets this from the settings; after that NextRace toggles it.
    if (s.raceNumber == 0) s.qualifyingRound = settings.Qualifies() ? 1 : 0;

    NetRiderRecord records[kMaxRecords];
    i32 count = 0;
    for (i32 i = 0; i < s.playerCount && count < kMaxRecords; ++i) {
        const NetPlayer& p = *s.players[i];
        if (!Present(p)) continue;
        for (i32 r = 0; r < p.riderCount && r < NetMsg::kMaxRiders && count < kMaxRecords; ++r) {
            NetRiderRecord& record = records[count++];
            record = NetRiderRecord();
            // The low two bits of a rider id are the rider's place on its machine: machine 8 with
            // rider 2 gives 10, and masking with 0xFFFC gives 8 back. This needs machine ids with
            // those two bits clear.
            record.owner = record.sender = u16(p.id | r);
            record.colour = p.riders[r].colour;
            record.look = p.riders[r].look;
        }
    }
    // Computer riders only fill up to this number. Human riders are not cut to it: if they already
    // exceed it, the filling loop does not run.
    const i32 wanted = std::min(maxBikes, kMaxRecords);
    if (settings.Computers() && !settings.Qualifies() && settings.Scoring() != NetScoring::kQualify) {
        while (count < wanted) {
            i32 roster = 0;
            // Takes the lowest roster number that no record uses yet, counting the computer riders
            // added just before, so a computer rider never doubles another rider's look.
            for (; roster < kRosterRiders; ++roster) {
                bool used = false;
                for (i32 r = 0; r < count && !used; ++r) used = records[r].look.rider == roster;
                if (!used) break;
            }
            if (roster == kRosterRiders) break;
            NetRiderRecord& record = records[count++];
            record = NetRiderRecord();
            record.look.rider = i8(roster);
            record.computer = 1;
            record.colour = 0;
        }
    }

    // The grid: largest key first, equal keys in record order.
    i32 keys[kMaxRecords] = {};
    i32 order[kMaxRecords];
    for (i32 r = 0; r < count; ++r) {
        order[r] = r;
        // Numbers are drawn for option 2 alone. Without a random function every key is 0 and the
        // record order stands.
        const u32 number = settings.GridOption() == 2 && random ? random() : 0;
        keys[r] = GridKey(settings.GridOption(), previousScoring,
                          PreviousResult(previous, previousCount, records[r].owner),
                          PointsTotal(s, records[r]), number);
    }
    // The sort has to be stable: riders without results often share key 0, and they keep their
    // order, humans before the computer riders.
    std::stable_sort(order, order + count, [&](i32 a, i32 b) { return keys[a] > keys[b]; });
    for (i32 r = 0; r < count; ++r) s.records[r] = records[order[r]];
    for (i32 r = count; r < kMaxRecords; ++r) s.records[r] = NetRiderRecord();
    s.riderRecordCount = count;

    s.scoringKind = s.qualifyingRound ? NetScoring::kQualify : settings.Scoring();
    // Set only for a qualifying round that comes before a race. While it is set, changed results
    // do not lead to RecomputePoints, so the round gives no points.
    s.resultsPending = s.qualifyingRound && settings.Scoring() != NetScoring::kQualify ? 1 : 0;
    // Needs the new records, their count and the new scoring kind in place, since a qualifying
    // round leaves bikes without a machine unsent.
    AssignSenders(s, true);
    ++s.raceNumber;
    s.raceSlot1Sequence = u32(s.slotSequence[1]);
    s.resultsHold = 0;
    // Keeps the per-frame AssignSenders from changing this assignment until the local player's
    // state reaches 5 to 7.
    s.startAssignment = 1;
}

// The parts can come from different races while a new list is arriving, so all four must carry the
// same race number. raceNumber is written only on success.
bool ListComplete(const NetSession& s, u32* raceNumber) {
    u32 number = 0;
    for (i32 k = 0; k < 4; ++k) {
        const u32 length = s.entrantPartLength[k];
        // The length is checked before the two numbers behind it are read.
        if (length < NetSlotPayload::kEntrantHead || length > NetSlotBuffer::kCapacity) return false;
        const u32 race = NetBytes::GetU32(s.entrantParts[k] + 5);
        const u32 slot1 = NetBytes::GetU32(s.entrantParts[k] + 9);
        if (k > 0 && race != number) return false;
        number = race;
        // A list made with newer race settings than this machine has applied must wait for them.
        if (slot1 > u32(s.slotSequence[1])) return false;
    }
    if (raceNumber) *raceNumber = number;
    return true;
}

// Everything is read into local records first, so a part that fails to read leaves the session as
// it was.
bool RebuildFromList(NetSession& s) {
    u32 number = 0;
    if (!ListComplete(s, &number)) return false;
    NetRiderRecord records[kMaxRecords];
    i32 count = 0;
    u8 raceKind = 0;
    for (i32 k = 0; k < 4; ++k) {
        NetReader reader(s.entrantParts[k], s.entrantPartLength[k], 5);
        NetSlotPayload part;
        if (!part.Read(reader, u8(4 + k))) return false;
        if (k == 0) raceKind = part.raceKind;
        for (i32 e = 0; e < part.count && e < 4 && count < kMaxRecords; ++e) {
            NetRiderRecord& record = records[count++];
            record = NetRiderRecord();
            record.owner = record.sender = part.entrants[e].owner;
            record.computer = (part.entrants[e].entrantByte & NetSlotPayload::kComputerRider) ? 1 : 0;
            // The colour is the byte's low seven bits, capped at the highest rider colour.
            record.colour = std::min(part.entrants[e].entrantByte & 0x7F, kMostColour);
            record.look = part.entrants[e].look;
        }
    }
    // The list of the race this machine holds already (the race's set-up
    // reads it again): what slots 8 and 9 brought since, the senders and
    // the host's confirmed values, stays with each record. The host sends
    // a slot again only when it changes.
    const bool sameRace = number == s.raceNumber && count == s.riderRecordCount;
    // Compares by position and then by owner and kind, while s.records still holds the old list.
    // Only the fields copied here survive; the rest of a record starts afresh.
    for (i32 r = 0; r < count; ++r) {
        const NetRiderRecord& held = s.records[r];
        if (!sameRace || held.owner != records[r].owner || held.computer != records[r].computer) continue;
        records[r].sender = held.sender;
        records[r].progress = held.progress;
        records[r].confirmed = held.confirmed;
        records[r].final = held.final;
        records[r].closed = held.closed;
        records[r].points = held.points;
    }
    for (i32 r = 0; r < kMaxRecords; ++r) s.records[r] = r < count ? records[r] : NetRiderRecord();
    s.riderRecordCount = count;
    s.raceNumber = number;
    // The host set its scoring kind itself in StartOnHost, so only a client takes it from the
    // list.
    if (!s.isHost) TakeRaceKind(s, raceKind);
    return true;
}

bool LocalMachineRides(const NetSession& s) {
    if (!s.local || s.local->id == 0) return false;
    for (i32 r = 0; r < s.riderRecordCount; ++r)
        if (s.records[r].owner != 0 && u16(s.records[r].owner & 0xFFFC) == s.local->id) return true;
    return false;
}

// Works in two passes. The first keeps every bike that still has a machine and counts each
// machine's load; the second deals out the remaining bikes by those loads. Dealing within the
// first pass would use loads that are not yet complete.
void AssignSenders(NetSession& s, bool raceStart) {
    if (!raceStart && s.startAssignment) {
        const i32 state = s.local ? s.local->state : 0;
        // Leaves the flag set, so the senders chosen at the start stand until the local machine is
        // in the race.
        if (state < 5 || state > 7) return;
        s.startAssignment = 0;
    }
    NetPlayer* machines[NetSession::kMaxPlayers];
    i32 load[NetSession::kMaxPlayers] = {};
    i32 n = 0;
    for (i32 i = 0; i < s.playerCount; ++i) {
        NetPlayer* p = s.players[i];
        if (raceStart ? !Present(*p) : !Racing(*p)) continue;
        // At the start the load is the machine's full rider count, so the first pass must not
        // count owned bikes again. During a race it begins at 0 and grows as bikes are met.
        load[n] = raceStart ? p->riderCount : 0;
        machines[n++] = p;
    }
    auto machineOf = [&](u16 riderId) -> i32 {
        if (riderId == 0) return -1;
        for (i32 m = 0; m < n; ++m)
            if (machines[m]->id == u16(riderId & 0xFFFC)) return m;
        return -1;
    };
    bool orphan[kMaxRecords] = {};
    for (i32 r = 0; r < s.riderRecordCount && r < kMaxRecords; ++r) {
        NetRiderRecord& record = s.records[r];
        const i32 owner = record.computer ? -1 : machineOf(record.owner);
        if (owner >= 0) {
            // An owner who is racing gets its own bike back, even if another machine was sending
            // it.
            record.sender = record.owner;
            if (!raceStart) ++load[owner];
            continue;
        }
        // During a race a bike stays with its present sender while that machine races, so it does
        // not change hands needlessly. At the start old senders mean nothing.
        const i32 sender = raceStart ? -1 : machineOf(record.sender);
        if (sender >= 0) {
            ++load[sender];
            continue;
        }
        orphan[r] = true;
    }
    for (i32 r = 0; r < s.riderRecordCount && r < kMaxRecords; ++r) {
        if (!orphan[r]) continue;
        NetRiderRecord& record = s.records[r];
        // In a qualifying round a bike whose machine is gone is not handed on; sender 0 means
        // nobody sends it.
        if (s.scoringKind == NetScoring::kQualify) {
            record.sender = 0;
            continue;
        }
        i32 best = -1;
        // Picks the least loaded machine, the earlier player on a tie. With loads 2, 1, 1 the
        // first orphan goes to the second machine, making 2, 2, 1, and the next to the third.
        for (i32 m = 0; m < n; ++m)
            if (load[m] < kMostPerMachine && (best < 0 || load[m] < load[best])) best = m;
        if (best < 0) {
            record.sender = 0;
            continue;
        }
        ++load[best];
        record.sender = machines[best]->id;
    }
}

// Race 7 and record 5 give 1 * 20 + 5 = 25, which ApplyProgressEntry splits back into 25 / 20 = 1
// and 25 % 20 = 5. The race part lets it drop entries still arriving from either of the two races
// before.
u8 ProgressKey(const NetSession& s, i32 index) { return u8((s.raceNumber % 3) * 20 + u32(index)); }

namespace {

// The points a final record holds go back (from its rider's total too,
// unless the totals are another's to keep).
void TakeBackPoints(NetSession& s, NetRiderRecord& record, bool totals = true) {
    // Must run while the record still holds its points; they are zeroed afterwards, so taking back
    // twice subtracts nothing more.
    if (totals && !record.computer)
        if (NetRider* rider = s.FindRider(record.owner)) rider->points -= record.points;
    record.points = 0;
}

// A human rider whose machine has left the session.
bool Departed(const NetSession& s, const NetRiderRecord& record) {
    return !record.computer && record.owner != 0 && !s.FindRider(record.owner);
}

}  // namespace

bool ApplyProgress(NetSession& s, i32 index, i32 value, bool authoritative) {
    if (index < 0 || index >= s.riderRecordCount || index >= kMaxRecords) return false;
    NetRiderRecord& record = s.records[index];
    if (record.closed || (record.final && !authoritative)) return false;
    if (Departed(s, record)) return false;
    // An authoritative value equal to the one held still goes through once, because it makes the
    // record final.
    const bool changed = value != record.confirmed || (authoritative && !record.final);
    if (!changed) return false;
    record.confirmed = value;
    // A value taken ends any settling time that ran.
    record.refusedFrames = -1;
    record.reportedBy = 0;
    // A human's value from a machine that owns but does not send the bike stays provisional: it is
    // not final, earns no points and can be replaced. A computer rider's first value is final
    // either way.
    if (authoritative || record.computer) record.final = 1;
    if (!s.resultsHold && !s.resultsPending) RecomputePoints(s);
    return true;
}

namespace {

// Tests in the same order as Believable, so the logged reason is the check that failed.
const char* RefusalReason(const NetSession& s, const NetRiderRecord& record, u32 value) {
    if (value > u32(INT32_MAX)) return "a value past the largest";
    if (s.scoringKind == NetScoring::kQualify) return record.copy.seenFinished ? "a lap shorter than any" : "no lap done";
    if (!record.copy.Reached()) return "the bike was not seen near its finish";
    return "a time shorter than the bike's states allow";
}

// Starts (or goes on with) the settling time of a record whose value from
// machine was refused.
void StartSettling(NetRiderRecord& record, u16 machine) {
    // A repeated refusal from the same machine leaves the count running. Restarting it would let a
    // machine that keeps reporting hold the record open for ever.
    if (!record.final && !record.closed && (record.refusedFrames < 0 || record.refusedBy != machine)) {
        record.refusedFrames = 0;
        record.refusedBy = machine;
    }
}

}  // namespace

bool ApplyProgressEntry(NetSession& s, u16 machineId, u8 key, u32 value) {
    if (u32(key / 20) != s.raceNumber % 3) return false;
    const i32 index = key % 20;
    if (index >= s.riderRecordCount) return false;
    NetRiderRecord& record = s.records[index];
    const u16 machine = u16(machineId & 0xFFFC);
    const bool sends = record.sender != 0 && u16(record.sender & 0xFFFC) == machine;
    const bool owns = record.owner != 0 && u16(record.owner & 0xFFFC) == machine;
    // Owner and sender can be two machines, for instance when another machine has taken over the
    // bike; either may report.
    if (!sends && !owns) return false;
    if (Departed(s, record)) return false;
    // The copy is still on its way to the line: its next states show
    // whether the bike crossed it.
    if (s.scoringKind != NetScoring::kQualify && record.copy.Early()) {
        StartSettling(record, machine);
        return false;
    }
    if (!Believable(s, record, value)) {
        StartSettling(record, machine);
        if (!record.refusalLogged) {
            record.refusalLogged = 1;
            Log::Printf("NetRace: race %d: player %d reported %u for record %d, refused: %s (the host's copy: "
                        "finished %d, near its finish %d, past it %d, least time %d)\n",
                        i32(s.raceNumber), i32(machine), value, index, RefusalReason(s, record, value),
                        i32(record.copy.seenFinished), i32(record.copy.seenNearLine), i32(record.copy.seenPast),
                        record.copy.leastFinish);
        }
        return false;
    }
    // The machine that sends the bike rides it: its measure is the one
    // that counts.
    if (!ApplyProgress(s, index, i32(value), sends)) return false;
    // Set after ApplyProgress, which clears it. RecheckTaken looks only at records with a
    // reporter, so the host's own values are not held against a copy.
    record.reportedBy = machine;
    if (!record.copy.seenFinished && s.scoringKind != NetScoring::kQualify)
        Log::Printf("NetRace: race %d: player %d's %d for record %d taken: the host's copy of the bike came near its "
                    "finish (least time %d) and saw no crossing\n",
                    i32(s.raceNumber), i32(machine), value, index, record.copy.leastFinish);
    return true;
}

void WatchCopy(NetRiderRecord& record, bool done, f32 metresToFinish) { record.copy.Watch(done, metresToFinish); }

// Tag and stunt values need only a bike that reached its finish; their size is not judged. A
// championship time also needs a least time: with 7200 as the least, 7080 passes and 7079 does
// not.
bool Believable(const NetSession& s, const NetRiderRecord& record, u32 value) {
    if (value > u32(INT32_MAX)) return false;
    const NetCopyWatch& copy = record.copy;
    if (s.scoringKind == NetScoring::kQualify) return copy.seenFinished && value >= u32(kShortestLap);
    // The host's own copy of the bike must have finished too, or have come
    // near its finish before its states stopped or jumped past the line.
    if (!copy.Reached()) return false;
    if (s.scoringKind != NetScoring::kChampionship) return true;
    if (copy.leastFinish == NetCopyWatch::kNone) return false;
    // Compared in 64 bits so that taking off the slack cannot overflow.
    return i64(value) >= i64(copy.leastFinish) - kResultSlack;
}

void RecheckTaken(NetSession& s) {
    if (s.scoringKind != NetScoring::kChampionship) return;
    bool changed = false;
    for (i32 r = 0; r < s.riderRecordCount && r < kMaxRecords; ++r) {
        NetRiderRecord& record = s.records[r];
        // Held against the states of the machine that reported it.
        if (!record.reportedBy || !record.final || record.closed || record.copy.machine != record.reportedBy ||
            record.copy.leastFinish == NetCopyWatch::kNone)
            continue;
        // The least time can rise as later states arrive, so a value that passed when it was taken
        // can fail here.
        if (Believable(s, record, u32(record.confirmed))) continue;
        Log::Printf("NetRace: race %d record %d: player %d's %d withdrawn: its bike's states since allow no less than "
                    "%d\n",
                    i32(s.raceNumber), r, i32(record.reportedBy), record.confirmed, record.copy.leastFinish);
        // RecomputePoints takes back only from final records, so the points must go before the
        // final flag is cleared.
        TakeBackPoints(s, record);
        record.final = 0;
        record.confirmed = -1;
        // Settling starts over from the withdrawal, under the machine that reported the value.
        record.refusedFrames = 0;
        record.refusedBy = record.reportedBy;
        record.refusalLogged = 1;
        record.reportedBy = 0;
        changed = true;
    }
    if (changed && !s.resultsHold && !s.resultsPending) RecomputePoints(s);
}

void SettleRefused(NetSession& s) {
    if (s.scoringKind == NetScoring::kQualify) return;
    bool changed = false;
    for (i32 r = 0; r < s.riderRecordCount && r < kMaxRecords; ++r) {
        NetRiderRecord& record = s.records[r];
        // Closed records pass this check although they no longer settle, because a new sender may
        // reopen them.
        if (record.refusedFrames < 0 && !record.closed) continue;
        // A bike another machine now sends is that machine's to report,
        // even once its last sender's refused value closed it.
        if (u16(record.sender & 0xFFFC) != record.refusedBy) {
            if (record.closed) {
                // Its place's points go back before it stops being final.
                TakeBackPoints(s, record);
                // The record becomes open to the new sender's value, which ApplyProgress would
                // refuse while it was closed.
                record.closed = record.final = 0;
                changed = true;
                Log::Printf("NetRace: race %d record %d: reopened for its new sender %d\n", i32(s.raceNumber), r,
                            i32(record.sender));
            }
            record.refusedFrames = -1;
            continue;
        }
        if (record.final || record.closed) continue;
        // Counted once a call, so the 600th call after the refusal closes the record.
        if (++record.refusedFrames < kSettleFrames) continue;
        record.closed = 1;
        record.final = 1;
        record.confirmed = -1;
        changed = true;
        Log::Printf("NetRace: race %d record %d: no reported result could be taken in %d frames; placed as a rider "
                    "who did not finish\n",
                    i32(s.raceNumber), r, kSettleFrames);
    }
    if (changed && !s.resultsHold && !s.resultsPending) RecomputePoints(s);
}

// An unconfirmed -1 goes out as 0xFFFFFFFF, so the closed value 0xFFFFFFFE stays distinct from it
// and from every real result.
u32 PublishedValue(const NetRiderRecord& record) {
    return record.closed ? kClosedValue : u32(record.confirmed);
}

void TakePublishedValue(NetRiderRecord& record, u32 value) {
    record.closed = value == kClosedValue ? 1 : 0;
    record.confirmed = record.closed ? -1 : i32(value);
    // Any value from 0 up counts as final on the client, and so does a closed record; 0xFFFFFFFF
    // reads back as -1 and leaves it open.
    record.final = record.closed || record.confirmed >= 0 ? 1 : 0;
}

namespace {

// Every final record's points, taken back first, then given by its place
// (championship and qualifying scoring) or its value (tag and stunt); the
// riders' totals follow when totals.
void GivePoints(NetSession& s, bool totals) {
    // Adds to the riders' totals, so TakeBackFinal must have run first with the same totals
    // choice, or points would count twice.
    const i32 count = std::min(s.riderRecordCount, kMaxRecords);
    if (Ranked(s.scoringKind)) {
        i32 order[kMaxRecords];
        i32 n = 0;
        for (i32 r = 0; r < count; ++r)
            if (s.records[r].final) order[n++] = r;
        auto rankValue = [&](i32 r) { return s.records[r].confirmed < 0 ? NetScoring::kNoTime : s.records[r].confirmed; };
        // Confirmed values 9000, -1 and 8500 rank as records 2, 0, 1. Equal times keep record
        // order, so machines holding the same list give the same places.
        std::stable_sort(order, order + n, [&](i32 a, i32 b) { return rankValue(a) < rankValue(b); });
        for (i32 position = 0; position < n; ++position)
            s.records[order[position]].points = Championship::PointsForPosition(position);
    } else {
        // In tag and stunt scoring the value itself is the points, with a negative one counting as
        // 0.
        for (i32 r = 0; r < count; ++r)
            if (s.records[r].final) s.records[r].points = std::max(s.records[r].confirmed, 0);
    }
    if (!totals) return;
    for (i32 r = 0; r < count; ++r) {
        const NetRiderRecord& record = s.records[r];
        if (!record.final || record.computer) continue;
        if (NetRider* rider = s.FindRider(record.owner)) rider->points += record.points;
    }
}

void TakeBackFinal(NetSession& s, bool totals) {
    const i32 count = std::min(s.riderRecordCount, kMaxRecords);
    for (i32 r = 0; r < count; ++r)
        if (s.records[r].final) TakeBackPoints(s, s.records[r], totals);
}

}  // namespace

// One changed time can move every place behind it, so all points are redone rather than one
// record's adjusted.
void RecomputePoints(NetSession& s) {
    TakeBackFinal(s, true);
    GivePoints(s, true);
}

void TakePublishedValues(NetSession& s, const u32* values, i32 count) {
    // A round whose results give none: the host gives no record points.
    const bool points = !s.resultsPending;
    // Asked once, so that taking back and giving treat the totals alike.
    const bool totals = ClientScoresRace(s);
    // Must come before the new values: they change the final flags, and a record that stopped
    // being final would otherwise keep its points.
    if (points) TakeBackFinal(s, totals);
    for (i32 r = 0; r < count && r < s.riderRecordCount && r < kMaxRecords; ++r) TakePublishedValue(s.records[r], values[r]);
    if (points) GivePoints(s, totals);
}

bool ClientScoresRace(const NetSession& s) {
    // Once the host has left the race its totals come in slot 10: a late
    // confirmed value then must not count a second time.
    const bool hostRaces = s.host && s.host->state >= 4 && s.host->state <= 8;
    return hostRaces && s.raceNumber != 0 && !s.resultsPending;
}

void TakeRaceKind(NetSession& s, u8 raceKind) {
    s.scoringKind = raceKind & 3;
    s.resultsPending = (raceKind & NetSlotPayload::kNoPoints) ? 1 : 0;
}

// With qualifying on, the call after the qualifying round clears the flag and keeps the circuit;
// the call after the race sets it again and moves on.
bool NextRace(NetSession& s) {
    const NetRaceSettings settings(s.raceSettings);
    if (settings.Qualifies()) {
        s.qualifyingRound ^= 1;
        if (!s.qualifyingRound) return false;
    }
    u8& current = s.raceSettings[NetRaceSettings::kCurrentRace];
    current = u8(current + 1);
    // With three races, current 2 becomes 3, wraps to 0 and returns true.
    if (current >= s.raceSettings[NetRaceSettings::kRaceCount]) {
        current = 0;
        return true;
    }
    return false;
}

// Reads up to a zero byte or four characters: "07" gives 7, while "100", "7a" and an empty code
// give 0. A caller cannot tell the number 0 from a code that was refused.
i32 RiderNumber(const char* code, u32 size) {
    if (!code) return 0;
    i32 number = 0;
    u32 digits = 0;
    for (u32 i = 0; i < size && i < 4 && code[i] != 0; ++i) {
        if (code[i] < '0' || code[i] > '9') return 0;
        number = number * 10 + (code[i] - '0');
        ++digits;
    }
    return digits > 0 && number <= 99 ? number : 0;
}

}  // namespace NetRaceRules
