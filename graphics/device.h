// The Direct3D object and device of the game, and what lives with them: the
// present parameters of the last mode set, the scene target, the viewport.
// There is no device class: these are module globals used from the main
// thread only (the device state word in graphics/render_frame.h is the one
// piece other threads touch).
#pragma once

#include "graphics/render_flags.h"
#include "platform/gfx/device.h"

class RenderTarget;

namespace Render {

// The Direct3D object; null before CreateDirect3D.
extern IDirect3D9* d3d;

// Creates the Direct3D object ("DirectX 9 not found" is fatal), installs the
// resource-level hooks and surveys the adapters.
void CreateDirect3D();
// The same on a Direct3D object the caller made (tests pose as other cards
// through the recording backend); takes over its reference.
void StartWith(IDirect3D9* direct3d);

}  // namespace Render

namespace Device {

// The device; null until the first video mode is set.
extern IDirect3DDevice9* device;
// The device type the survey chose (REF when "dx/refrast" is on, else HAL).
extern D3DDEVTYPE deviceType;
// A copy of the present parameters of the last successful mode set; a lost
// device is reset with them.
extern D3DPRESENT_PARAMETERS presentParams;
// Set after every mode set: the next frame clears its colour target once.
extern u8 clearOnce;
// The active scene target (the "special" multisample mode) or null, and its
// texture size (0 while none is active).
extern RenderTarget* sceneTarget;
extern i32 sceneTargetWidth;
extern i32 sceneTargetHeight;
// The scene target object, made empty with the first mode and kept for the run.
RenderTarget& SceneTargetObject();
// The copy of the last composed frame's scene picture (the heat haze mixes
// it in), made at the scene target's size when first wanted; it lives and
// dies with the scene target.
RenderTarget& PreviousFrameObject();

// Present; on success saves a screenshot when grab is set. A lost device posts
// WM_KILLFOCUS and sets the lost bit.
void Present(bool grab);
// Resets a lost device; returns the new device state word.
u32 Reset();
// The Direct3D viewport from fractions of the current render target.
void SetViewport(f32 x, f32 y, f32 w, f32 h);
// The fractions last given to SetViewport: x, y, w, h.
void ViewportFractions(f32 out[4]);
// Binds a colour surface and a depth surface (or none) and adjusts the
// depth-mode bits of the render-flag masks.
void SetRenderTarget(IDirect3DSurface9* colour, IDirect3DSurface9* depth);
// The format of the device's depth-stencil surface; without one the scene
// target's depth format (0 without a scene target).
D3DFORMAT GetDepthFormat();

// The flags of a clear with the depth and stencil parts that the bound
// depth surface lacks taken out of `wanted`: a device refuses a whole clear
// that asks for a part its targets do not have.
u32 ClearFlagsForTargets(u32 wanted);

// The release callback of the device and the Direct3D object on their memory
// level: releases the object (and forgets the global that held it).
void ReleaseObject(void* object);

// Forgets every device global without releasing anything (tests, after the
// memory level that owned the objects was popped).
void ForgetAll();

}  // namespace Device
