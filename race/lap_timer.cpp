#include "race/state/lap_timer.h"

#include <algorithm>

#include "career/player_profiles.h"
#include "career/player_settings.h"
#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "race/state/race_end_settings.h"
#include "racers/bike.h"
#include "racers/bike_entrant.h"
#include "racers/bikes.h"
#include "racers/race_order.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_sections.h"

namespace lap_timer {

LapTimer::BestSplit g_bestSplits[LapTimer::kSplitBests];

// -1 (none) is the largest time.
bool Faster(i32 time, i32 than) { return u32(time) < u32(than); }

bool ComputerInQualifying(const Bike* bike) {
    const i32 kind = BikeEntrant::Kind(bike);
    return (kind == kEntrantComputer || kind == kEntrantComputerNoCrash) &&
           GameSettings::mode.Get() == GameSettings::kModeGpQualify;
}

// A computer rider's qualifying reference: the time the season keeps for
// the roster rider on this circuit; -1 without one.
i32 SeasonTime(const Bike* bike) {
    if (PlayerProfiles::activeCount <= 0) return -1;
    const ProfileRecord& record = PlayerProfiles::Get(PlayerProfiles::active[0]).record;
    const i32 slot = record.currentSeason;
    const i32 round = i32(GameSettings::track.Get());
    if (slot < 0 || slot >= i32(ProfileLayout::kSeasonCount) || round < 0 || round >= i32(Season::kRounds)) return -1;
    const i32 key = BikeEntrant::RosterRider(bike);
    for (const StandingsEntry& e : record.seasons[slot].results[round]) {
        if (e.kind == StandingsEntry::kRosterRider && e.key == key) return e.value;
    }
    return -1;
}

i32 ReferenceBest(const Bike* bike) {
    if (ComputerInQualifying(bike)) return SeasonTime(bike);
    const i32 player = BikeEntrant::LocalPlayer(bike);
    if (GameSettings::mode.Get() == GameSettings::kModeTimeTrial && player >= 0 &&
        GameSettings::scoringMode.Get() != GameSettings::kScoreQualify) {
        return PlayerSettings::For(player).bestLap.Get();
    }
    return -1;
}

// 1. Timing begins; true when it began this step (which then does nothing
// else) or has not begun.
bool BeginTiming(Bike* bike, LapTimer& t) {
    if (t.timingActive || Bike::IsPastLapLimit(bike)) return t.timingActive == 0;
    const bool pitLane = GameSettings::pitLaneStart.Get() &&
                         GameSettings::scoringMode.Get() != GameSettings::kScoreQualify;
    // A bike placed past the line already counts a lap, before the race's
    // frames are counted (a practice's demo lap, the grid): its timing waits
    // for them, since the frames it would keep belong to the count before.
    const bool begins = pitLane ? bike->splinePos.lapCounter > 0 && RaceClock::CountsRaceFrames()
                                : RaceClock::frame >= 0;
    if (begins) t.timingActive = 1;
    return true;
}

// 2. The race clock, with the laps the bike's finish lap lies behind the
// leader's. It runs while timing is active: up to the step the bike
// finishes in, which counts.
void CountRaceTime(Bike* bike, LapTimer& t) {
    if (bike->hold) {
        ++t.lapStart;
        ++t.stoppedFrames;
    }
    const Bike* leader = RaceOrder::count > 0 ? RaceOrder::order[0] : bike;
    const i32 behind = std::clamp(leader->lapLimit - bike->lapLimit, 0, LapTimer::kMostLapsBehind);
    const u32 frames = (t.raceTime + 1u) & ~LapTimer::kLapBits;
    t.raceTime = frames | (u32(behind) << LapTimer::kLapBitsShift);
}

// 3. A split passed: its time and verdict.
void UpdateSplits(Bike* bike, LapTimer& t) {
    const i32 points = LapTimer::SplitPoints();
    t.progress = (bike->splinePos.lapCounter - 1) * (points + 1) + LapTimer::SplitIndex(bike);
    if (t.progress <= t.previousProgress) return;
    const i32 before = t.previousProgress;
    t.previousProgress = t.progress;
    if (before < 0) return;
    const i32 k = before % (points + 1);
    const i32 frame = RaceClock::frame;
    const i32 time = frame - t.lapStart;
    i32 verdict = LapTimer::kPlain;
    if (Faster(time, t.bestSplits[k])) {
        t.bestSplits[k] = time;
        verdict = LapTimer::kPersonalBest;
        if (Faster(time, LapTimer::GetBestSplit(k).time)) verdict = LapTimer::kRaceBest;
    }
    if (!bike->noRecord) LapTimer::UpdateBestSplit(k, {bike->index, time});
    t.lastSplit = k;
    t.lastSplitTime = time;
    t.splitVerdict = verdict;
    if (k < points) {
        t.splitVerdicts[k] = u32(verdict);
        t.splitFrames[k] = frame;
        t.splitHighlights[k] = -1;
    } else {
        t.splitHighlights[0] = frame + 15;
        t.splitHighlights[1] = frame + 10;
        t.splitHighlights[2] = frame + 5;
    }
}

// The local player whose settings the bike's laps are kept in; -1 for none,
// and during a replay's playback, whose laps were the race's, kept then.
i32 SettingsPlayer(const Bike* bike) {
    if (Game::flags & Game::kFlagReplayPlayback) return -1;
    return BikeEntrant::LocalPlayer(bike);
}

// 4. The line crossed: the lap's time and the bests it lowers.
void EndLap(Bike* bike, LapTimer& t) {
    const i32 frame = RaceClock::frame;
    t.lastLap = frame - t.lapStart;
    t.lapStart = frame;
    t.stoppedFrames = 0;
    const bool flagged = t.lastLap < LapTimer::kShortestLap || bike->lapFlagged;
    if (!ComputerInQualifying(bike) && !bike->noRecord) {
        if (Faster(t.lastLap, t.raceBestLap)) t.raceBestLap = t.lastLap;
        if (!flagged && Faster(t.lastLap, t.bestLap)) {
            t.bestLap = t.lastLap;
            const i32 player = SettingsPlayer(bike);
            if (player >= 0) {
                TweakInt& setting = PlayerSettings::For(player).bestLap;
                if (t.bestLap < setting.Get() || setting.Get() <= 0) setting.Set(t.bestLap);
            }
        }
    }
    ++t.lapsDone;
    if (!flagged && !bike->noRecord) ++t.validLaps;
    t.previousLap = t.lastLap;
    if (flagged) t.lastLap = -1;
    t.flagged = bike->noRecord;
    bike->lapFlagged = 0;
    if (!GameSettings::ghostBike.Get()) bike->noRecord = 0;
    bike->lapCompleted = 1;
}

// The section the bike is in this lap, -1 off the spline.
i32 SectionHere(const Bike* bike, const TrackSectionTable* sections) {
    if (!sections || sections->count <= 0 || bike->splinePos.segment < 0 || Spline::count <= 0) return -1;
    return TrackSections::Find(*sections, u32(bike->splinePos.segment), u32(Spline::count));
}

// 5. A section left: its time, offered to the track's bests by a clean human
// rider.
void UpdateSections(Bike* bike, LapTimer& t, i32 here) {
    TrackSectionTable* sections = Track::current ? Track::current->sections : nullptr;
    if (here < 0 || !sections) return;
    const i32 count = sections->count;
    const u16 along = u16(bike->splinePos.lapPosition - Spline::startLinePosition);
    const bool lastBeforeHalf = here == count - 1 && along < 32767;
    const i32 absolute = here + count * (bike->splinePos.lapCounter - (lastBeforeHalf ? 2 : 1));
    if (absolute <= t.section) return;
    const i32 frame = RaceClock::frame;
    if (t.section < 0) {
        // The first section begins the section clock.
        if (absolute != 0) return;
    } else {
        const i32 k = t.section % count;
        const i32 time = frame - t.sectionEntry;
        t.lastSectionTime = time;
        const i32 kind = BikeEntrant::Kind(bike);
        const bool human = kind == kEntrantLocalPlayer || kind == kEntrantRemoteHuman;
        if (human && !bike->leftTrackPrevious && !BikeEntrant::IsOut(bike)) {
            TrackSections::RecordBest(*sections, u32(bike->index), k, u32(time));
        }
        // The timer keeps the first 21 sections' bests; a track with more
        // times the rest without keeping them.
        if (k < LapTimer::kSectionBests && Faster(time, t.sectionBests[k])) t.sectionBests[k] = time;
    }
    t.section = absolute;
    t.sectionEntry = frame;
}

void PackVerdicts(LapTimer& t) {
    t.packedVerdicts = t.splitVerdicts[0] | t.splitVerdicts[1] << 2 | t.splitVerdicts[2] << 4;
}

}  // namespace lap_timer

LapTimer* LapTimer::Create(Bike* bike) {
    bike->lapTimer = new LapTimer();
    if (bike->lapTimer) Reset(bike, true);
    return bike->lapTimer;
}

void LapTimer::Reset(Bike* bike, bool full) {
    LapTimer* t = bike->lapTimer;
    if (!t) return;
    t->raceTime = 0;
    if (full) {
        t->lapsDone = t->validLaps = 0;
        t->lastLap = 0;
        t->bestLap = lap_timer::ReferenceBest(bike);
    }
    t->raceBestLap = t->bestLap;
    t->previousLap = t->lastLap;
    t->lapStart = full ? 0 : RaceClock::frame;
    t->stoppedFrames = 0;
    t->timingActive = 0;
    t->flagged = 0;
    if (full) std::fill(std::begin(t->bestSplits), std::end(t->bestSplits), -1);
    t->progress = 0;
    t->previousProgress = t->lastSplit = t->lastSplitTime = -1;
    t->section = t->sectionEntry = t->lastSectionTime = -1;
    t->sectionHere = -1;
    t->splitVerdict = kNoVerdict;
    std::fill(std::begin(t->sectionBests), std::end(t->sectionBests), -1);
    if (full) t->endFrame = GameSettings::timeLimit.Get() * 60;
    std::fill(std::begin(t->splitVerdicts), std::end(t->splitVerdicts), 0u);
    t->packedVerdicts = 0;
    bike->hold = bike->lapCompleted = bike->lapFlagged = bike->noRecord = 0;
}

void LapTimer::Update(Bike* bike) {
    namespace lt = lap_timer;
    LapTimer* t = bike->lapTimer;
    if (!t) return;
    bike->lapCompleted = 0;
    if (bike->lapInvalid) bike->noRecord = 1;
    const i32 here = lt::SectionHere(bike, Track::current ? Track::current->sections : nullptr);
    // The left-track flag moves to its previous-section copy as the bike
    // enters a new section.
    if (here >= 0 && here != t->sectionHere) {
        bike->leftTrackPrevious = bike->leftTrack;
        bike->leftTrack = 0;
        t->sectionHere = here;
    }
    if (!lt::BeginTiming(bike, *t)) {
        lt::CountRaceTime(bike, *t);
        lt::UpdateSplits(bike, *t);
        if (bike->crossed) lt::EndLap(bike, *t);
        lt::UpdateSections(bike, *t, here);
    }
    if (Bike::IsPastLapLimit(bike)) t->timingActive = 0;
    const i32 player = lt::SettingsPlayer(bike);
    if (player >= 0) PlayerSettings::For(player).bestLap.Set(t->bestLap);
    lt::PackVerdicts(*t);
}

i32 LapTimer::SplitPoints() { return std::min(i32(Spline::splitCount), kSplitPoints); }

i32 LapTimer::SplitIndex(const Bike* bike) {
    const u16 along = u16(bike->splinePos.lapPosition - Spline::startLinePosition);
    const i32 points = SplitPoints();
    i32 index = 0;
    while (index < points && along >= Spline::splits[index]) ++index;
    return index;
}

void LapTimer::ResetBestSplits() {
    for (BestSplit& s : lap_timer::g_bestSplits) s = BestSplit();
}

LapTimer::BestSplit LapTimer::GetBestSplit(i32 k) {
    return k >= 0 && k < kSplitBests ? lap_timer::g_bestSplits[k] : BestSplit();
}

void LapTimer::SetBestSplit(i32 k, const BestSplit& split) {
    if (k >= 0 && k < kSplitBests) lap_timer::g_bestSplits[k] = split;
}

void LapTimer::UpdateBestSplit(i32 k, const BestSplit& split) {
    if (k < 0 || k >= kSplitBests) return;
    const Bike* bike = split.bike >= 0 && split.bike < Bikes::kMax ? Bikes::table[split.bike] : nullptr;
    if (BikeEntrant::Kind(bike) == kEntrantGhost) return;
    BestSplit& best = lap_timer::g_bestSplits[k];
    if (lap_timer::Faster(split.time, best.time)) best = split;
}
