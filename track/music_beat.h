// The music-beat visual effect, advanced once per fixed step.
#pragma once

namespace MusicBeat {
void Update();
}
