// Scripted play and the lockstep clock as the main loop runs them:
//   VELKOR_LOCKSTEP=N   unset or 0: steps paced in real time; 1..6: every
//                       tick runs N steps on the lockstep clock
//                       (core/shell/lockstep_clock.h), then draws a frame;
//   VELKOR_SCRIPT=FILE  a timed input script (platform/input/script_reader.h)
//                       played through the script pads and the window's
//                       input messages (platform/input/script_player.h).
// A value of either that does not read stops the game before its first
// step, said on stderr and in the log, with exit status 2. An await that
// runs out closes the game with status 3, a grab that cannot be written
// with status 1.
#pragma once

#include "core/types.h"

namespace ScriptedPlay {

// Before game initialisation: reads both switches, installs the lockstep
// clock and reads the script, whose pads the input layer then offers.
void Prepare();
// Before the first step, once the log can be written: a switch that did not
// read is told and the game closes; else the script starts.
void Begin();
// Each pass of the step loop, just before the pads are read: the lockstep
// clock's time and the script's lines of this pass.
void BeforePads();
// After the pass: the path of a grab the script asked for in it (the main
// loop grabs the frame as a PNG there and ends the batch), else null. Asked
// again, the next grab of the pass, in the script's order: every grab of a
// pass takes the same frame.
const char* GrabAskedFor();
// Told how a grab went; one that was not written closes the game.
void GrabDone(const char* path, bool written);
// The exit status of the run: the script's when it closed the game for a
// reason, else the quit code.
int ExitStatus(int quitCode);

// Tests: the switches as given instead of the environment's, and back to
// nothing (no script, the real clock).
void PrepareWith(const char* lockstep, const char* scriptFile);
void Reset();

}  // namespace ScriptedPlay
