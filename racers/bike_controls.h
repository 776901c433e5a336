// The pieces of a bike's control step (Bike::UpdateControls), each its own
// rule so that tests can hold it: who drives, the camera requests a
// player's pad makes, and what the start phases let through.
#pragma once

#include "core/types.h"

struct Bike;
struct Camera;
struct Pad;
struct PadState;

namespace BikeControls {

// Button bits the controls test.
constexpr u32 kCameraCycle = 0x4;  // on the press
constexpr u32 kLookBack = 0x8;     // while held
// Of a player's pad, still passed while the computer rider drives.
constexpr u32 kPassedWhileDriven = 0x1000 | 0x4000;
// True while a screen stops new presses: a pausing screen unless one that
// holds the race's sound is open too, or one that stops the riders' pads.
bool PausingScreenOpen();

// The start phase's mask. Demo lap (1) and the race (6 on): unchanged.
// Lights (5): the shift buttons (bits 0 and 1) and the steering axes
// cleared, so riders can rev on the grid. Before them (0, 2, 3, 4): every
// axis cleared as well. pressed is the bike's pressed mask.
void MaskForStartPhase(PadState* controls, u32* pressed, i32 phase);

// The camera requests of a player's pad on the first camera that follows
// the bike, from the lights on: the crash camera after "camera/crash/delay"
// steps of a fall; the rear view while look back is held (the kind before
// it saved); the saved kind back once neither holds; the camera-cycle press
// steps the camera (the player's choice kept by Camera::NextZoomStep).
// pressed: the buttons that went down this step.
void RequestCamera(const Bike* bike, Camera* camera, u32 buttons, u32 pressed);

// The first camera that follows the bike, or null.
Camera* FirstCameraOf(const Bike* bike);

// True while a network session other than the built-in local one runs (a
// computer rider of another machine is then driven from there).
bool RemoteSessionRuns();

// Cuts the race's sound effects at once (a player's fall with one camera
// following). The sound stands above the racers and installs it when the
// program starts (sound/sound_hooks.cpp); until then nothing is cut.
extern void (*cutEffectsSound)();

}  // namespace BikeControls
