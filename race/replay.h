// Replay and ghost recording and playback as game initialisation, the race
// mode and the replay screen call them.
//
// Every race is recorded into the replay buffer (1 MB) as keyframes with the
// human riders' pad changes between them (core/memory/byte_buffer.h,
// race/replay_keyframe.h), and played back by running the race again from
// a keyframe. A ghost race instead records the first bike's laps into one
// of two ghost buffers (128 KB each, over the replay buffer's memory: a
// race records a replay or ghosts, never both) and plays the best lap back
// on the ghost bike.
#pragma once

#include "core/memory/byte_buffer.h"
#include "core/types.h"

struct Bike;

namespace Replay {

constexpr u32 kReplaySize = 0x100000;
constexpr u32 kGhostSize = 0x20000;
constexpr i32 kQueueSize = 4;

// Playback commands (QueueCommand).
enum Command : i32 {
    kPause = 1,
    kFirst = 2,
    kPrevious = 3,
    kSingleStep = 4,
    kSlow = 5,
    kPlay = 6,
    kLoop = 7,
    kFast = 8,
    kNext = 9,
    kLast = 10,
    kEnd = 11,
};

// The playback state, 0..6: 0 paused, 1 slow motion, 2 play, 3 loop, 4 fast,
// 5 finished (the completion is reported), 6 over. 2 and 3 let the race's
// sound be heard during a playback.
extern int playbackState;
// Set by the frontend when it starts a saved replay; cleared when the
// frontend mode is entered.
extern bool watchReplay;
// Whether this race's recording has been started.
extern bool recording;
// The replay buffer, or null before CreateBuffers.
ByteBuffer* Buffer();
// The replay buffer when this race records a replay, else null.
ByteBuffer* Current();
// The keyframe interval of this race, in frames.
i32 KeyframeInterval();
// The interval for laps, the circuit's rate, I placed objects, B bikes
// and H human riders: at least 60 frames; 3600 when the rate is 0 or less
// or the race is too long for the buffer.
i32 IntervalFor(i32 laps, i32 rate, i32 instances, i32 bikes, i32 humans);
// The same with the bikes' share of a keyframe given in bytes (the race
// measures its own: 620 a bike is far below what a bike's exact state
// takes).
i32 IntervalForBytes(i32 laps, i32 rate, i32 instances, i64 bikeBytes, i32 humans);

// Allocates the replay buffer (1 MB) and the two ghost buffers.
void CreateBuffers();
// The race's reset (restart: the buffers are kept).
void Reset(bool restart);
void StartRecording();
void RecordStep();
// With the verifier on, logs a hash of the race's state after this step
// while recording or playing ("Replay: recorded race frame F state H",
// "Replay: played race frame F state H").
void TraceStep();
// The race's end: the recording closes with a keyframe of the last frame.
void CloseRecording();
// Playback control and the ghost, each sub-step.
void PlaybackStep();

// The playback of the replay buffer. Nothing when there is none or it is
// empty. resume: the present race goes on after it (false when its state
// cannot be kept: the race then ends with the playback).
using Completion = void (*)(const u32* descriptor, i32 result);
bool StartPlayback(Completion callback, const u32* descriptor, bool resume);
// Queues a command; a full queue drops it.
void QueueCommand(i32 command);
f32 Progress();
// The playback verifier (see RaceKeyframe): switched on by the racesim and
// by VELKOR_REPLAY_VERIFY=1 in the game.
void SetVerify(bool on);
bool Verifying();
// Playback has read past the last keyframe.
bool PlaybackEnded();
// A playback was started in this race (cleared by a race's first reset).
bool PlaybackStarted();
// The first bike of the recording a playback follows: the first local
// player's, or the leader's when the recording has none.
Bike* PlaybackTarget();

}  // namespace Replay

namespace Ghost {
// A better ghost lap was recorded in this race.
extern bool newBest;
// The first bike was rebuilt mid-lap: the lap being recorded is given up
// (the recorder begins again with the next step) and the held lap is asked
// to play when none plays.
void BikeRebuilt();
// Whether a ghost lap is being recorded, and whether the held lap waits to
// play.
bool Recording();
bool PlaybackPending();
// The buffer the ghost plays from and the one it records into (null when
// this race runs no ghost).
ByteBuffer* Player();
ByteBuffer* Recorder();
// Lap time held by the player (or by buffer A), -1 for none; its flag.
i32 LapTime();
bool IsLapFlagged();
// Buffer A (where a loaded ghost goes).
ByteBuffer* BufferA();
// Keeps the best ghost lap of the race for the first bike's profile, to be
// written at the change of game mode that follows (Ghost::SaveKept,
// race/replay_files.cpp); false when a rule leaves it unsaved.
bool SaveBest();

// The verdict on a finished lap against the held one: true when the new lap
// replaces it.
bool Replaces(bool holds, bool heldFlagged, i32 heldTime, bool newFlagged, i32 newTime);
// The last lap's verdict, for the racesim's report: the lap time, flagged,
// replaced, and the cue played (42, 43 or 0).
struct LapVerdict {
    i32 lap = 0;
    i32 time = 0;
    bool flagged = false;
    bool replaced = false;
    i32 cue = 0;
};
using LapListener = void (*)(const LapVerdict& verdict);
extern LapListener lapListener;
}  // namespace Ghost
