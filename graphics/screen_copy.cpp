/*
 * Holds one power-of-two render target and copies the screen's part of the bound colour target
 * into its top left corner. Create makes it or enlarges it once there is a device; Capture,
 * AsTexture and the two scales then reach it through Target, which gives null while its texture is
 * missing.
 */
#include "graphics/screen_copy.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_context.h"
#include "core/shell/log.h"
#include "graphics/device.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"

namespace ScreenCopy {

namespace {

constexpr i32 kLargest = 2048;

RenderTarget* g_target = nullptr;
Texture g_texture;
u32 g_captures = 0;

// The size of the bound colour target, or false.
bool BoundSize(IDirect3DSurface9** surface, i32* width, i32* height) {
    // On success the caller holds a reference to the surface and must release it; on failure none
    // is left over.
    IDirect3DDevice9* device = Device::device;
    if (!device || FAILED(device->GetRenderTarget(0, surface)) || !*surface) return false;
    D3DSURFACE_DESC desc{};
    if (FAILED((*surface)->GetDesc(&desc))) {
        (*surface)->Release();
        *surface = nullptr;
        return false;
    }
    *width = i32(desc.Width);
    *height = i32(desc.Height);
    return true;
}

}  // namespace

i32 PowerOfTwoAtLeast(i32 n) {
    // The bound of 2^30 stops the shift before it leaves the range of i32. 1280 gives 2048; 1024
    // stays 1024.
    i32 p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

void Create() {
    if (!Device::device) return;
    const i32 w = PowerOfTwoAtLeast(i32(Device::presentParams.BackBufferWidth));
    const i32 h = PowerOfTwoAtLeast(i32(Device::presentParams.BackBufferHeight));
    if (w > kLargest || h > kLargest) {
        Log::Printf("Screen copy: the screen is larger than %d pixels; no copy\n", int(kLargest));
        return;
    }
    if (g_target && g_target->width >= w && g_target->height >= h) return;
    if (g_target) {
        // Init drops the old Direct3D pointers without a release, so they are released here first;
        // the same object is then described anew.
        g_target->OnDeviceLost();
        g_target->Init(w, h, false, 0, false, false);
        return;
    }
    void* memory = Mem::MainContext().AllocRaw(sizeof(RenderTarget));
    if (!memory) return;
    g_target = new (memory) RenderTarget(w, h, false, false, false);
}

RenderTarget* Target() { return g_target && g_target->texture ? g_target : nullptr; }

Texture* AsTexture() {
    RenderTarget* target = Target();
    if (!target) return nullptr;
    // Taken again on each call, as a device reset or a larger copy replaces the texture.
    g_texture.texture = target->texture;
    g_texture.flags = 0;
    return &g_texture;
}

bool Capture() {
    RenderTarget* target = Target();
    if (!target) return false;
    IDirect3DSurface9* source = nullptr;
    i32 w = 0, h = 0;
    if (!BoundSize(&source, &w, &h)) return false;
    // The screen's part of the bound target (a scene target may be larger).
    w = std::min({w, target->width, i32(Device::presentParams.BackBufferWidth)});
    h = std::min({h, target->height, i32(Device::presentParams.BackBufferHeight)});
    if (w <= 0 || h <= 0) {
        source->Release();
        return false;
    }
    IDirect3DSurface9* dest = nullptr;
    bool ok = false;
    if (SUCCEEDED(target->texture->GetSurfaceLevel(0, &dest)) && dest) {
        // The same rectangle on both sides copies pixel for pixel, with no scaling to filter.
        const RECT rect{0, 0, w, h};
        ok = SUCCEEDED(Device::device->StretchRect(source, &rect, dest, &rect, D3DTEXF_NONE));
        dest->Release();
    }
    source->Release();
    if (ok) ++g_captures;
    return ok;
}

u32 Captures() { return g_captures; }

f32 ScaleU() {
    const RenderTarget* target = Target();
    if (!target) return 1.0f;
    // A screen 1280 wide in a copy 2048 wide gives 0.625, the u of the picture's right edge.
    return f32(Device::presentParams.BackBufferWidth) / f32(target->width);
}

f32 ScaleV() {
    const RenderTarget* target = Target();
    if (!target) return 1.0f;
    return f32(Device::presentParams.BackBufferHeight) / f32(target->height);
}

void Forget() {
    g_target = nullptr;
    g_texture.texture = nullptr;
    g_captures = 0;
}

}  // namespace ScreenCopy
