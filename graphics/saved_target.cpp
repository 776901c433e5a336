/*
 * Saves and restores the device's target, depth and viewport; Save takes references that Restore
 * or Drop gives back.
 */
#include "graphics/saved_target.h"

void SavedTarget::Save(IDirect3DDevice9* device) {
    device->GetRenderTarget(0, &colour);
    device->GetDepthStencilSurface(&depth);
    device->GetViewport(&viewport);
}

void SavedTarget::Restore(IDirect3DDevice9* device) {
    Device::SetRenderTarget(colour, depth);
    Drop();
    // Set last, because setting a render target resets the viewport.
    device->SetViewport(&viewport);
}

void SavedTarget::Drop() {
    if (colour) colour->Release();
    if (depth) depth->Release();
    colour = nullptr;
    depth = nullptr;
}
