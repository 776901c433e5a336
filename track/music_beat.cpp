#include "track/music_beat.h"

namespace MusicBeat {
void Update() {}
}
