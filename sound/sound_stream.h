// Music streaming: the two stream players (sound/stream_player.h) run by a
// thread of their own, the stream thread, which the main thread asks for
// music through requests.
//
// A request passes one command to the stream thread and, except for an
// asynchronous play, waits until it is carried out; a request made while an
// asynchronous play is still under way first waits for that one. Between
// requests the stream thread wakes every 16 ms to move the music fade and
// refill the streams. With a lockstep sound output (the WAV sink that plays
// one step's frames per game step), or while the game runs on the lockstep
// clock (core/shell/lockstep_clock.h), the thread instead makes that round
// once per game step, when Update asks for it, so that what is heard is the
// same on every run.
//
// Without sound or with "sound/stream/enable" off nothing is started and
// every request does nothing.
#pragma once

#include "core/types.h"

struct StreamPlayer;

namespace SoundStream {

// Starts the players and the stream thread (after the output started).
void Start();
// Closes every stream and ends the thread (the output's shut-down).
void Shutdown();
bool Started();

// Plays the stream of this kind (1..6): name is the file under "music|"
// without ".ogg" (copied; may be null for kinds 2 and 3), heard after
// delay steps. The player of the kind is closed first when it plays.
void Play(const char* name, u32 kind, u8 async, u32 delay);
// Closes the player of the kind (player 1 for kind 6, else 0), whatever it
// plays; waits.
void Stop(u32 kind);
// Closes both players; waits.
void StopAll();
// True while a play request is pending or the kind's player plays anything.
bool IsBusy(u32 kind);
// Does nothing (a mini-game calls it).
void Nop();

// Main thread, once a step before the output's step: hands the stream
// thread what it reads of the game, writes its log lines, and with a
// lockstep output runs the thread's round.
void Update();

// Mixer thread: adds both players' streams into the mix; with out null
// (an output nobody hears), only moves them on.
void MixPlayers(i32* out, u32 frames);

// The player 0 or 1; null before Start.
StreamPlayer* Player(u32 index);

// Tests: called on the stream thread with each command before it is
// carried out (1 stop all, 2 play, 3 stop kind, 4 the lockstep round).
using CommandHook = void (*)(u32 command);
void SetCommandHook(CommandHook hook);

}  // namespace SoundStream
