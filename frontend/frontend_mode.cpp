#include "frontend/frontend_mode.h"

#include "sound/sound.h"

namespace FrontendMode {
// The race bank serves the menus too (nothing is read when it is loaded).
void Init() { Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0); }
void Update() {}
void Render() {}
}  // namespace FrontendMode
