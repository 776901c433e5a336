// Replay and ghost recording as game initialisation and the race mode call
// them. A stand-in until replays are built: nothing is recorded or played;
// the flags and states the race reads keep their resting values.
#pragma once

namespace Replay {
// The playback state, 0..6 (2 and 3 let the race's sound be heard during a
// playback, 5 the playback is over); 0 until playback exists.
extern int playbackState;
// Set by the frontend when it starts a saved replay; cleared when the
// frontend mode is entered.
extern bool watchReplay;
// Whether this race's recording has been started.
extern bool recording;
// Allocates the replay buffer (1 MB) and the two ghost buffers (128 KB each,
// over the first and second 128 KB of the replay buffer's memory).
void CreateBuffers();
// The race's reset (restart: the buffers are kept).
void Reset(bool restart);
void StartRecording();
void RecordStep();
// Playback control and the ghost, each sub-step.
void PlaybackStep();
}  // namespace Replay

namespace Ghost {
// A better ghost lap was recorded in this race.
extern bool newBest;
// Saves the best ghost lap of the race.
void SaveBest();
}  // namespace Ghost
