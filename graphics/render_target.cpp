/*
 * Builds a texture to draw into, with an optional depth surface, and rebuilds both around a device
 * reset. Direct3D 9 wants default-pool resources released before a reset, so the size and format
 * choices are kept apart from the surfaces: losing the device drops only the surfaces, and the
 * reset path makes them again from the stored choices. A failed creation leaves a null pointer and
 * a log line, so users must test the texture before drawing.
 */
#include "graphics/render_target.h"

#include "core/shell/log.h"
#include "core/memory/memory_context.h"
#include "graphics/device.h"

RenderTarget::RenderTarget(i32 w, i32 h, bool ownDepthBuffer, bool mipmap, bool sixteen) {
    Init(w, h, ownDepthBuffer, 0, mipmap, sixteen);
    Device::AddResource(this);
    Mem::MainContext().AddReleaseCallback(DeviceResource::ReleaseCallback, static_cast<DeviceResource*>(this));
}

// Overwrites both pointers without releasing them, so a target already in use needs OnDeviceLost
// first, as KeepPreviousFrame does. Registers nothing; only the constructor does that.
void RenderTarget::Init(i32 w, i32 h, bool ownDepthBuffer, D3DFORMAT depth, bool mipmap, bool sixteen) {
    width = w;
    height = h;
    ownDepth = ownDepthBuffer;
    depthFormat = depth;
    mipmapped = mipmap;
    sixteenBit = sixteen;
    flags = 0;
    extra = 0.0f;
    texture = nullptr;
    depthSurface = nullptr;
    OnDeviceReset();
}

void RenderTarget::OnDeviceLost() {
    if (texture) texture->Release();
    if (depthSurface) depthSurface->Release();
    texture = nullptr;
    depthSurface = nullptr;
}

namespace {

// The other format of an alpha / no-alpha pair, or 0.
D3DFORMAT PairedFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: return D3DFMT_X8R8G8B8;
    case D3DFMT_X8R8G8B8: return D3DFMT_A8R8G8B8;
    case D3DFMT_X1R5G5B5: return D3DFMT_A1R5G5B5;
    case D3DFMT_A1R5G5B5: return D3DFMT_X1R5G5B5;
    default: return 0;
    }
}

}  // namespace

void RenderTarget::OnDeviceReset() {
    flags &= ~0x100FF;
    IDirect3DDevice9* device = Device::device;
    if (width <= 0 || height <= 0 || texture || !device) return;

    // Stays in force when the back buffer or its description can't be had.
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    if (sixteenBit) {
        format = D3DFMT_X1R5G5B5;
    } else {
        IDirect3DSurface9* back = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
            D3DSURFACE_DESC desc{};
            // Render targets carry destination alpha where the back buffer has none.
            if (SUCCEEDED(back->GetDesc(&desc))) format = desc.Format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : desc.Format;
            back->Release();
        }
    }

    u32 levels = 1;
    if (mipmapped) {
        // Counts halvings until both sides reach 1: 256x64 takes 8, giving 9 levels, stored below
        // as 8.
        for (i32 w = width, h = height; w > 1 || h >= 2; w /= 2, h /= 2) ++levels;
    }
    flags |= i32((levels - 1) & 0xFF);

    const u32 usage = D3DUSAGE_RENDERTARGET | (mipmapped ? D3DUSAGE_AUTOGENMIPMAP : 0);
    auto create = [&](D3DFORMAT f, u32 use) {
        // A level count of 0 asks Direct3D for the full mipmap chain.
        return device->CreateTexture(u32(width), u32(height), mipmapped ? 0 : 1, use, f, D3DPOOL_DEFAULT, &texture,
                                     nullptr);
    };
    HRESULT hr = create(format, usage);
    // This retry drops the render-target usage along with mipmap generation; the paired-format
    // attempt brings both back.
    if (FAILED(hr) && sixteenBit) hr = create(format, 0);
    if (FAILED(hr) && PairedFormat(format)) {
        format = PairedFormat(format);
        hr = create(format, usage);
    }
    if (FAILED(hr) || !texture) {
        texture = nullptr;
        Log::Printf("Failed to create %dx%d render target (type %d, mipmaps %d)\n", width, height, int(format),
                    int(levels));
        return;
    }
    Log::Printf("Created custom render target %dx%d (type %d, mipmaps %d, D3D says %d)\n", width, height, int(format),
                int(levels), int(texture->GetLevelCount()));

    // Format 0 means no depth surface, which is what the constructor gets without ownDepthBuffer.
    const D3DFORMAT depth = ownDepth ? Device::GetDepthFormat() : depthFormat;
    if (depth == 0) return;
    if (FAILED(device->CreateDepthStencilSurface(u32(width), u32(height), depth, D3DMULTISAMPLE_NONE, 0, 1,
                                                 &depthSurface, nullptr)) ||
        !depthSurface) {
        // The colour texture survives this failure.
        depthSurface = nullptr;
        Log::Printf("Failed to create %dx%d zbuffer (type %d)\n", width, height, int(depth));
        return;
    }
    Log::Printf("Created custom zbuffer %dx%d (type %d)\n", width, height, int(depth));
}
