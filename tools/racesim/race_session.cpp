/*
 * Runs one headless race at a fixed 60 steps a second and prints how it went. Start builds the
 * race, Run drives it with a control source, Report prints it and Finish tears it down, in that
 * order, since Report still reads the bikes that Finish destroys. Each bike's slot in Bikes::table
 * is also its slot in the tallies kept here. Run empties those tallies and fills them after every
 * step, while the race clock is zeroed by Start alone.
 */
#include "tools/racesim/race_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/files/archive.h"
#include "core/memory/memory_context.h"
#include "core/tweak/tweak_file.h"
#include "core/tweak/tweak_kinds.h"
#include "physics/collision_world.h"
#include "race/entrants.h"
#include "race/game_settings.h"
#include "race/lap_timer.h"
#include "race/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_tweaks.h"
#include "racers/bikes.h"
#include "racers/rider.h"
#include "tools/bike_params/bike_models.h"
#include "tools/racesim/rider_trace.h"
#include "track/circuit_table.h"
#include "track/track.h"

namespace RaceSim {

namespace {

// The length of a step in seconds. Run and Report also use 60 as a plain number, so a change of
// rate has to reach all of them.
constexpr f32 kStep = 1.0f / 60.0f;

// Finish leaves these alone, so TallyOf and CrashesPerLap still answer for the last race until the
// next Run.
Tally g_tally[Bikes::kMax];
i32 g_finished = 0;

// Takes a number or a name. Only a string that is a number to its last character is looked up by
// row: "12" goes to Row(12), while "12a" or an empty string goes to Find.
const CircuitRow* FindCircuit(const std::string& id) {
    char* end = nullptr;
    const long number = std::strtol(id.c_str(), &end, 10);
    if (end != id.c_str() && *end == '\0') return CircuitTable::Row(i32(number));
    return CircuitTable::Find(id.c_str());
}

void ApplySettings(const Options& o) {
    GameSettings::numLaps.Set(o.laps);
    GameSettings::noBackwardRiders.Set(o.backwards ? 1u : 0u);
    // A practice also gets the pit lane start, as only kGrid gives 0.
    GameSettings::pitLaneStart.Set(o.start == StartKind::kGrid ? 0u : 1u);
    GameSettings::mode.Set(o.start == StartKind::kPractice ? GameSettings::kModeGpPractice
                                                           : GameSettings::kModeQuickRace);
    // A negative count leaves the tweak as it stands.
    if (o.visible >= 0) BikeTweaks::numberVisible.Set(o.visible);
    // The race starts at once, without the start lights (and without the
    // back wheel's spin of a rider holding the throttle as they go out).
    GameSettings::phaseStartingLights.Set(false);
    // The track load leaves the circuit's grid file in the variable; a race
    // set-up clears it, or the next circuit would start on this one's grid.
    if (!GameSettings::startPointFile.IsLocked()) GameSettings::startPointFile.Set("");
    // Applied last, so a line given in the options overrides what was set above.
    for (const std::string& line : o.settings) Tweak::ApplyLine(line.c_str(), false, true);
}

// Entrant 0 is the local rider (its gears automatic here, as nobody shifts
// them) unless a computer rider rides it too, the others computer riders;
// models in turn from the list.
void AddEntrants(const Options& o) {
    const std::vector<std::string>& models = o.models.empty() ? BikeParamsGen::Models() : o.models;
    Entrants::Clear();
    const bool firstComputer = o.controls == ControlKind::kComputer;
    for (i32 i = 0; i < o.bikes; ++i) {
        // With three models and five bikes the entrants get models 0, 1, 2, 0, 1. The list must
        // not be empty, or the remainder would divide by zero.
        const std::string& model = models[size_t(i) % models.size()];
        const i32 kind = i == 0 && !firstComputer ? kEntrantLocalPlayer : kEntrantComputer;
        Entrant* e = RaceSetup::AddEntrant(kind, model.c_str(), i);
        if (e) e->playerFlag = 0;
    }
}

}  // namespace

bool Start(const Options& o, std::string* why) {
    const CircuitRow* row = FindCircuit(o.track);
    if (!row) {
        *why = "no circuit \"" + o.track + "\" in the table";
        return false;
    }
    ApplySettings(o);
    // The weather asked for ("game/weather", as the settings left it) is
    // resolved for the circuit before the entrants are added in it.
    RaceSetup::SetTrack(row->number, GameSettings::weather.Get());
    // Pushed before the circuit is loaded, so that the track and what follows it lie in the level
    // that Finish pops.
    Mem::MainContext().Push(0);
    CollisionWorld::Init();
    if (!Track::LoadCurrent()) {
        *why = "the circuit did not load (see velkor.log)";
        return false;
    }
    AddEntrants(o);
    RaceClock::frame = 0;
    RaceClock::phase = 6;
    // A bike that fails is reported and the race goes on without it, which is why the loops over
    // the table test for null.
    if (!Bikes::CreateForRace(false)) std::fprintf(stderr, "velkor_racesim: a bike could not be made (see velkor.log)\n");
    // The race starts at once: no lights, every bike has the start.
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i]) Bikes::table[i]->go = 1;
    }
    Riders::Load(false);
    return Bikes::count > 0;
}

namespace {

// After a step: laps, falls and finishes.
void Count() {
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        Bike* b = Bikes::table[i];
        if (!b) continue;
        Tally& t = g_tally[i];
        // Adds one for each step that ends with crashStarted set.
        if (b->crashStarted) ++t.crashes;
        // lapCount trails the timer's lapsDone, so each lap is stored once, in the step that
        // completes it. After kMaxLaps laps nothing more is stored, and CrashesPerLap does not see
        // the further laps either.
        if (b->lapTimer && b->lapTimer->lapsDone > t.lapCount && t.lapCount < Tally::kMaxLaps) {
            t.laps[t.lapCount++] = b->lapTimer->lastLap;
        }
        if (t.finishFrame < 0 && Bike::IsPastLapLimit(b)) {
            // Run raises the clock after Count, so a finish in the very first step would be frame
            // 0. The test for a negative frame lets each bike finish only once.
            t.finishFrame = RaceClock::frame;
            // Places follow the order of finishing, and within one step the order of the table:
            // with four home, bikes 3 and 7 finishing together become fifth and sixth.
            t.place = ++g_finished;
            b->raceResult = u32(t.place);
        }
    }
}

// An empty field is not a finished one: without bikes this is false, and Run goes on to its step
// limit.
bool EveryBikeFinished() {
    i32 bikes = 0;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        if (!Bikes::table[i]) continue;
        ++bikes;
        if (g_tally[i].finishFrame < 0) return false;
    }
    return bikes > 0;
}

}  // namespace

// An index out of range gives the nearest end's tally, so -1 reads bike 0.
const Tally& TallyOf(i32 index) { return g_tally[std::clamp(index, 0, Bikes::kMax - 1)]; }

f64 CrashesPerLap() {
    i32 crashes = 0, laps = 0;
    for (const Tally& t : g_tally) {
        crashes += t.crashes;
        laps += t.lapCount;
    }
    return laps > 0 ? f64(crashes) / f64(laps) : 0.0;
}

void Run(const Options& o, ControlSource& controls, RiderTrace* trace) {
    for (Tally& t : g_tally) t = Tally();
    g_finished = 0;
    // 90 seconds make 5400 steps.
    const i32 steps = i32((o.seconds > 0.0f ? o.seconds : kLongestRace) * 60.0f);
    for (i32 step = 0; step < steps && !EveryBikeFinished(); ++step) {
        // Worked out from the step number rather than summed, so rounding errors do not pile up
        // over a long race.
        const f32 t = f32(step) * kStep;
        // The whole field's controls are set before the physics step, so a source that looks at
        // other bikes finds them all at the same moment.
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (Bikes::table[i]) controls.Fill(Bikes::table[i], t);
        }
        Bikes::ClearForces();
        Bikes::ApplyControls();
        CollisionWorld::Step(kStep);
        Bikes::UpdateAll();
        Riders::UpdateAll();
        if (trace) trace->Step(step);
        Count();
        ++RaceClock::frame;
    }
}

// The first match wins, so a bike lying down after its last lap reads "finished", not "fallen".
const char* StateWord(const Bike* bike) {
    if (Bike::IsPastLapLimit(bike)) return "finished";
    if (bike->inactive) return "inactive";
    if (bike->resetFade > 0 || bike->resetRequested) return "resetting";
    if (bike->crashCount != 0) return "fallen";
    return "riding";
}

void Report(std::FILE* out) {
    std::fprintf(out, "%s: %d bikes after %d steps (%.2f s)\n",
                 Track::current && Track::current->row ? Track::current->row->identifier : "?", Bikes::count,
                 RaceClock::frame, f64(RaceClock::frame) / 60.0);
    std::fprintf(out, "bike model       kind      lap done valid  best(s)  falls resets state      lap times (s)\n");
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) {
            std::fprintf(out, "%4d (no bike)\n", i);
            continue;
        }
        const LapTimer* t = b->lapTimer;
        const Tally& tally = g_tally[i];
        // Lap times are kept in frames and divided by 60 for print. A missing timer or a negative
        // best lap shows as zero.
        std::fprintf(out, "%4d %-11s %-9s %3d %4d %5d %8.2f %6d %6d %-10s", i, b->entrant->model,
                     b->entrant->IsComputer() ? "computer" : "player", b->splinePos.highestLap, t ? t->lapsDone : 0,
                     t ? t->validLaps : 0, t && t->bestLap >= 0 ? f64(t->bestLap) / 60.0 : 0.0, tally.crashes,
                     b->resetCount, StateWord(b));
        for (i32 k = 0; k < tally.lapCount; ++k) std::fprintf(out, " %7.2f", f64(tally.laps[k]) / 60.0);
        std::fprintf(out, "%s\n", b->goingBackwards ? " (backwards)" : "");
    }
    i32 crashes = 0, laps = 0;
    for (const Tally& t : g_tally) {
        crashes += t.crashes;
        laps += t.lapCount;
    }
    std::fprintf(out, "falls per lap: %.3f (%d falls in %d laps)\n", CrashesPerLap(), crashes, laps);
    std::fprintf(out, "finishing order:\n");
    // Looks up each place in turn among the tallies. Unfinished bikes have place 0 and so are not
    // listed.
    for (i32 place = 1; place <= g_finished; ++place) {
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (!Bikes::table[i] || g_tally[i].place != place) continue;
            std::fprintf(out, "%4d. bike %2d %-11s %9.2f\n", place, i, Bikes::table[i]->entrant->model,
                         f64(g_tally[i].finishFrame) / 60.0);
        }
    }
    if (g_finished < Bikes::count) std::fprintf(out, "      (%d not finished)\n", Bikes::count - g_finished);
}

// Riders and bikes are destroyed while the memory level still holds them; popping it first would
// leave both calls working on released memory.
void Finish() {
    Riders::DestroyAll();
    Bikes::DestroyAll();
    // The track goes with the race's memory level: nothing may reach it.
    Track::current = nullptr;
    Archive::FreeIndex();
    Mem::MainContext().Pop();
}

}  // namespace RaceSim
