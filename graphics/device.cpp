#include "graphics/device.h"

#include "core/shell/app.h"
#include "core/shell/log.h"
#include "core/memory/memory_context.h"
#include "graphics/adapters.h"
#include "graphics/device_vars.h"
#include "graphics/render_frame.h"
#include "graphics/render_target.h"
#include "graphics/screenshot.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/formats.h"
#include "platform/window.h"

namespace Render {

IDirect3D9* d3d = nullptr;

void CreateDirect3D() {
    // The start-up report belongs at the head of the log, before the survey.
    Log::WriteReport();
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) App::FatalError("DirectX 9 not found", 0);
    StartWith(direct3d);
}

void StartWith(IDirect3D9* direct3d) {
    d3d = direct3d;
    Device::device = nullptr;
    deviceState.store(0);
    Device::InitResourceTracking();
    Mem::MainContext().AddReleaseCallback(Device::ReleaseObject, static_cast<IGfxUnknown*>(d3d));
    Device::SurveyAdapters();
}

}  // namespace Render

namespace Device {

namespace {
// The shape of the picture the game lays out (x 0..1 over y 0..0.75).
constexpr f32 kPictureAspect = 4.0f / 3.0f;
}  // namespace

IDirect3DDevice9* device = nullptr;
D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
D3DPRESENT_PARAMETERS presentParams{};
u8 clearOnce = 0;
RenderTarget* sceneTarget = nullptr;
i32 sceneTargetWidth = 0;
i32 sceneTargetHeight = 0;

RenderTarget& SceneTargetObject() {
    static RenderTarget target;
    return target;
}

RenderTarget& PreviousFrameObject() {
    static RenderTarget target;
    return target;
}

void Present(bool grab) {
    if (!device) return;
    // The picture is laid out for a 4:3 screen, and keeps that shape in a
    // wider window (bars at its sides) unless the wide layout is on.
    Gfx::SetShownAspect(device, Vmode::current.widescreen.Get() ? 0.0f : kPictureAspect);
    const HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        Render::deviceState.fetch_or(Render::kDeviceLost);
        Render::deviceState.fetch_and(~u32(Render::kDevicePresentPending));
        // In the background the main loop waits for messages until the
        // window is active again. A device lost while the window has the
        // focus (a full-screen device lost before the focus came, when no
        // window manager hands it over at once) is reset by the next frame:
        // waiting would wait for a focus that has already come.
        if (device->TestCooperativeLevel() != D3DERR_DEVICENOTRESET) Plat::PostMessage(Plat::WM_KILLFOCUS);
        return;
    }
    if (grab) {
        Render::SaveScreenshot();
        Render::deviceState.fetch_and(~u32(Render::kDeviceGrab));
    }
    Render::deviceState.fetch_and(~u32(Render::kDevicePresentPending));
}

void PresentPending() {
    if (Render::deviceState.load() & Render::kDevicePresentPending) Present(false);
}

u32 Reset() {
    ResourcesLost();
    Render::deviceState.store(0);
    D3DPRESENT_PARAMETERS params = presentParams;
    if (!device || FAILED(device->Reset(&params))) {
        // Tried again by the next frame.
        Render::deviceState.fetch_or(Render::kDeviceLost | Render::kDeviceReady);
        return Render::deviceState.load();
    }
    ResourcesReset();
    Render::deviceState.fetch_or(Render::kDeviceReady);
    return Render::deviceState.load();
}

namespace {
f32 g_viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};

u32 Scaled(f32 size, f32 fraction) {
    const f32 v = size * fraction;
    return v > 0.0f ? u32(v) : 0;
}
}  // namespace

void ViewportFractions(f32 out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = g_viewport[i];
}

void SetViewport(f32 x, f32 y, f32 w, f32 h) {
    g_viewport[0] = x;
    g_viewport[1] = y;
    g_viewport[2] = w;
    g_viewport[3] = h;
    if (!device) return;
    IDirect3DSurface9* target = nullptr;
    if (FAILED(device->GetRenderTarget(0, &target)) || !target) return;
    f32 width = f32(presentParams.BackBufferWidth);
    f32 height = f32(presentParams.BackBufferHeight);
    bool sceneLevel = false;
    if (sceneTarget && sceneTarget->texture) {
        IDirect3DSurface9* level = nullptr;
        if (SUCCEEDED(sceneTarget->texture->GetSurfaceLevel(0, &level)) && level) {
            sceneLevel = level == target;
            level->Release();
        }
    }
    // The scene target is addressed like the back buffer it stands in for.
    if (!sceneLevel) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(target->GetDesc(&desc))) {
            width = f32(desc.Width);
            height = f32(desc.Height);
        }
    }
    target->Release();
    const D3DVIEWPORT9 vp{Scaled(width, x), Scaled(height, y), Scaled(width, w), Scaled(height, h), 0.0f, 1.0f};
    device->SetViewport(&vp);
}

void SetRenderTarget(IDirect3DSurface9* colour, IDirect3DSurface9* depth) {
    if (!device) return;
    device->SetRenderTarget(0, colour);
    if (depth) {
        device->SetDepthStencilSurface(depth);
        RenderFlags::andMask |= RenderFlags::kDepthModeBits;
        RenderFlags::orMask &= ~RenderFlags::kDepthModeBits;
    } else if (!Dx::noCustomZbuffer.Get()) {
        device->SetDepthStencilSurface(nullptr);
    } else {
        // Keep the device's depth buffer, but never test or write it.
        RenderFlags::andMask &= ~RenderFlags::kDepthModeBits;
        RenderFlags::orMask |= RenderFlags::kDepthModeOff;
    }
}

D3DFORMAT GetDepthFormat() {
    IDirect3DSurface9* depth = nullptr;
    if (device && SUCCEEDED(device->GetDepthStencilSurface(&depth)) && depth) {
        D3DSURFACE_DESC desc{};
        const bool ok = SUCCEEDED(depth->GetDesc(&desc));
        depth->Release();
        if (ok) return desc.Format;
    }
    return sceneTarget ? sceneTarget->depthFormat : 0;
}

u32 ClearFlagsForTargets(u32 wanted) {
    IDirect3DSurface9* depth = nullptr;
    if (!device || FAILED(device->GetDepthStencilSurface(&depth)) || !depth) {
        return wanted & ~u32(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    }
    D3DSURFACE_DESC desc{};
    const bool known = SUCCEEDED(depth->GetDesc(&desc));
    depth->Release();
    if (!known || Gfx::DescribeFormat(desc.Format).stencilBits == 0) wanted &= ~u32(D3DCLEAR_STENCIL);
    return wanted;
}

void ReleaseObject(void* object) {
    auto* unknown = static_cast<IGfxUnknown*>(object);
    if (!unknown) return;
    if (unknown == static_cast<IGfxUnknown*>(device)) {
        // Listed resources have release records of their own; the scene
        // target lives with the device.
        SceneTargetObject().OnDeviceLost();
        PreviousFrameObject().OnDeviceLost();
        device = nullptr;
        Render::deviceState.store(0);
    }
    if (unknown == static_cast<IGfxUnknown*>(Render::d3d)) Render::d3d = nullptr;
    unknown->Release();
}

void ForgetAll() {
    Render::d3d = nullptr;
    device = nullptr;
    Render::deviceState.store(0);
    sceneTarget = nullptr;
    sceneTargetWidth = sceneTargetHeight = 0;
    SceneTargetObject() = RenderTarget();
    PreviousFrameObject() = RenderTarget();
    clearOnce = 0;
    presentParams = {};
    ClearResources();
}

}  // namespace Device
