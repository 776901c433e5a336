// A bike's controls each step: who drives it (a local player's pad, the
// computer rider, or nobody here), what a player's pad asks of the cameras,
// and what the start phases let through; then the control bytes the
// physics reads.
#include "racers/bike_controls.h"

#include <algorithm>

#include "core/input/pads.h"
#include "core/shell/game_flags.h"
#include "race/state/bike_session.h"
#include "race/state/camera.h"
#include "race/state/challenge_flags.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"
#include "racers/bike_tweaks.h"
#include "track/cheats.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"

namespace BikeControls {

constexpr i32 kCutBlur = 255;
// A training challenge with this flag holds the bike: brakes on, no drive.
constexpr u32 kChallengeHoldsBike = 0x10;

void MaskForStartPhase(PadState* c, u32* pressed, i32 phase) {
    if (phase == RaceClock::kDemoLap || phase >= RaceClock::kRacing) return;
    constexpr u32 kShift = PadButton::kShiftUp | PadButton::kShiftDown;
    c->buttons &= ~kShift;
    *pressed &= ~kShift;
    c->steer = 0;
    c->secondAxis = 0;
    if (phase == RaceClock::kStartingLights) return;
    c->accelerate = c->brake = 0;
    c->extra[0] = c->extra[1] = 0;
    c->trigger[0] = c->trigger[1] = 0;
}

void RequestCamera(const Bike* bike, Camera* camera, u32 buttons, u32 pressed) {
    if (!camera || RaceClock::phase < RaceClock::kStartingLights) return;
    i32& saved = camera->kindBeforeLookBack;
    auto request = [camera](i32 kind) {
        camera->requestedKind = kind;
        camera->cutBlur = kCutBlur;
    };
    if (bike->crashCount > BikeTweaks::crashCameraDelay.Get()) {
        if (camera->kind == Camera::kCrash) return;
        if (saved == -1) saved = camera->kind;
        request(Camera::kCrash);
    } else if (buttons & kLookBack) {
        const i32 target = Camera::LookBackKind(camera->kind, saved);
        if (camera->kind == target) return;
        // Held from before, with nothing to return to: the player chose
        // the view it shows now.
        if (!(pressed & kLookBack) && saved == -1) return;
        if (saved == -1) saved = camera->kind;
        request(target);
    } else if (saved != -1) {
        request(saved);
        saved = -1;
    } else if (pressed & kCameraCycle) {
        camera->NextZoomStep();
        camera->cutBlur = kCutBlur;
    }
}

Camera* FirstCameraOf(const Bike* bike) {
    for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
        if (Cameras::active[i] && Cameras::active[i]->target == bike) return Cameras::active[i];
    }
    return nullptr;
}

bool PausingScreenOpen() {
    return (ScreenStack::AnyScreenWithFlags(Screen::kPausesRace, false) &&
            !ScreenStack::AnyScreenWithFlags(Screen::kHoldsRaceSound, false)) ||
           ScreenStack::AnyScreenWithFlags(Screen::kStopsRiderPads, false);
}

bool RemoteSessionRuns() { return NetBikeSessions::OtherThanLocalRuns(); }

void (*cutEffectsSound)() = nullptr;

}  // namespace BikeControls

namespace bike_controls {

void RunComputer(Bike* bike, PadState* pad) {
    if (bike->ai) bike->ai->Update(pad);
}

// Every camera on a finished player's bike shows the finish: an on-bike
// view (the random fixed camera in qualifying), unless it shows one of
// them or the crash camera already.
void ShowFinish(const Bike* bike) {
    const bool qualify = GameSettings::scoringMode.Get() == GameSettings::kScoreQualify;
    for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
        Camera* c = Cameras::active[i];
        if (!c || c->target != bike) continue;
        if ((c->kind >= Camera::kOnBike1 && c->kind <= Camera::kOnBike6) || c->kind == Camera::kCrash) continue;
        c->requestedKind = qualify ? Camera::kRandomFixed : Camera::kOnBike1;
        c->cutBlur = BikeControls::kCutBlur;
    }
}

// The player's pad into the controls: false when the player has no pad.
bool ReadPad(Bike* bike, const Pad** read) {
    const Pad* pad = Pads::Get(bike->entrant->controllerIndex);
    if (!pad) return false;
    bike->controls = pad->state;
    bike->pressed = pad->pressed;
    if (Cheats::render[Cheats::kMirrorTrack].Get()) {
        bike->controls.steer = i8(std::clamp(-i32(bike->controls.steer), -128, 127));
    }
    *read = pad;
    return true;
}

// The computer rider on the bike's own controls; a finished player's bike
// that rides into the pit lane is put back, and the player's pad still
// passes its pause buttons.
void Drive(Bike* bike, bool human, bool readPad = true) {
    RunComputer(bike, &bike->controls);
    bike->pressed = bike->controls.buttons & ~bike->previousControls.buttons;
    if (!human) return;
    if (bike->inPitLane && bike->resetFade == 0) bike->resetRequested = 1;
    if (!readPad) return;
    if (const Pad* pad = Pads::Get(bike->entrant->controllerIndex)) {
        bike->pressed |= pad->pressed & BikeControls::kPassedWhileDriven;
    }
}

}  // namespace bike_controls

void Bike::UpdateControls(Bike* bike) {
    namespace bc = bike_controls;
    const Entrant* e = bike->entrant;
    const i32 kind = e ? e->kind : kEntrantEmpty;
    const bool playback = (Game::flags & Game::kFlagReplayPlayback) != 0;
    const bool local = kind == kEntrantLocalPlayer;
    if (kind != kEntrantGhost && !(local && playback)) bike->previousControls = bike->controls;
    if (kind == kEntrantGhost && !bike->ghostData) PadState::Clear(&bike->controls);
    bike->pressed = bike->controls.buttons & ~bike->previousControls.buttons;

    const bool human = local && !playback;
    // A computer rider of another machine in a session is driven from
    // there; outside one it is the local computer rider's.
    const bool computerDrives = kind == kEntrantComputer ||
                                (kind == kEntrantRemoteComputer && !BikeControls::RemoteSessionRuns()) ||
                                (human && IsPastLapLimit(bike));
    if (GameSettings::mode.Get() == GameSettings::kModeTraining &&
        (ChallengeFlags::Current() & BikeControls::kChallengeHoldsBike)) {
        PadState::Clear(&bike->controls);
        bike->controls.trigger[1] = 128;
        bike->controls.extra[1] = 255;
        bike->pressed = 0;
        bc::RunComputer(bike, &bike->aiSuggestion);
    } else if (human) {
        if (IsPastLapLimit(bike) && !bike->resetRequested && bike->resetFade == 0) bc::ShowFinish(bike);
        const Pad* pad = nullptr;
        // Under a pausing screen the controls stay as they were: held
        // buttons stay held and nothing new is pressed.
        if (!computerDrives && !BikeControls::PausingScreenOpen()) bc::ReadPad(bike, &pad);
        if (pad) {
            BikeControls::RequestCamera(bike, BikeControls::FirstCameraOf(bike), bike->controls.buttons,
                                        bike->pressed);
            if (bike->crashCount > 0 && bike->resetFade == 0 && Cameras::activeCount == 1 &&
                BikeControls::cutEffectsSound) {
                BikeControls::cutEffectsSound();
            }
        }
        bc::RunComputer(bike, &bike->aiSuggestion);
        if (computerDrives) bc::Drive(bike, true);
    } else if (computerDrives) {
        bc::Drive(bike, false);
    } else if (local && playback && IsPastLapLimit(bike)) {
        // A finished player's bike rode on its computer rider in the race:
        // its playback runs the same two updates (the pad is not read).
        bc::RunComputer(bike, &bike->aiSuggestion);
        bc::Drive(bike, true, false);
    } else {
        bc::RunComputer(bike, &bike->aiSuggestion);
    }
    BikeControls::MaskForStartPhase(&bike->controls, &bike->pressed, RaceClock::phase);

    bike->requestFlags = u8(((bike->pressed & PadButton::kShiftUp) ? kShiftUp : 0) |
                            ((bike->pressed & PadButton::kShiftDown) ? kShiftDown : 0));
    bike->previousSteer = bike->steer;
    bike->previousRiderPosition = bike->riderPosition;
    bike->previousThrottle = bike->throttle;
    bike->previousBrakeLever = bike->brakeLever;
    bike->previousFrontBrake = bike->frontBrake;
    bike->previousBackBrake = bike->backBrake;
    const PadState& pad = bike->controls;
    bike->steer = pad.steer;
    bike->riderPosition = pad.secondAxis;
    bike->throttle = pad.accelerate;
    bike->brakeLever = pad.brake;
    bike->frontBrake = pad.trigger[0];
    bike->backBrake = pad.trigger[1];
}
