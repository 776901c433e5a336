// The arcade rules in the race: each bike's view, the race step over the
// bikes and the stand-in points displays of the local players.
#include <cstdint>

#include "bike/bike_body.h"
#include "core/shell/game_flags.h"
#include "core/tweak/tweak_kinds.h"
#include "race/arcade_points_stand_in.h"
#include "race/state/arcade_rules.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "racers/bike.h"
#include "racers/bikes.h"

namespace arcade_race {

ArcadePointsStandIn g_standIns[Bikes::kMax];

// Wheel contact states 0..3 and 6 are on the road (none, track, dark
// track, pit lane, kerb); the rest (grass, sand, gravel, concrete, boards)
// count as a fall for the arcade rules.
// A wheel's contact state is the surface under a wheel that touches the
// ground: 0 to 3 and 6 are the track. A wheel in the air has no contact
// state here, and is not down: a jump is a stunt, and counting its airborne
// frames as down would lose the points it scores.
bool OffRoad(i32 surface) { return (surface < 0 || surface > 3) && surface != 6; }

}  // namespace arcade_race

ArcadePointsStandIn* ArcadePoints::StandIn(i32 index) {
    return index >= 0 && index < Bikes::kMax ? &arcade_race::g_standIns[index] : nullptr;
}

bool ArcadeRules::ShowsCrash(const Bike* b) {
    return b && ((b->body && b->body->crashed != 0) || b->crashCount > 0);
}

ArcadeView ArcadeRules::Read(const Bike* b) {
    ArcadeView v;
    v.crashed = ShowsCrash(b);
    bool offRoad = false;
    bool touching = false;
    if (const BikeBody* body = b->body) {
        for (const Wheel& w : body->wheels) {
            offRoad = offRoad || (w.inContact && arcade_race::OffRoad(i32(w.surface)));
            touching = touching || w.inContact;
        }
        const f32 spin = body->wheels[BikeBody::kBack].spinAmount;
        v.powerslide = body->powerSliding != 0 && spin != 0.0f;
        // A burnout: the back wheel spins against the held front brake. The
        // body keeps no burnout measure of its own: the back wheel's spin is
        // what its burnout drives (front brake, open throttle, first gear),
        // and the bike's front brake stands for the control flag that says
        // the brake is held.
        v.burnout = spin > 0.0f && b->frontBrake > 0 && !v.powerslide;
    } else {
        for (const BikeWheelInfo& w : b->wheels) {
            offRoad = offRoad || (w.onGround && arcade_race::OffRoad(w.surface));
            touching = touching || w.onGround;
        }
    }
    v.down = v.crashed || offRoad;
    v.airborne = !touching;
    v.frozen = b->hold != 0;
    v.finished = Bike::IsPastLapLimit(b);
    v.player = b->entrant && b->entrant->IsHuman();
    v.wheelie = b->wheelie != 0;
    v.endo = b->stoppie != 0;
    v.section = b->lapTimer ? b->lapTimer->section : 0;
    v.position = b->racePosition;
    v.lap = b->lapCounter;
    return v;
}

void ArcadeRules::UpdateAll() {
    if (Game::flags & Game::kFlagReplayPlayback) return;
    const bool stunt = GameSettings::scoringMode.Get() == GameSettings::kScoreStunt;
    for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
        Bike* b = Bikes::table[i];
        if (!b || !b->arcade) continue;
        if (stunt && !b->arcade->display && Bike::IsLocalHuman(b)) {
            arcade_race::g_standIns[i].Clear();
            b->arcade->display = &arcade_race::g_standIns[i];
        }
        b->arcade->Update(Read(b));
    }
}
