#include "track/music_beat.h"

#include "track/effects/pop_video.h"

namespace MusicBeat {
// The pop video cheat keeps its beat here.
void Update() { Pop::Tick(); }
}
