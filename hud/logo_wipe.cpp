#include "hud/logo_wipe.h"

namespace LogoWipe {
void LoadMesh() {}
}  // namespace LogoWipe
