// The headless picture programs' shared set-up: the OpenGL device in a
// windowed mode with the game's shaders from the mounted data, and the
// presented frame read back for a PNG file.
#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace GlPictures {

// Makes the OpenGL Direct3D object, sets a windowed width x height mode and
// loads both shader tables and the vertex rings; false (with *why) when any
// of it fails.
bool StartWindowed(u32 width, u32 height, std::string* why);

// A frame begun: the scene begun, colour, depth and stencil cleared to
// black, and every cached render state, shader, stage and pending material
// forgotten, so that each picture starts from the device's defaults.
void BeginFrame();
// The pending vertices flushed, the scene ended and presented.
void EndFrame();

// The front buffer as RGBA bytes, rows from the top, alpha 255; false when
// it cannot be read.
bool ReadFrontRgba(u32 width, u32 height, std::vector<u8>* rgba);

}  // namespace GlPictures
