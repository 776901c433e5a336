#include "race/race_mode.h"

namespace RaceMode {
void Init() {}
void Update() {}
void Render() {}
}  // namespace RaceMode
