#include "race/race_mode.h"

#include "sound/sound.h"
#include "track/cheats.h"

namespace RaceMode {

void Init() {
    // What the race builds while it loads reads the cheats frozen here.
    Cheats::CopyActiveToInit();
    Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0);
}
void Update() {}
void Render() {}
}  // namespace RaceMode
