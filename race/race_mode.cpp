#include "race/race_mode.h"

#include "sound/sound.h"

namespace RaceMode {
void Init() { Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0); }
void Update() {}
void Render() {}
}  // namespace RaceMode
