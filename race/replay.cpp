#include "race/replay.h"

namespace Replay {
int playbackState = 0;
bool watchReplay = false;
bool recording = false;
void CreateBuffers() {}
void Reset(bool) { recording = false; }
void StartRecording() { recording = true; }
void RecordStep() {}
void PlaybackStep() {}
}  // namespace Replay

namespace Ghost {
bool newBest = false;
void SaveBest() {}
}  // namespace Ghost
