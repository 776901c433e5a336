#include "career/standings.h"

#include <algorithm>
#include <limits>

#include "career/player_profiles.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "racers/bike.h"
#include "racers/bike_entrant.h"
#include "racers/bikes.h"
#include "racers/race_order.h"

namespace Championship {

i32 PointsForPosition(i32 position) {
    static constexpr i32 kPodium[] = {25, 20, 16, 13};
    if (position < 0) return 0;
    if (position < 4) return kPodium[position];
    return std::max(15 - position, 0);
}

}  // namespace Championship

namespace Standings {

RaceResults raceResults;

namespace {

bool IsEmpty(const StandingsEntry* e) { return !e || e->kind == StandingsEntry::kEmpty; }

// Fills out with the entries in order and sorts them by before(a, b) on the
// values; empty entries last, equal values in the entries' order.
template <typename Before>
void SortPointers(StandingsEntry* entries, i32 n, StandingsEntry** out, Before before) {
    if (n <= 0) return;
    for (i32 i = 0; i < n; ++i) out[i] = &entries[i];
    std::sort(out, out + n, [&](const StandingsEntry* a, const StandingsEntry* b) {
        if (IsEmpty(a) != IsEmpty(b)) return IsEmpty(b);
        if (!IsEmpty(a) && before(*a, *b)) return true;
        if (!IsEmpty(a) && before(*b, *a)) return false;
        return a < b;
    });
}

}  // namespace

void Clear(StandingsEntry* entries, i32 n) {
    for (i32 i = 0; i < n; ++i) entries[i] = StandingsEntry();
}

void Clear(RaceResults& results) {
    Clear(results.entries, kEntries);
    std::fill(std::begin(results.lapsDown), std::end(results.lapsDown), u8(0));
    std::fill(std::begin(results.stillRacing), std::end(results.stillRacing), u8(0));
}

void Clear() { Clear(raceResults); }

StandingsEntry EntryOf(const Bike* bike, i32 value) {
    StandingsEntry e;
    const i32 kind = BikeEntrant::Kind(bike);
    if (kind == kEntrantEmpty) return e;
    const i32 player = BikeEntrant::LocalPlayer(bike);
    if (player >= 0) {
        const i32 slot = std::clamp(PlayerProfiles::Get(player).record.currentSeason, 0, 9);
        e.key = i32((u32(slot) << 16) | u32(player));
        e.kind = StandingsEntry::kPlayerRider;
    } else {
        e.key = BikeEntrant::RosterRider(bike);
        e.kind = StandingsEntry::kRosterRider;
    }
    e.value = value;
    return e;
}

bool SameRider(const StandingsEntry& a, const StandingsEntry& b) {
    return a.kind != StandingsEntry::kEmpty && a.kind == b.kind && a.key == b.key;
}

i32 EstimatedFinish(i32 t, f64 covered, f64 remaining, f64 fallbackPace) {
    const f64 pace = covered >= 0.1 ? f64(t) / covered : fallbackPace;
    const f64 at = f64(t) + std::max(remaining, 0.0) * std::max(pace, 0.0);
    const f64 least = f64(t) + 1.0, most = f64(std::numeric_limits<i32>::max());
    return i32(std::min(std::max(at, least), most));
}

namespace {

// The riders of the race still on the track, each with his place in the
// race order and his time at the line (see EstimatedFinish). The race's
// distance runs from the line (lap 1) to the line after the bike's last
// lap; those hardly under way ride at the slowest finisher's pace.
//
// This goes past collecting the finished bikes alone on purpose: a rider
// left out would keep the simulated time the season gave him before the
// race, which can be better than a finisher's and so rank a rider still on
// the track ahead of one who finished. Entered from the race he is in, he
// ranks behind every finisher (SortRaceResults).
void CollectStillRacing() {
    f64 slowestPace = 0.0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        const Bike* bike = Bikes::table[i];
        if (!bike || !bike->lapTimer || raceResults.entries[i].kind == StandingsEntry::kEmpty) continue;
        slowestPace = std::max(slowestPace, f64(bike->lapTimer->Time()) / f64(std::max(bike->lapLimit, 1)));
    }
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax && i < kEntries; ++i) {
        const Bike* bike = Bikes::table[i];
        if (!bike || !bike->lapTimer || Bike::IsPastLapLimit(bike)) continue;
        const i32 kind = BikeEntrant::Kind(bike);
        if (kind == kEntrantEmpty || kind == kEntrantGhost) continue;
        const i32 t = i32(bike->lapTimer->Time());
        const f64 at = f64(RaceOrder::Key(bike)) / 65536.0;
        const f64 covered = at - 1.0, remaining = f64(bike->lapLimit + 1) - at;
        raceResults.entries[i] = EntryOf(bike, EstimatedFinish(t, covered, remaining, slowestPace > 0.0 ? slowestPace : t));
        raceResults.stillRacing[i] = u8(1 + std::clamp(bike->raceOrderIndex, 0, RaceOrder::kMax - 1));
    }
}

}  // namespace

void CollectRaceResults() {
    Clear();
    const u32 mode = GameSettings::mode.Get();
    if (mode == GameSettings::kModeNone) return;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        const Bike* bike = Bikes::table[i];
        if (!bike) continue;
        const LapTimer* t = bike->lapTimer;
        if (mode == GameSettings::kModeArcade) {
            raceResults.entries[i] = EntryOf(bike, bike->arcadeScore);
        } else if (mode == GameSettings::kModeGpQualify) {
            if (t && t->bestLap >= 0) raceResults.entries[i] = EntryOf(bike, t->bestLap);
        } else if (Bike::IsPastLapLimit(bike) && t) {
            raceResults.entries[i] = EntryOf(bike, i32(t->Time()));
            raceResults.lapsDown[i] = u8(t->LapsBehind());
        }
    }
    if (mode != GameSettings::kModeArcade && mode != GameSettings::kModeGpQualify) CollectStillRacing();
}

// Ascending: the smaller time first.
void SortByPoints(StandingsEntry* entries, i32 n, StandingsEntry** out) {
    SortPointers(entries, n, out, [](const StandingsEntry& a, const StandingsEntry& b) { return a.value < b.value; });
}

// Descending: the larger points or score first.
void SortByPosition(StandingsEntry* entries, i32 n, StandingsEntry** out) {
    SortPointers(entries, n, out, [](const StandingsEntry& a, const StandingsEntry& b) { return a.value > b.value; });
}

void SortRaceResults(RaceResults& results, StandingsEntry* out[kEntries]) {
    const StandingsEntry* first = results.entries;
    SortPointers(results.entries, kEntries, out, [&](const StandingsEntry& a, const StandingsEntry& b) {
        const u8 racingA = results.stillRacing[&a - first], racingB = results.stillRacing[&b - first];
        if ((racingA != 0) != (racingB != 0)) return racingA == 0;
        if (racingA != 0) return racingA < racingB;
        const u8 downA = results.lapsDown[&a - first], downB = results.lapsDown[&b - first];
        if (downA != downB) return downA < downB;
        return a.value < b.value;
    });
}

i32 AddPoints(StandingsEntry table[kEntries], RaceResults& results, i32 roundPoints[kEntries]) {
    if (roundPoints) std::fill(roundPoints, roundPoints + kEntries, 0);
    StandingsEntry* ranked[kEntries];
    SortRaceResults(results, ranked);
    i32 given = 0;
    for (i32 rank = 0; rank < kEntries && !IsEmpty(ranked[rank]); ++rank) {
        const StandingsEntry& rider = *ranked[rank];
        StandingsEntry* entry = FindEntry(table, kEntries, rider);
        const i32 points = Championship::PointsForPosition(rank);
        if (entry) {
            entry->value += points;
        } else {
            entry = FirstFree(table, kEntries);
            // A full table has no room for a new rider: the points go nowhere.
            if (!entry) continue;
            entry->key = rider.key;
            entry->kind = rider.kind;
            entry->value = points;
        }
        if (roundPoints) roundPoints[entry - table] = points;
        given += points;
    }
    return given;
}

StandingsEntry* FindEntry(StandingsEntry* entries, i32 n, const StandingsEntry& rider) {
    const i32 i = IndexOf(entries, n, rider);
    return i >= 0 ? &entries[i] : nullptr;
}

StandingsEntry** FindEntry(StandingsEntry** pointers, i32 n, const StandingsEntry& rider) {
    const i32 i = IndexOf(pointers, n, rider);
    return i >= 0 ? &pointers[i] : nullptr;
}

i32 IndexOf(const StandingsEntry* entries, i32 n, const StandingsEntry& rider) {
    for (i32 i = 0; i < n; ++i) {
        if (SameRider(entries[i], rider)) return i;
    }
    return -1;
}

i32 IndexOf(StandingsEntry* const* pointers, i32 n, const StandingsEntry& rider) {
    for (i32 i = 0; i < n; ++i) {
        if (pointers[i] && SameRider(*pointers[i], rider)) return i;
    }
    return -1;
}

i32 RankOf(StandingsEntry* const* pointers, i32 n, const StandingsEntry& rider) {
    i32 nulls = 0;
    for (i32 i = 0; i < n; ++i) {
        if (!pointers[i]) {
            ++nulls;
        } else if (SameRider(*pointers[i], rider)) {
            return i - nulls;
        }
    }
    return -1;
}

StandingsEntry* FirstFree(StandingsEntry* entries, i32 n) {
    for (i32 i = 0; i < n; ++i) {
        if (IsEmpty(&entries[i])) return &entries[i];
    }
    return nullptr;
}

StandingsEntry** FirstFree(StandingsEntry** pointers, i32 n) {
    for (i32 i = 0; i < n; ++i) {
        if (pointers[i] && IsEmpty(pointers[i])) return &pointers[i];
    }
    return nullptr;
}

}  // namespace Standings
