// The race game mode: the (init, update, render) triple the mode switch runs,
// the reset that puts a loaded race back to its start, and the race flow that
// leads it through its start phases to the finish and out of the mode.
//
// One step (RaceMode::Update), in this order:
//   sub-steps (four in fast mode: "game/fast" or flag 0x4000), each:
//     the flow (race_flow.cpp; a mode switch in it ends the step at once);
//     the replay's playback control;
//     frozen (flag 0x80): only the cameras; otherwise
//       Bikes::ClearForces, Bikes::ApplyControls, the physics world's step,
//       Bikes::UpdateAll, the arcade rules, the slipstream, skids, water
//       trails, lightning, the riders, the placed objects, the markers, the
//       grid girls, particles, the cameras, droplets, the overlays, the sky,
//       the logo wipes, the computer riders' catch-up (with computer
//       entrants), the challenge, the race clock (unless leaving) and the
//       replay's recording (from phase 6);
//   then the screen fade and the sound's fade levels, the crowd, the race
//   screens, the press-start blink of a demo race, the network pump and the
//   controller check.
// One frame (RaceMode::Render): each viewport's camera, the track's passes,
// shadows, bikes and effects in the race's order (race_render.cpp), the fade,
// the viewport frames, the overlays and screens.
#pragma once

#include "core/types.h"

class TweakBool;

namespace RaceMode {

void Init();
// Puts the loaded race back to its start; a restart (after the first
// reset) keeps the bikes, riders and replay and only resets them.
void Reset();
void Update();
void Render();
// The race flow of one sub-step.
void UpdateFlow();
// The race's music from the start on, while none of kind 1 plays.
void StartMusic();
// The stream StartMusic asks for by the saved music source: 0 the
// circuit's own music as kind 1 (kind 0, nothing, when it has none), 1 a
// random circuit's music (kind 2), 2 the chosen soundtrack (kind 3).
struct MusicChoice {
    const char* name;
    u32 kind;
};
MusicChoice ChooseMusic(i32 source, const char* circuitMusic);

// The mode's state.
extern bool firstLoad;
extern bool camerasReset;
extern bool demoLapSkip;
// The first view's kind before practice's demo lap took it; -1 none.
extern i32 demoLapSavedKind;
extern i32 blackFrames;
extern f32 musicRamp;
// "game/fast": four sub-steps a step.
extern TweakBool fast;

// A demo race ends after this many race frames (a minute).
constexpr i32 kDemoRaceFrames = 3600;
// The buttons that skip a phase or end a demo race.
constexpr u32 kSkipButtons = 0x7100;
// The sample played when a button skips.
constexpr u32 kSkipSample = 16;

// Tests: called with the name of each part of the load, reset and step as
// it runs.
using TraceFn = void (*)(const char* part);
extern TraceFn trace;

// The render's count of frames drawn at full black (a step with nothing
// drawn since the last counts its own).
void NoteFrameDrawn(bool black);

// Named parts, traced when a trace is set.
void Run(const char* part, void (*fn)());

// Makes the frontend's screens a race's pop-ups show, as the race loads.
// The frontend stands above the race and installs it when the program
// starts (frontend/race_hooks.cpp); null, the race makes none.
extern void (*createFrontendScreens)();

}  // namespace RaceMode
