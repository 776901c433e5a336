// The player's own music: folders of ".ogg" files under "soundtracks|". The
// sound options menu lists the folders that hold at least one such file;
// stream kind 3 plays a random file of the folder chosen in the saved
// settings.
#pragma once

#include "core/types.h"

namespace Soundtracks {

// A folder name and its terminator.
constexpr u32 kNameSize = 256;

// Main thread. Fill name (kNameSize bytes) with the first, then each next,
// folder that holds an ".ogg" file; false (name untouched) when there is
// none left. Folders without one are skipped.
bool FirstFolder(char* name);
bool NextFolder(char* name);

// Whether "soundtracks|<folder>" holds an ".ogg" file.
bool HoldsMusic(const char* folder);

// The path of a random ".ogg" file of the chosen soundtrack folder (as the
// main thread last published it), for reading; false when no folder is
// chosen, it does not exist or it holds no ".ogg" file. Stream thread.
bool PickFile(char* path, u32 size);

}  // namespace Soundtracks
