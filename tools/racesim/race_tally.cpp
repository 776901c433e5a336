/*
 * Follows a race that is stepped elsewhere and turns what it saw into a printed report. BeginTally
 * empties the state, CountStep is then called once after each step to read the bikes, their lap
 * timers and the race clock, and Report joins the collected tallies with the bikes as they stand
 * at the time of the call. It therefore has to run while the bikes and the track still exist.
 * Tallies are indexed by a bike's slot in Bikes::table, whereas the results table goes by
 * RaceOrder.
 */
#include "tools/racesim/race_tally.h"

#include <algorithm>
#include <cstdlib>

#include "career/roster.h"
#include "race/state/entrant.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "racers/tag_share.h"
#include "race/state/game_settings.h"
#include "track/circuit_table.h"
#include "track/track.h"
#include "track/track_sections.h"

namespace RaceSim {

namespace race_tally {

Tally g_tally[Bikes::kMax];
// Borrowed from the caller of BeginTally and not closed here; null silences the phase lines.
std::FILE* g_phases = nullptr;
// The phase last seen; -1 stands for none yet, so that the first step reports its phase as new.
i32 g_phase = -1;

// m:ss.mmm of race frames.
void Time(char* out, size_t size, i32 frames) {
    // A negative count means no time: an unfinished bike's finish frame or a best lap not yet set.
    if (frames < 0) {
        std::snprintf(out, size, "-");
        return;
    }
    // Widened before multiplying, since frames times 1000 would overflow 32 bits past about two
    // million frames. 5000 frames give 83333 ms, printed as 1:23.333.
    const i64 ms = i64(frames) * 1000 / 60;
    std::snprintf(out, size, "%lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
}

// A missing entrant, a null name and an empty name all give the dash.
const char* RiderName(const Bike* b) {
    return b->entrant && b->entrant->displayName && b->entrant->displayName[0] ? b->entrant->displayName : "-";
}

// Without a rider the number is the bike's index counted from one, so bike 4 shows as 5.
i32 Number(const Bike* b) { return b->entrant && b->entrant->rider ? b->entrant->rider->RaceNumber() : b->index + 1; }

// The verdicts of the splits of the bike's last lap, a character each.
void Verdicts(char out[LapTimer::kSplitPoints + 1], const LapTimer* t) {
    static constexpr char kMark[] = {'-', '=', '+', '*'};
    // The limit of 3 keeps the verdict inside the table of marks. Verdicts 0, 2, 3 read "-+*", and
    // a bike without a timer gets dashes throughout.
    for (i32 k = 0; k < LapTimer::kSplitPoints; ++k) out[k] = kMark[t ? std::min(t->splitVerdicts[k], 3u) : 0u];
    out[LapTimer::kSplitPoints] = '\0';
}

// The race's best time of each track section among the bikes' timers, with
// the number of the bike that rode it.
void SectionBests(std::FILE* out) {
    const TrackSectionTable* sections = Track::current ? Track::current->sections : nullptr;
    // Held to the smaller of the track's sections and the slots a timer has, so the lookup below
    // stays inside sectionBests.
    const i32 count = sections ? std::min(sections->count, LapTimer::kSectionBests) : 0;
    std::fprintf(out, "section bests (s):");
    for (i32 k = 0; k < count; ++k) {
        const Bike* best = nullptr;
        for (i32 i = 0; i < Bikes::count; ++i) {
            const Bike* b = Bikes::table[i];
            const i32 time = b && b->lapTimer ? b->lapTimer->sectionBests[k] : -1;
            // Negative times are sections not ridden. The strict comparison leaves a tie with the
            // bike earlier in the table.
            if (time >= 0 && (!best || time < best->lapTimer->sectionBests[k])) best = b;
        }
        if (best) {
            // Section, seconds and bike number: 1470 frames in the third section by number 46
            // print as 3:24.50(46).
            std::fprintf(out, " %d:%.2f(%d)", k + 1, f64(best->lapTimer->sectionBests[k]) / 60.0, Number(best));
        } else {
            std::fprintf(out, " %d:-", k + 1);
        }
    }
    std::fprintf(out, "%s\n", count > 0 ? "" : " none");
}

}  // namespace race_tally

void BeginTally(std::FILE* phases) {
    for (Tally& t : race_tally::g_tally) t = Tally();
    race_tally::g_phases = phases;
    race_tally::g_phase = -1;
}

void CountStep() {
    namespace rt = race_tally;
    // A phase is written once, in the step that first shows it. It is remembered even when no
    // stream is set.
    if (RaceClock::phase != rt::g_phase) {
        rt::g_phase = RaceClock::phase;
        const i32 f = RaceClock::phaseFrame;
        // phaseFrame can hold a race frame or a frame of the start, so it is tested before
        // printing and converted with StartFrame in the second case.
        if (rt::g_phases && RaceClock::IsRaceFrame(f)) {
            std::fprintf(rt::g_phases, "phase %d at frame %d\n", RaceClock::phase, f);
        } else if (rt::g_phases) {
            std::fprintf(rt::g_phases, "phase %d at start frame %u\n", RaceClock::phase, RaceClock::StartFrame(f));
        }
    }
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        Bike* b = Bikes::table[i];
        if (!b) continue;
        Tally& t = rt::g_tally[i];
        // A fall of the race: once past its lap limit the bike rides on
        // through the finish's show-off routines, and a fall there is no
        // fall in the laps the falls are counted over.
        if (b->crashStarted && t.finishFrame < 0) ++t.crashes;
        // Takes at most one lap a step, when the timer is ahead of the tally, and stops storing at
        // kMaxLaps.
        if (b->lapTimer && b->lapTimer->lapsDone > t.lapCount && t.lapCount < Tally::kMaxLaps) {
            t.laps[t.lapCount++] = b->lapTimer->lastLap;
        }
        // Comes after the fall test above, so a fall in the same step as the finish still counts.
        if (t.finishFrame < 0 && Bike::IsPastLapLimit(b)) {
            t.finishFrame = RaceClock::frame;
            // The place is taken from the bike rather than counted here, so raceResult has to be
            // set by the time the bike is past its lap limit. It is read only this once.
            t.place = i32(b->raceResult);
        }
    }
}

// Out of range indices are pulled to the nearest end instead of reading past the array.
const Tally& TallyOf(i32 index) { return race_tally::g_tally[std::clamp(index, 0, Bikes::kMax - 1)]; }

f64 CrashesPerLap() {
    i32 crashes = 0, laps = 0;
    for (const Tally& t : race_tally::g_tally) {
        crashes += t.crashes;
        laps += t.lapCount;
    }
    return laps > 0 ? f64(crashes) / f64(laps) : 0.0;
}

// Empty slots are passed over, and a table with no bikes at all counts as not finished.
bool EveryBikeFinished() {
    i32 bikes = 0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        if (!Bikes::table[i]) continue;
        ++bikes;
        if (race_tally::g_tally[i].finishFrame < 0) return false;
    }
    return bikes > 0;
}

const char* StateWord(const Bike* bike) {
    // Tested from the most final state down, so a finished bike that has fallen still reads
    // "finished".
    if (Bike::IsPastLapLimit(bike)) return "finished";
    if (bike->inactive) return "inactive";
    if (bike->resetFade > 0 || bike->resetRequested) return "resetting";
    if (bike->crashCount != 0) return "fallen";
    return "riding";
}

void Report(std::FILE* out) {
    namespace rt = race_tally;
    const Track* track = Track::current;
    // The frame can be below zero before the race proper. It is printed as it is, but the seconds
    // are held at 0.00.
    std::fprintf(out, "%s: %d bikes after race frame %d (%.2f s)\n",
                 track && track->row ? track->row->identifier : "?", Bikes::count, RaceClock::frame,
                 f64(std::max(RaceClock::frame, 0)) / 60.0);
    std::fprintf(out, "bike model       kind      lap done valid  best(s)  falls resets state      lap times (s)\n");
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) {
            std::fprintf(out, "%4d (no bike)\n", i);
            continue;
        }
        const LapTimer* t = b->lapTimer;
        const Tally& tally = rt::g_tally[i];
        std::fprintf(out, "%4d %-11s %-9s %3d %4d %5d %8.2f %6d %6d %-10s", i, b->entrant->model,
                     b->entrant->IsComputer() ? "computer" : "player", b->splinePos.highestLap, t ? t->lapsDone : 0,
                     t ? t->validLaps : 0, t && t->bestLap >= 0 ? f64(t->bestLap) / 60.0 : 0.0, tally.crashes,
                     b->resetCount, StateWord(b));
        for (i32 k = 0; k < tally.lapCount; ++k) std::fprintf(out, " %7.2f", f64(tally.laps[k]) / 60.0);
        std::fprintf(out, "%s\n", b->goingBackwards ? " (backwards)" : "");
    }
    i32 crashes = 0, laps = 0;
    for (const Tally& t : rt::g_tally) {
        crashes += t.crashes;
        laps += t.lapCount;
    }
    std::fprintf(out, "falls per lap: %.3f (%d falls in %d laps)\n", CrashesPerLap(), crashes, laps);
    std::fprintf(out, "results:\n pos  no. rider                  time        best lap   laps  down    splits\n");
    // Laps down are measured from the first bike in race order: with 12 laps done by the leader
    // and 10 by another, that one is 2 down.
    const i32 leaderLaps = RaceOrder::count > 0 && RaceOrder::order[0]->lapTimer ? RaceOrder::order[0]->lapTimer->lapsDone : 0;
    for (i32 k = 0; k < RaceOrder::count; ++k) {
        const Bike* b = RaceOrder::order[k];
        // k is a position in the race, not a slot in the table, so the tally has to be found
        // through the bike's own index.
        const Tally& tally = rt::g_tally[b->index];
        char time[32], best[32], splits[LapTimer::kSplitPoints + 1];
        rt::Time(time, sizeof time, tally.finishFrame);
        rt::Time(best, sizeof best, b->lapTimer ? b->lapTimer->bestLap : -1);
        rt::Verdicts(splits, b->lapTimer);
        const i32 done = b->lapTimer ? b->lapTimer->lapsDone : 0;
        std::fprintf(out, "%4d %4d %-22s %-11s %-10s %4d %5d    %s\n", k + 1, rt::Number(b), rt::RiderName(b), time,
                     best, done, leaderLaps - done, splits);
    }
    std::fprintf(out, "splits of the last lap: = plain, + own best, * race best, - none\n");
    rt::SectionBests(out);
    if (GameSettings::scoringMode.Get() == GameSettings::kScoreTag) {
        const TrackSectionTable* sections = track ? track->sections : nullptr;
        std::fprintf(out, "tag (mode %u, %d sections): score / as shown:", unsigned(GameSettings::tagMode.Get()),
                     sections ? int(sections->count) : 0);
        for (i32 i = 0; i < Bikes::count; ++i) {
            // Every bike's raw score is printed beside its ShareOf value, so the two can be
            // compared.
            if (const Bike* b = Bikes::table[i]) {
                std::fprintf(out, " %d:%d/%d", int(i), int(b->tagScore), int(Tag::ShareOf(b->tagScore)));
            }
        }
        std::fprintf(out, "\n");
    }
}

}  // namespace RaceSim
