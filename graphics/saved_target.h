// The render target, depth surface and viewport in force, kept while a pass
// draws into a target of its own and put back when it is done.
#pragma once

#include "graphics/device.h"

struct SavedTarget {
    IDirect3DSurface9* colour = nullptr;
    IDirect3DSurface9* depth = nullptr;
    D3DVIEWPORT9 viewport{};

    // Keeps what the device draws into now.
    void Save(IDirect3DDevice9* device);
    // Sets the kept target, depth and viewport back, and lets go of them.
    void Restore(IDirect3DDevice9* device);
    // Lets go of the kept surfaces without setting them back.
    void Drop();
};
