#include "hud/overlays.h"

namespace Overlays {
void Start() {}
void Shutdown() {}
void Update() {}
void DrawFrame() {}
}  // namespace Overlays

namespace RaceLoadList {
void LoadAll() {}
}  // namespace RaceLoadList
