// What the rooms under the race ask of its replay, installed when the
// program starts: the sound stands below the race and is handed this
// instead of including it.
#include "race/replay.h"
#include "sound/sound.h"

namespace replay_hooks {

bool Install() {
    Sound::replaySoundHeard = [] { return Replay::playbackState == 2 || Replay::playbackState == 3; };
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace replay_hooks
