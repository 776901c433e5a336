// The racesim's replay runs: the race's recording played back at its end
// with every keyframe compared (--record --verify-playback), saved
// (--save-replay), a saved one played instead of a race (--play-replay),
// the saved ones listed (--list-replays), and a ghost race's lap verdicts
// (--ghost).
#pragma once

#include <cstdio>

#include "tools/racesim/race_options.h"

namespace RaceSim {

class DigestFile;

// Settings lines the replay options need before the race loads.
void AddReplaySettings(Options* options);
// After EnterRace: the save folder (--save-dir), the ghost race's ghost
// entrants and the lap printer. False when the save folder cannot be used
// (printed): a replay is never saved elsewhere.
bool PrepareReplayRace(const Options& options, std::FILE* out);
// After every race step: the ghost race's ghost followed.
void AfterRaceStep(const Options& options);
// Before each race step (the ghost race's follower notes where the first
// bike stood).
void BeforeRaceStep(const Options& options);
// After the race was driven: the closing keyframe, the save and the
// verified playback. False when one of them failed (printed).
bool FinishRecordedRace(const Options& options, std::FILE* out);
// --play-replay: loads the replay, sets its race up and plays it back with
// digest lines. The exit code.
int PlaySavedReplay(const Options& options, DigestFile* digest, std::FILE* out);
// --list-replays: the exit code.
int ListSavedReplays(const Options& options, std::FILE* out);

}  // namespace RaceSim
