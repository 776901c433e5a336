#include "graphics/render_frame.h"

#include <cstring>

#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "core/console/console.h"
#include "core/shell/render_view.h"
#include "core/tweak/tweak_kinds.h"
#include "core/shell/game_flags.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/render_flags.h"
#include "graphics/render_target.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"

namespace Render {

std::atomic<u32> deviceState{0};

namespace {

i64 g_calls = 0;
u32 g_frames = 0;
bool g_sceneComposed = false;

// The plain copy's layer modes, which are also its pixel-shader key.
constexpr PixelShaderKey kComposeLayerModes = ShaderKey(41, 0, 0, 0);

// A switch other subsystems own, read by path; def when nobody registered it.
bool Switch(const char* path, bool def) {
    const auto* var = dynamic_cast<const TweakEnum*>(TweakRegistry::Find(path));
    return var ? var->index != 0 : def;
}

// Whether the colour target needs clearing: the sky covers the screen in a
// normal race view.
bool NeedsColourClear() {
    return Switch("cheats/render/wireframe", false) || !Switch("track/show/sky", false) ||
           (Game::flags & Game::kFlagFrontend) || Switch("camera/debug/really_free", false);
}

struct ComposeVertex {
    f32 x, y, z;
    D3DCOLOR colour;
    f32 u, v;
};
static_assert(sizeof(ComposeVertex) == 24, "a format-1 dynamic vertex");

// One view of the scene target as a quad of format-1 vertices in clip space
// (the projection, view and world are identities while composing).
void EmitComposeQuad(const RenderView& view) {
    const f32 sw = f32(Device::presentParams.BackBufferWidth), sh = f32(Device::presentParams.BackBufferHeight);
    const f32 tw = f32(Device::sceneTargetWidth), th = f32(Device::sceneTargetHeight);
    if (tw <= 0.0f || th <= 0.0f) return;
    auto channel = [](f32 scale) {
        const f32 v = scale * 128.0f;
        return u32(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v);
    };
    const u32 fade = view.words[0] > 255 ? 255 : view.words[0];
    const u32 alpha = 255 - fade;
    const D3DCOLOR colour = D3DCOLOR_ARGB(alpha, channel(view.r), channel(view.g), channel(view.b));
    const f32 u0 = view.x * sw / tw + 0.5f / tw, u1 = (view.x + view.w) * sw / tw + 0.5f / tw;
    const f32 v0 = view.y * sh / th + 0.5f / th, v1 = (view.y + view.h) * sh / th + 0.5f / th;
    const f32 x0 = 2.0f * view.x - 1.0f, x1 = 2.0f * (view.x + view.w) - 1.0f;
    const f32 y0 = 1.0f - 2.0f * view.y, y1 = 1.0f - 2.0f * (view.y + view.h);
    // No culling, depth off; alpha blending when the view fades.
    const bool blend = alpha < 255 || view.words[1] > 0;
    Render::SetRenderFlags(blend ? 0x11002u : 0x1002u);
    u16* indices = nullptr;
    u32 base = 0;
    auto* v = static_cast<ComposeVertex*>(LockDynamicVertices(kTriangles, 1, 4, 6, &indices, &base));
    if (!v) return;
    const ComposeVertex quad[4] = {{x0, y0, 0.0f, colour, u0, v0},
                                   {x1, y0, 0.0f, colour, u1, v0},
                                   {x1, y1, 0.0f, colour, u1, v1},
                                   {x0, y1, 0.0f, colour, u0, v1}};
    std::memcpy(v, quad, sizeof(quad));
    const u16 b = u16(base);
    const u16 corners[6] = {b, u16(b + 1), u16(b + 2), b, u16(b + 2), u16(b + 3)};
    std::memcpy(indices, corners, sizeof(corners));
}

}  // namespace

bool BeginFrame() {
    IDirect3DDevice9* device = Device::device;
    g_sceneComposed = false;
    if (!device || FAILED(device->BeginScene())) return false;
    if (Device::sceneTarget && Device::sceneTarget->texture) {
        IDirect3DSurface9* level = nullptr;
        if (SUCCEEDED(Device::sceneTarget->texture->GetSurfaceLevel(0, &level)) && level) {
            Device::SetRenderTarget(level, Device::sceneTarget->depthSurface);
            level->Release();
        }
    }
    if (Device::clearOnce) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        Device::clearOnce = 0;
    }
    return true;
}

void ComposeScene() {
    IDirect3DDevice9* device = Device::device;
    RenderFlags::orMask &= ~(RenderFlags::kWireframe | RenderFlags::kPointFill);
    if (!Device::sceneTarget || !Device::sceneTarget->texture || !device) {
        while (RenderView* view = RenderView::Next()) {
            view->r = view->g = view->b = 1.0f;
            view->words[0] = view->words[1] = 0;
        }
        return;
    }
    IDirect3DSurface9* back = nullptr;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
        Device::SetRenderTarget(back, nullptr);
        back->Release();
    }
    SetProjectionMatrix(Matrix44::identity);
    SetViewMatrix(Matrix44::identity);
    SetWorldMatrix(Matrix44::identity, 1.0f);
    FogOff();
    SetRenderState(D3DRS_LIGHTING, 0);
    device->SetTexture(0, Device::sceneTarget->texture);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    // The view's colour is its scale times 128: 1.0 is 128, which only the
    // doubling modulation turns back into the scene's own brightness. Layer
    // mode 41 ("tex_gouraudalpha_rgb"): the texture times the vertex colour,
    // its alpha times the vertex alpha; without pixel shaders the same from
    // the stages (the rings double the colours where the stages cannot).
    device->SetTextureStageState(0, D3DTSS_COLOROP, Dx::modulate2x.Get() ? D3DTOP_MODULATE2X : D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SelectPixelShader(kComposeLayerModes);
    while (RenderView* view = RenderView::Next()) {
        EmitComposeQuad(*view);
        FlushDynamicVertices(2);
    }
    device->SetTexture(0, nullptr);
    // The stages were set here without the caches.
    ForgetTextureStages();
}

void RenderSceneNow() {
    ComposeScene();
    g_sceneComposed = true;
}

void EndFrame() {
    if (g_sceneComposed) {
        g_sceneComposed = false;
    } else {
        ComposeScene();
    }
    if (Device::device) Device::device->EndScene();
}

void RenderFrame(bool presentNow) {
    ++g_calls;
    // A render function installed by a mode switch waits for its mode's first
    // step, so it never draws state its update has not made yet.
    if (!MainLoop::render || MainLoop::frameRender != MainLoop::render) return;
    if (!(deviceState.load() & kDeviceReady)) return;
    IDirect3DDevice9* device = Device::device;
    if (!device) return;

    // The previous frame is shown just before this one is drawn.
    if (deviceState.load() & kDevicePresentPending) Device::Present(false);

    if ((deviceState.load() & kDeviceNewVideoMode) && App::active) {
        // A lost device keeps the request until it can be served.
        if (device->TestCooperativeLevel() == D3DERR_DEVICELOST) return;
        if (!Device::SetVideoMode()) VideoMode::Apply();
        device = Device::device;
    }

    if (deviceState.load() & kDeviceLost) {
        if (device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) Device::Reset();
        if (deviceState.load() & kDeviceLost) return;
    }

    const bool grab = (deviceState.load() & kDeviceGrab) != 0;
    if (!BeginFrame()) return;

    // Every cache starts the frame unknown, so the first request of each
    // state in the frame reaches the device.
    ResetStates();
    DiscardDynamicVertices();
    ResetShaderState();
    ResetPixelShaderState();
    ResetStageCache();

    u32 clear = D3DCLEAR_ZBUFFER;
    if (Vmode::current.stencilBits.value > 0) clear |= D3DCLEAR_STENCIL;
    if (NeedsColourClear()) clear |= D3DCLEAR_TARGET;
    clear = Device::ClearFlagsForTargets(clear);
    device->Clear(0, nullptr, clear, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);

    MainLoop::render();
    // The console's message goes over everything the mode drew.
    Console::ShowMessage();

    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    ForgetStreams();
    for (u32 stage = 0; stage < 4; ++stage) device->SetTexture(stage, nullptr);
    EndFrame();

    if (!presentNow && !grab && !(deviceState.load() & kDevicePresentNow)) {
        deviceState.fetch_or(kDevicePresentPending);
    } else {
        deviceState.fetch_and(~u32(kDevicePresentNow));
        Device::Present(grab);
    }
    ++g_frames;
}

void Shutdown() {}

i64 FramesRendered() { return g_calls; }

u32 FrameCounter() { return g_frames; }

}  // namespace Render
