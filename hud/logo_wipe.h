// The logo mesh of the loading screen.
#pragma once

namespace LogoWipe {
// Loads "overlays/Velkor_logo.mesh".
void LoadMesh();
}  // namespace LogoWipe
