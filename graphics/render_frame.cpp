#include "graphics/render_frame.h"

#include <bit>
#include <cstring>

#include "core/tweak/owned_tweak.h"
#include "graphics/frame_notes.h"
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
#include "graphics/effects/cheat_banner.h"
#include "graphics/effects/render_cheats.h"
#include "graphics/effects/view_drawers.h"
#include "graphics/material_state.h"
#include "graphics/texture.h"
#include "graphics/shader_select.h"
#include "graphics/texture_stages.h"
#include "graphics/video_mode.h"

namespace Render {

std::atomic<u32> deviceState{0};
ViewDrawers viewDrawers;

namespace {

i64 g_calls = 0;
u32 g_frames = 0;
bool g_sceneComposed = false;
// The frame whose scene picture the previous-frame copy holds, plus one
// (0: none).
u32 g_keptFrame = 0;

// The plain copy's layer modes, which are also its pixel-shader key.
constexpr PixelShaderKey kComposeLayerModes = ShaderKey(41, 0, 0, 0);

// Switches other subsystems own.
OwnedTweak g_frameWireframe("cheats/render/wireframe");
OwnedTweak g_frameShowSky("track/show/sky");
OwnedTweak g_frameReallyFree("camera/debug/really_free");
OwnedTweak g_frameSketch("cheats/render/sketch");

// Whether the colour target needs clearing: the sky covers the screen in a
// normal race view.
bool NeedsColourClear() {
    return g_frameWireframe.On() || !g_frameShowSky.On() || (Game::flags & Game::kFlagFrontend) || g_frameReallyFree.On();
}

// The mapped cheats' passes, through the drawer the track lent.
void MosaicPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    viewDrawers.mapped(target, rects, r, g, b, alpha, false);
}
void KaleidoscopePass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    viewDrawers.mapped(target, rects, r, g, b, alpha, true);
}
void PopPass(Texture* target, const ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    viewDrawers.pop(target, rects, r, g, b, alpha);
}
bool Always() { return true; }
bool HasPop() { return viewDrawers.pop != nullptr; }
bool HasMapped() { return viewDrawers.mapped != nullptr; }

// The render cheats that replace the plain copy, in the order they are
// looked at; each only while pixel shaders are on. The first cheat that is
// on decides: without its drawer the view is copied plain.
using CheatPass = void (*)(Texture*, const ComposeRects&, i32, i32, i32, i32);
struct ComposeCheat {
    OwnedTweak cheat;
    CheatPass pass;
    bool (*drawable)();
};
ComposeCheat g_composeCheats[] = {
    {OwnedTweak("cheats/render/sketch"), SketchPass, Always},
    {OwnedTweak("cheats/render/pop_video"), PopPass, HasPop},
    {OwnedTweak("cheats/render/edged"), EdgedPass, Always},
    {OwnedTweak("cheats/render/emboss"), EmbossPass, Always},
    {OwnedTweak("cheats/render/toon"), ToonPass, Always},
    {OwnedTweak("cheats/render/grow_color"), GrowColourPass, Always},
    {OwnedTweak("cheats/render/kill_color"), KillColourPass, Always},
    {OwnedTweak("cheats/render/mosaic"), MosaicPass, HasMapped},
    {OwnedTweak("cheats/render/kalidescope"), KaleidoscopePass, HasMapped},
};

// The first cheat that is on, or null for the plain copy.
CheatPass ChosenCheat() {
    if (!Dx::pixelShader.Get()) return nullptr;
    for (ComposeCheat& entry : g_composeCheats)
        if (entry.cheat.On()) return entry.drawable() ? entry.pass : nullptr;
    return nullptr;
}

// The scene target as a texture for the material state.
Texture g_sceneTexture;

u32 ColourByte(f32 scale) {
    const f32 v = scale * 128.0f;
    return u32(v <= 0.0f ? 0.0f : v >= 255.0f ? 255.0f : v);
}

// A view's rectangle in the scene target (half a texel in, where the
// texel's centre lies) and on the screen in clip space. With the sketch
// cheat drawing into the scene target of the special mode outside the
// frontend, the screen rectangle reaches out by one more width and height.
void ComposeRectsOf(const RenderView& view, ComposeRects* rects) {
    const f32 sw = f32(Device::presentParams.BackBufferWidth), sh = f32(Device::presentParams.BackBufferHeight);
    const f32 tw = f32(Device::sceneTargetWidth), th = f32(Device::sceneTargetHeight);
    rects->texture[0] = view.x * sw / tw + 0.5f / tw;
    rects->texture[1] = (view.x + view.w) * sw / tw + 0.5f / tw;
    rects->texture[2] = view.y * sh / th + 0.5f / th;
    rects->texture[3] = (view.y + view.h) * sh / th + 0.5f / th;
    f32 w = view.w, h = view.h;
    if (g_frameSketch.On() && Dx::pixelShader.Get() &&
        Vmode::current.multisamples.index == Vmode::kSpecial && !(Game::flags & Game::kFlagFrontend)) {
        w += view.w;
        h += view.h;
    }
    rects->screen[0] = 2.0f * view.x - 1.0f;
    rects->screen[1] = 2.0f * (view.x + w) - 1.0f;
    rects->screen[2] = 1.0f - 2.0f * view.y;
    rects->screen[3] = 1.0f - 2.0f * (view.y + h);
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
    if (Device::sceneTargetWidth <= 0 || Device::sceneTargetHeight <= 0) return;
    const u32 fade = view.words[0] > 255 ? 255 : view.words[0];
    const u32 alpha = 255 - fade;
    const D3DCOLOR colour = D3DCOLOR_ARGB(alpha, ColourByte(view.r), ColourByte(view.g), ColourByte(view.b));
    ComposeRects rects{};
    ComposeRectsOf(view, &rects);
    // A view in heat haze is drawn as the haze's grid where the track lent it.
    if (viewDrawers.hazeGrid && std::bit_cast<f32>(view.words[1]) > 0.0f) {
        viewDrawers.hazeGrid(view, rects, colour);
        return;
    }
    const f32 u0 = rects.texture[0], u1 = rects.texture[1], v0 = rects.texture[2], v1 = rects.texture[3];
    const f32 x0 = rects.screen[0], x1 = rects.screen[1], y0 = rects.screen[2], y1 = rects.screen[3];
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

// Copies the scene picture for the next frame's haze while it asks for it.
void KeepPreviousFrame() {
    g_keptFrame = 0;
    if (!Haze::prevFrame.Get() || !Device::sceneTarget || !Device::sceneTarget->texture) return;
    RenderTarget& kept = Device::PreviousFrameObject();
    const i32 w = Device::sceneTarget->width, h = Device::sceneTarget->height;
    if (!kept.texture || kept.width != w || kept.height != h) {
        kept.OnDeviceLost();
        kept.Init(w, h, false, 0, false, false);
        if (!kept.texture) return;
    }
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    if (SUCCEEDED(Device::sceneTarget->texture->GetSurfaceLevel(0, &from)) && from &&
        SUCCEEDED(kept.texture->GetSurfaceLevel(0, &to)) && to &&
        SUCCEEDED(Device::device->StretchRect(from, nullptr, to, nullptr, D3DTEXF_POINT))) {
        g_keptFrame = g_frames + 1;
    }
    if (from) from->Release();
    if (to) to->Release();
}

}  // namespace

IDirect3DTexture9* PreviousSceneTexture() {
    const RenderTarget& kept = Device::PreviousFrameObject();
    // Kept by the frame before this one (the counter moves after each frame).
    if (!Haze::prevFrame.Get() || !kept.texture || g_keptFrame == 0 || g_keptFrame != g_frames) return nullptr;
    return kept.texture;
}

bool BeginFrame() {
    IDirect3DDevice9* device = Device::device;
    g_sceneComposed = false;
    FrameNotes::Clear();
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
    const CheatPass cheat = ChosenCheat();
    while (RenderView* view = RenderView::Next()) {
        if (!cheat) {
            EmitComposeQuad(*view);
            FlushDynamicVertices(2);
            continue;
        }
        g_sceneTexture.texture = Device::sceneTarget->texture;
        ComposeRects rects{};
        ComposeRectsOf(*view, &rects);
        const u32 fade = view->words[0] > 255 ? 255 : view->words[0];
        cheat(&g_sceneTexture, rects, i32(ColourByte(view->r)), i32(ColourByte(view->g)), i32(ColourByte(view->b)),
              i32(255 - fade));
        FlushDynamicVertices(2);
        while (CommitState()) FlushDynamicVertices(2);
    }
    g_sceneTexture.texture = nullptr;
    device->SetTexture(0, nullptr);
    KeepPreviousFrame();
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
    DrawCheatBanner();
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
