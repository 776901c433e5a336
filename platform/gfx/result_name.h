// The names of the graphics layer's result codes, for error messages.
#pragma once

#include "platform/gfx/d3d_types.h"

namespace Gfx {

// The constant's name ("D3DERR_DEVICELOST"), or null for a code without one.
const char* ResultName(HRESULT result);

}  // namespace Gfx
