// Creating the Direct3D object, and the platform's own controls of a device.
//
// Direct3DCreate9 picks the backend from the environment variable VELKOR_GFX:
// "gl" (the default) draws with OpenGL 4.5 core through SDL; "null" is the
// recording backend, which draws nothing and keeps a log of every call (its
// card is chosen by VELKOR_GFX_PROFILE, see CapsProfile::Named).
#pragma once

#include "platform/gfx/device.h"

// Returns null when sdkVersion is not D3D_SDK_VERSION, when VELKOR_GFX names
// no backend, or when the backend cannot start (no OpenGL 4.5 core context).
IDirect3D9* Direct3DCreate9(u32 sdkVersion);

namespace Gfx {

// Whether the application is in the background. A full-screen device loses
// itself at the next Present while this is set, TestCooperativeLevel then
// answers DEVICELOST until it is cleared, and DEVICENOTRESET after that. The
// OpenGL backend also watches its window's focus and minimised state.
void SetDeviceInactive(IDirect3DDevice9* device, bool inactive);
// Makes the next Present report the device lost (as a display change would).
void LoseDevice(IDirect3DDevice9* device);
// The shape (width over height) a presented frame keeps in a window of
// another size (a full-screen window on a wider screen): the largest
// rectangle of that shape in the window's middle, black round it. 0, the
// start, stretches the frame over the whole window.
void SetShownAspect(IDirect3DDevice9* device, f32 aspect);

// Present parameters for a windowed device of the given size: one back
// buffer, discard swaps, no vertical sync, a D24S8 depth buffer when asked.
D3DPRESENT_PARAMETERS WindowedPresentParams(u32 width, u32 height, D3DFORMAT format = D3DFMT_X8R8G8B8,
                                            bool depth = true);

}  // namespace Gfx
