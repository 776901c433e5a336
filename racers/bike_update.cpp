// One race step of a bike, after the physics step: whether it runs and is
// shown, its pose and place on the spline, the line, the reset zones, the
// fall and recovery, damage, the wrong-way detector, what the wheels stand
// on, the slow zones, the controls for the next step, the lap timer, the
// back wheel's spin at the start and the values network play watches.
#include <algorithm>
#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "bike/bike_params.h"
#include "physics/surface_material.h"
#include "race/state/bike_session.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/ghost_display.h"
#include "race/state/lap_timer.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bike_rumble.h"
#include "racers/bike_tweaks.h"
#include "racers/bikes.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/effects/skids.h"
#include "ui/screen_stack.h"

namespace bike_update {

// A local rider moved further than this (squared) in one step has been
// carried off: put back on the spline.
constexpr f32 kJump2 = 9.0f;
// Screens with this class flag stop the local riders' bikes.
constexpr u32 kScreenStopsRiders = 32;

void SetContact(Bike* bike, bool on) {
    if (bike->contact) bike->contact->enabled = on ? 1 : 0;
}

// Whether the bike runs this step (steps 1 to 6 of the update).
void DecideActive(Bike* bike) {
    const Entrant* e = bike->entrant;
    bike->inactive = bike->hidden = 0;
    if (e && e->kind == kEntrantGhost && !bike->ghostData) bike->inactive = bike->hidden = 1;
    // A ghost the player chose not to see rides on unseen.
    if (e && e->kind == kEntrantGhost && !GhostDisplay::Shown()) bike->hidden = 1;
    if (e && e->kind == kEntrantLocalPlayer && ScreenStack::AnyScreenWithFlags(kScreenStopsRiders, false)) {
        bike->inactive = bike->hidden = 1;
    }
    const u32 mode = GameSettings::mode.Get();
    if (mode == GameSettings::kModeGpPractice || mode == GameSettings::kModeGpQualify) {
        const bool kept = GameSettings::phaseDemoLap.Get()
                              ? bike->index == 1
                              : Bikes::KeptInPractice(bike->index, Bikes::count, BikeTweaks::numberVisible.Get());
        if (!kept) {
            bike->inactive = bike->hidden = 1;
            SetContact(bike, false);
        }
    }
    if (GameSettings::scoringMode.Get() == GameSettings::kScoreQualify && Bike::IsPastLapLimit(bike)) {
        bike->inactive = bike->hidden = 1;
    }
}

// The bike's reference point and axes from its body.
constexpr f32 kStepsPerSecond = 60.0f;

void TakePose(Bike* bike) {
    namespace bp = BikeParams;
    const BikeBody* b = bike->body;
    const Vec3 forward = b->rotation.Row(2), up = b->rotation.Row(1);
    const Vec3 position = b->position - up * bp::body.cofmY.value - forward * bp::body.cofmZ.value;
    bike->displacement = position - bike->position;
    bike->headingChange = 1.0f - Vec3::Dot(bike->forward, forward);
    bike->position = position;
    bike->forward = forward;
    bike->up = up;
    // The body's velocity is per second; the race reads it per step.
    bike->velocity = b->velocity * (1.0f / kStepsPerSecond);
}

// The step's hardest knock, for the sound, the rumble and the rider: the
// other body's kind (the circuit itself 0, a crash barrier of it 1, a bike
// 2, a placed object 3 to 7) and the impulse's size; -1 and 0 for none.
void TakeCollision(Bike* bike) {
    const BikeBody* b = bike->body;
    bike->collisionKind = -1;
    bike->collisionStrength = 0.0f;
    if (!(b->biggestImpulse > 0.0f)) return;
    i32 kind = b->biggestImpulseKind;
    if (kind == 0 && b->biggestImpulseSurface == SurfaceMaterial::kCrashBarrier) kind = 1;
    if (kind < 0 || kind > 7) return;
    bike->collisionKind = kind;
    bike->collisionStrength = b->biggestImpulse;
}

// The first slow-down zone holding the bike gives its top speed.
void UpdateSlowZone(Bike* bike) {
    bike->slowZoneLimit = -1;
    const Track* track = Track::current;
    if (!track || bike->crashCount != 0) return;
    for (i32 i = 0; i < track->slowZoneCount; ++i) {
        if (OrientedBox::Contains(track->slowZones[i].box, bike->position)) {
            bike->slowZoneLimit = track->slowZones[i].topSpeed;
            return;
        }
    }
}

// A rider holding the throttle as the lights go out (race frame 0) spins
// the back wheel: the harder the throttle is held, the more, the whole
// spin from a tenth of it (at the default "bike/startspin" of 10).
void SpinAtTheStart(Bike* bike) {
    if (RaceClock::frame != 0 || !RaceClock::fromLights || bike->throttle == 0) return;
    const f32 throttle = f32(bike->throttle) / 256.0f;
    bike->body->SpinAtTheStart(std::fmin(throttle * BikeTweaks::startSpin.Get(), 1.0f), throttle);
}

}  // namespace bike_update

void Bike::Update(Bike* bike) {
    namespace bu = bike_update;
    if (!bike->body) return;
    bu::DecideActive(bike);
    if (NetBikeSessions::OtherThanLocalRuns()) UpdateNetPresence(bike);
    if (bike->inactive) {
        bike->crossed = 0;
        bike->collisionKind = -1;
        bike->collisionStrength = 0.0f;
        bu::SetContact(bike, false);
        LapTimer::Update(bike);
        return;
    }
    bu::SetContact(bike, true);
    bu::TakePose(bike);
    bu::TakeCollision(bike);
    UpdateVisualMotion(bike);

    const u8 invalidBefore = bike->lapInvalid;
    bike->lapInvalid = 0;
    if (IsLocalHuman(bike) && Vec3::Dot(bike->displacement, bike->displacement) > bu::kJump2) ResetState(bike);

    const i16 lapBefore = bike->splinePos.highestLap;
    u8 jumped = 0;
    if (Spline::count > 0) {
        // Computer riders keep off the skid pan's blend.
        if (Spline::FindNearest(bike->splinePos, bike->position, true, IsComputer(bike), &jumped) == 0) ResetState(bike);
        if (jumped) bike->lapInvalid = 1;
    }
    bike->lapCounter = bike->splinePos.highestLap;
    // The crowd on each side and the cover overhead where the bike rides,
    // for its sound: part of the race's state, so a replay hears the same.
    bike->crowdLevel[0] = u8(std::clamp(bike->splinePos.channelB[0], 0.0f, 255.0f));
    bike->crowdLevel[1] = u8(std::clamp(bike->splinePos.channelB[1], 0.0f, 255.0f));
    bike->tunnelAmount = std::clamp(bike->splinePos.channelC, 0.0f, 255.0f);
    bike->crossed = bike->splinePos.highestLap > lapBefore ? 1 : 0;
    if (bike->crossed && IsLocalHuman(bike) && !IsOverTrack(bike)) {
        bike->lapInvalid = 1;
        bike->leftTrack = 1;
    }

    if (const Track* track = Track::current) {
        if (OrientedBox::AnyContains(bike->position, track->resetZoneCount, track->resetZones)) {
            bike->resetRequested = 1;
            bike->lapInvalid = 1;
            bike->leftTrack = 1;
        }
    }

    UpdateCrashRecovery(bike);
    UpdateDamage(bike);
    if (GameSettings::noBackwardRiders.Get()) UpdateBackwardsDetect(bike);
    UpdateWheelSurfaces(bike);

    if (bike->focus && Cameras::activeCount > 0 && Cameras::active[0]) Cameras::active[0]->focusedBike = bike->index;
    bu::UpdateSlowZone(bike);
    UpdateControls(bike);
    Skids::UpdateBike(bike);
    Rumble::UpdateBike(bike);

    // The lap timer sees a lap spoiled at the end of the last step or in
    // this one; what this step found stays for the next.
    const u8 invalidNow = bike->lapInvalid;
    bike->lapInvalid = u8(invalidNow | invalidBefore);
    LapTimer::Update(bike);
    bike->lapInvalid = invalidNow;
    bike->lapInvalidBefore = invalidBefore;

    UpdateTagScore(bike);
    const i32 segment = bike->splinePos.segment;
    if (segment >= 0 && segment < bike->visitFrameCount) bike->visitFrames[segment] = RaceClock::frame;
    bu::SpinAtTheStart(bike);
}
