#include "tools/racesim/race_session.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/files/archive.h"
#include "core/memory/memory_context.h"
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

constexpr f32 kStep = 1.0f / 60.0f;

const CircuitRow* FindCircuit(const std::string& id) {
    char* end = nullptr;
    const long number = std::strtol(id.c_str(), &end, 10);
    if (end != id.c_str() && *end == '\0') return CircuitTable::Row(i32(number));
    return CircuitTable::Find(id.c_str());
}

void ApplySettings(const Options& o) {
    GameSettings::numLaps.Set(o.laps);
    GameSettings::noBackwardRiders.Set(o.backwards ? 1u : 0u);
    GameSettings::pitLaneStart.Set(o.start == StartKind::kGrid ? 0u : 1u);
    GameSettings::mode.Set(o.start == StartKind::kPractice ? GameSettings::kModeGpPractice
                                                           : GameSettings::kModeQuickRace);
    if (o.visible >= 0) BikeTweaks::numberVisible.Set(o.visible);
}

// Entrant 0 is the local rider (its gears automatic here, as nobody shifts
// them), the others computer riders; models in turn from the list.
void AddEntrants(const Options& o) {
    const std::vector<std::string>& models = o.models.empty() ? BikeParamsGen::Models() : o.models;
    Entrants::Clear();
    for (i32 i = 0; i < o.bikes; ++i) {
        const std::string& model = models[size_t(i) % models.size()];
        Entrant* e = RaceSetup::AddEntrant(i == 0 ? kEntrantLocalPlayer : kEntrantComputer, model.c_str(), i);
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
    GameSettings::track.Set(u32(row->number));
    ApplySettings(o);
    Mem::MainContext().Push(0);
    CollisionWorld::Init();
    if (!Track::LoadCurrent()) {
        *why = "the circuit did not load (see velkor.log)";
        return false;
    }
    AddEntrants(o);
    RaceClock::frame = 0;
    RaceClock::phase = 6;
    if (!Bikes::CreateForRace(false)) std::fprintf(stderr, "velkor_racesim: a bike could not be made (see velkor.log)\n");
    // The race starts at once: no lights, every bike has the start.
    for (i32 i = 0; i < Bikes::count; ++i) {
        if (Bikes::table[i]) Bikes::table[i]->go = 1;
    }
    Riders::Load(false);
    return Bikes::count > 0;
}

void Run(const Options& o, ControlSource& controls, RiderTrace* trace) {
    const i32 steps = i32(o.seconds * 60.0f);
    for (i32 step = 0; step < steps; ++step) {
        const f32 t = f32(step) * kStep;
        for (i32 i = 0; i < Bikes::count; ++i) {
            if (Bikes::table[i]) controls.Fill(Bikes::table[i], t);
        }
        Bikes::ClearForces();
        Bikes::ApplyControls();
        CollisionWorld::Step(kStep);
        Bikes::UpdateAll();
        Riders::UpdateAll();
        if (trace) trace->Step(step);
        ++RaceClock::frame;
    }
}

const char* StateWord(const Bike* bike) {
    if (Bike::IsPastLapLimit(bike)) return "finished";
    if (bike->inactive) return "inactive";
    if (bike->resetFade > 0 || bike->resetRequested) return "resetting";
    if (bike->crashCount != 0) return "fallen";
    return "riding";
}

void Report(std::FILE* out) {
    std::fprintf(out, "%s: %d bikes after %d steps\n", Track::current && Track::current->row ? Track::current->row->identifier : "?",
                 Bikes::count, RaceClock::frame);
    std::fprintf(out, "bike model       kind      lap done valid  best(s)  last(s)  offtrack resets state\n");
    for (i32 i = 0; i < Bikes::count; ++i) {
        const Bike* b = Bikes::table[i];
        if (!b) {
            std::fprintf(out, "%4d (no bike)\n", i);
            continue;
        }
        const LapTimer* t = b->lapTimer;
        std::fprintf(out, "%4d %-11s %-9s %3d %4d %5d %8.2f %8.2f %9d %6d %s%s\n", i, b->entrant->model,
                     b->entrant->IsComputer() ? "computer" : "player", b->splinePos.highestLap, t ? t->lapsDone : 0,
                     t ? t->validLaps : 0, t && t->bestLap >= 0 ? f64(t->bestLap) / 60.0 : 0.0,
                     t && t->lastLap >= 0 ? f64(t->lastLap) / 60.0 : 0.0, b->offTrackCount, b->resetCount,
                     StateWord(b), b->goingBackwards ? " (backwards)" : "");
    }
}

void Finish() {
    Riders::DestroyAll();
    Bikes::DestroyAll();
    // The track goes with the race's memory level: nothing may reach it.
    Track::current = nullptr;
    Archive::FreeIndex();
    Mem::MainContext().Pop();
}

}  // namespace RaceSim
