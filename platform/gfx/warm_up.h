// Making a backend's programs ahead of the draws that need them. The OpenGL
// backend builds a program for each fixed-function state and shader pair it meets, and
// llvmpipe compiles slowly: a level's loading code sets the states it will
// draw with (render states, stages, textures, FVF or declaration) and calls
// this, so the first frame does not stop to compile.
#pragma once

#include "platform/gfx/device.h"

namespace Gfx {

// Compiles the program that a draw with the device's current states, vertex
// input and shaders would use (one for each shader pair and epilogue). D3D_OK when it is ready (and on backends without
// programs); D3DERR_INVALIDCALL when the vertex input has no position.
// type: the primitives the draw will use (point lists make programs of their own).
HRESULT PrepareCurrentState(IDirect3DDevice9* device, D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST);

}  // namespace Gfx
