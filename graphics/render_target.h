// A texture the card draws into, with an optional depth surface of its own.
// Its Direct3D objects are made from its description and made again after a
// device reset; a target of size 0 makes none, and one whose texture could
// not be made keeps a null texture (its users skip drawing into it).
#pragma once

#include "graphics/device_resources.h"

class RenderTarget : public DeviceResource {
public:
    // An empty target (size 0), not listed; Init describes it later.
    RenderTarget() = default;
    // Describes and creates the target, lists it and registers its release on
    // the current memory level.
    RenderTarget(i32 width, i32 height, bool ownDepth, bool mipmapped, bool sixteenBit);

    // Sets the description, forgets the Direct3D objects (without releasing
    // them: release first) and creates them again.
    void Init(i32 width, i32 height, bool ownDepth, D3DFORMAT depthFormat, bool mipmapped, bool sixteenBit);

    void OnDeviceLost() override;
    void OnDeviceReset() override;

    // Low 8 bits: mip levels - 1; bit 16 cleared on every creation.
    i32 flags = 0;
    f32 extra = 0.0f;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* depthSurface = nullptr;
    i32 width = 0;
    i32 height = 0;
    bool ownDepth = false;
    D3DFORMAT depthFormat = 0;
    bool mipmapped = false;
    bool sixteenBit = false;
};
