// A race bike's making, release and reset for a race.
#include <new>

#include "bike/bike_body.h"
#include "bike/bike_contact.h"
#include "race/state/arcade_rules.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bike_rumble.h"
#include "racers/bike_stat_watch.h"
#include "racers/rider.h"
#include "core/tweak/tweak_kinds.h"
#include "track/effects/skids.h"
#include "track/spline.h"

// A bike with no entrant is neither a local human nor a computer: both tests answer false for it.
bool Bike::IsLocalHuman(const Bike* bike) { return bike->entrant && bike->entrant->kind == kEntrantLocalPlayer; }

bool Bike::IsComputer(const Bike* bike) { return bike->entrant && bike->entrant->IsComputer(); }

// Builds the bike's parts in turn and stops at the first one that fails. A false return frees
// nothing here: the parts made so far stay on the bike, where Destroy looks for them.
bool Bike::Construct(Bike* bike, i32 index, Entrant* entrant, const char* model) {
    bike->entrant = entrant;
    bike->index = index;
    bike->inactive = bike->hidden = 0;
    PadState::Clear(&bike->controls);
    PadState::Clear(&bike->previousControls);
    bike->splinePos = BikeSplinePos();
    bike->playerFlag = entrant && entrant->playerFlag ? 1 : 0;
    CopyCameraPresets(bike);
    if (!Create(bike, model)) return false;
    if (!LapTimer::Create(bike)) return false;
    bike->ai = new AiController(bike);
    if (!bike->ai) return false;
    // A bike whose rumble state cannot be had rides without rumble.
    Rumble::CreateBikeState(bike);
    // Human riders get 1 to 19, then round again: index 0 gives 1, index 18 gives 19, index 19
    // gives 1. The others get 0, which UpdateNetPresence takes as a number still to be had from
    // the session's seat.
    bike->markerNumber = entrant && entrant->IsHuman() ? index % 19 + 1 : 0;
    if (!BikeStatWatch::Create(bike)) return false;
    bike->arcade = new (std::nothrow) ArcadeRules(bike);
    if (!bike->arcade) return false;
    if (Spline::count > 0) {
        bike->visitFrames = new (std::nothrow) i32[size_t(Spline::count)];
        if (!bike->visitFrames) return false;
        // Set only once the array exists, since ResetForRace clears as many entries as this says.
        bike->visitFrameCount = Spline::count;
    }
    // Comes last because it resets the lap timer, computer rider, arcade rules and visit array
    // made above.
    ResetForRace(bike);
    return true;
}

void Bike::Destroy(Bike* bike) {
    // No rider may keep reaching a bike that is gone.
    Riders::ForgetBike(bike);
    ReleasePhysics(bike);
    delete bike->arcade;
    bike->arcade = nullptr;
    delete bike->statWatch;
    bike->statWatch = nullptr;
    delete bike->lapTimer;
    bike->lapTimer = nullptr;
    delete bike->ai;
    bike->ai = nullptr;
    Rumble::ReleaseBikeState(bike);
    delete[] bike->visitFrames;
    bike->visitFrames = nullptr;
    // Zeroed with the pointer, so that a later reset does not write through the freed array.
    bike->visitFrameCount = 0;
}

// Clears what a race builds up and keeps the allocated parts. It sets no position or heading
// itself.
void Bike::ResetForRace(Bike* bike) {
    Skids::ReleaseBike(bike);
    PadState::Clear(&bike->controls);
    PadState::Clear(&bike->previousControls);
    PadState::Clear(&bike->aiSuggestion);
    bike->steer = bike->riderPosition = 0;
    bike->throttle = bike->brakeLever = bike->frontBrake = bike->backBrake = 0;
    bike->resetRequested = 0;
    bike->resetFade = 0;
    bike->pressed = 0;
    bike->netPaused = 0;
    bike->pauseFade = 0;
    bike->idleCounter = 0;
    // Starts at 1 because UpdateNetPresence moves a paused bike to the pit lane only when this is
    // 0 and the player is in the pits. A player already there at the start is therefore not moved.
    bike->netPlayerFound = 1;
    bike->recoveryCounter = 0;
    bike->damageTarget = bike->damage = bike->grassDirt = bike->gravelDirt = 0.0f;
    bike->inPitLane = 0;
    bike->slowZoneLimit = -1;
    bike->crossed = 0;
    LapTimer::Reset(bike, true);
    if (bike->ai) bike->ai->Reset();
    bike->tagScore = 0;
    bike->tagMark = 0.0f;
    for (i32 i = 0; i < bike->visitFrameCount; ++i) bike->visitFrames[i] = 0;
    // Read afresh at each reset, so a changed lap setting counts from the next one.
    bike->lapLimit = GameSettings::numLaps.Get();
    bike->speed = bike->displaySpeed = 0.0f;
    bike->lapInvalid = bike->lapInvalidBefore = 0;
    bike->leftTrack = bike->leftTrackPrevious = 0;
    bike->offTrackCount = 0;
    bike->offTrackLatch = 0;
    bike->backTimer = 0.0f;
    for (i32 i = 0; i < 4; ++i) {
        bike->backSamples[i] = 0.0f;
        bike->backValid[i] = 0;
    }
    bike->goingBackwards = 0;
    bike->raceResult = 0;
    bike->winner = 0;
    bike->racePosition = bike->raceOrderIndex = 0;
    bike->arcadeScore = 0;
    if (bike->arcade) bike->arcade->Reset();
    bike->go = 0;
    bike->resetCount = 0;
}
