// The logo wipe drawn: the game's logo mesh sweeping across a view while
// the view whites out and back (the wipe's steps and its whiteout level are
// the race's, race/state/logo_wipe.h).
#pragma once

#include "core/types.h"
#include "race/state/logo_wipe.h"

struct Camera;
class Mesh;

namespace LogoWipe {

// Loads "overlays/Velkor_logo.mesh" once (it lives for the whole run);
// without a device or when the mesh cannot be read there is no mesh.
void LoadMesh();
const Mesh* LoadedMesh();

// The camera's whiteout over its view (the viewport already set).
void DrawWhiteout(const Camera& camera, f32 brightness);
// The logo over the viewport set, while the wipe is active.
void Draw(const LogoWipeRecord* record, f32 brightness);

}  // namespace LogoWipe
