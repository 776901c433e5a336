/*
 * Turns the requested mode variables into Direct3D present parameters and creates or resets the
 * device with them. SetVideoMode makes one attempt: it drops the render targets, tries up to two
 * back buffer formats, copies the request to the current mode and, in the special multisample
 * mode, builds the scene target. Apply repeats that attempt over colour and depth combinations,
 * first at the requested size and then at 640x480, and ends in a fatal error. The device state is
 * zero during an attempt and becomes ready only when everything succeeded.
 */
#include "graphics/video_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/shell/app.h"
#include "graphics/window_placement.h"
#include "core/shell/log.h"
#include "core/memory/memory_context.h"
#include "graphics/adapters.h"
#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/device_vars.h"
#include "graphics/render_frame.h"
#include "graphics/render_target.h"
#include "graphics/texture_settings.h"
#include "graphics/texture_stages.h"
#include "platform/window.h"

namespace Device {

// Gives a first and a second choice for the colour depth. Equal choices tell SetVideoMode that
// there is no second one to try, as with 24 bits and 8 alpha bits. A combination not listed keeps
// the 16-bit defaults, R5G6B5 and then X1R5G5B5.
void BackBufferFormats(i32 colorBits, i32 alphaBits, D3DFORMAT* first, D3DFORMAT* second) {
    D3DFORMAT a = D3DFMT_R5G6B5, b = D3DFMT_X1R5G5B5;
    if (colorBits == 24 && alphaBits == 8) {
        a = b = D3DFMT_A8R8G8B8;
    } else if (colorBits == 24 && alphaBits == 0) {
        a = D3DFMT_X8R8G8B8;
        b = D3DFMT_R8G8B8;
    } else if (colorBits == 16 && alphaBits == 0) {
        a = b = D3DFMT_R5G6B5;
    } else if (colorBits == 15 && alphaBits == 1) {
        a = b = D3DFMT_A1R5G5B5;
    } else if (colorBits == 15 && alphaBits == 0) {
        a = b = D3DFMT_X1R5G5B5;
    }
    *first = a;
    *second = b;
}

// Whatever is not listed falls back to D16, which is also how the 16/0 pair of Apply gets its
// format.
D3DFORMAT DepthStencilFormat(i32 depthBits, i32 stencilBits) {
    if (depthBits == 24 && stencilBits == 8) return D3DFMT_D24S8;
    if (depthBits == 24 && stencilBits == 4) return D3DFMT_D24X4S4;
    if (depthBits == 24 && stencilBits == 0) return D3DFMT_D24X8;
    if (depthBits == 32 && stencilBits == 0) return D3DFMT_D32;
    if (depthBits == 15 && stencilBits == 1) return D3DFMT_D15S1;
    return D3DFMT_D16;
}

namespace {

// The mode asked for, as the "Trying" and "Set" lines show it (both with the
// values of the start of the set).
std::string DescribeMode() {
    const Vmode::ModeVars& v = Vmode::requested;
    char text[192];
    std::snprintf(text, sizeof text, "vmode %dx%d, c%d, a%d, z%d, stencil%d, aa=%d, 3buf=%d, vsync=%d, refresh=%d, %s",
                  v.width.value, v.height.value, v.colorBits.value, v.alphaBits.value, v.depthBits.value,
                  v.stencilBits.value, int(v.multisamples.index), Dx::tripleBuffer.Get() ? 1 : 0,
                  Dx::retraceSync.Get() ? 1 : 0, Dx::refreshRate.value, v.windowed.Get() ? "windowed" : "fullscreen");
    return text;
}

// The device's release on the memory level that was current at its creation.
void RegisterDevice() {
    // Called once per created device and not after a reset, because a second registration would
    // release the same object twice.
    Mem::MainContext().AddReleaseCallback(ReleaseObject, static_cast<IGfxUnknown*>(device));
}

// 800 becomes 1024, while 1024 stays. Zero and negative sizes give 1, and stopping at 2^30 keeps
// the doubling from overflowing.
i32 RoundUpPow2(i32 v) {
    i32 p = 1;
    while (p < v && p < (1 << 30)) p *= 2;
    return p;
}

// The "special" multisample mode draws the scene into its own target. False
// when the target could not be made: the mode is then set again without it.
bool MakeSceneTarget(D3DFORMAT depthFormat, D3DPRESENT_PARAMETERS* params) {
    i32 w = Vmode::requested.width.value;
    i32 h = Vmode::requested.height.value;
    if (!Dx::nonPow2Conditional.Get()) {
        w = RoundUpPow2(w);
        h = RoundUpPow2(h);
    }
    // The texture limit is applied after the rounding: a width of 1280 becomes 2048, but only 1024
    // on a card limited to that.
    w = std::min(w, TextureSettings::maxSize.value);
    h = std::min(h, TextureSettings::maxSize.value);
    sceneTargetWidth = w;
    sceneTargetHeight = h;
    RenderTarget& target = SceneTargetObject();
    target.Init(w, h, false, depthFormat, false, false);
    sceneTarget = &target;
    // Both parts are required, since this mode runs without an automatic depth buffer.
    if (!target.texture || !target.depthSurface) {
        Log::Printf("Failed to create custom render target: falling over backwards\n");
        target.OnDeviceLost();
        sceneTarget = nullptr;
        sceneTargetWidth = sceneTargetHeight = 0;
        // Multisampling is switched off in both sets of variables, so that the current mode
        // matches the fallback and the next set does not ask for the special mode again.
        Vmode::requested.multisamples.Set(0u);
        Vmode::current.multisamples.Set(0u);
        // With the scene drawn to the back buffer again, the device must supply the depth buffer
        // itself.
        params->EnableAutoDepthStencil = 1;
        // Checked: a failed reset here must not be reported as a mode set.
        return SUCCEEDED(device->Reset(params));
    }
    // The format is read back from the texture, because Init was not told which one to use; only
    // the result shows whether there is alpha.
    D3DSURFACE_DESC desc{};
    target.texture->GetLevelDesc(0, &desc);
    if (desc.Format == D3DFMT_A8R8G8B8) {
        Log::Printf("Yay! Got alpha in custom render target\n");
        for (TweakInt* alpha : {&Vmode::current.alphaBits, &Vmode::requested.alphaBits}) {
            // The range is opened before the value is written, as earlier limits may have excluded
            // 8 bits.
            alpha->min = 0;
            alpha->max = 8;
            alpha->value = 8;
        }
    } else if (desc.Format == D3DFMT_X8R8G8B8) {
        Log::Printf("Duh, no alpha in custom render target\n");
        Vmode::current.alphaBits.Set(0);
        Vmode::requested.alphaBits.Set(0);
    }
    return true;
}

}  // namespace

bool SetVideoMode() {
    const Vmode::ModeVars& req = Vmode::requested;
    const std::string mode = DescribeMode();
    Log::Printf("Trying %s\n", mode.c_str());

    // Direct3D 9 refuses a reset while resources in the default pool are still alive, so the scene
    // and previous-frame targets are let go first.
    sceneTarget = nullptr;
    RenderTarget& scene = SceneTargetObject();
    scene.OnDeviceLost();
    scene.Init(0, 0, false, 0, false, false);
    PreviousFrameObject().OnDeviceLost();
    PreviousFrameObject().Init(0, 0, false, 0, false, false);

    const u32 ms = req.multisamples.index;
    if (Dx::noSwapcopyAlpha.Get() && ms == Vmode::kSpecial) req.alphaBits.Set(0);

    D3DFORMAT formats[2];
    BackBufferFormats(req.colorBits.value, req.alphaBits.value, &formats[0], &formats[1]);
    const D3DFORMAT depthFormat = DepthStencilFormat(req.depthBits.value, req.stencilBits.value);
    D3DMULTISAMPLE_TYPE msType = ms;
    u32 msQuality = 0;
    if (ms == Vmode::kSpecial) {
        msType = D3DMULTISAMPLE_NONE;
    } else if (ms > Vmode::kSpecial) {
        // Values above the special one select a quality level: kQuality1 is level 0, the next one
        // level 1. Values below it are used directly as the sample type.
        msType = D3DMULTISAMPLE_NONMASKABLE;
        msQuality = ms - Vmode::kQuality1;
    }
    // The special mode presents with the copy swap effect, which allows just one back buffer, so
    // triple buffering is ignored there.
    const u32 backBuffers = Dx::tripleBuffer.Get() && ms != Vmode::kSpecial ? 2 : 1;

    // Matters only when the device is created; a reset keeps the behaviour it was created with.
    // The pure device flag is valid only together with hardware vertex processing.
    u32 behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (Dx::hardwareTnl.Get()) {
        if (!Dx::vertexShader.Get()) {
            behaviour = D3DCREATE_MIXED_VERTEXPROCESSING;
        } else {
            behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | (Dx::pureDevice.Get() ? D3DCREATE_PUREDEVICE : 0);
        }
    }

    D3DPRESENT_PARAMETERS params{};
    bool set = false;
    for (int candidate = 0; candidate < 2 && !set; ++candidate) {
        if (candidate == 1 && formats[1] == formats[0]) break;
        // Rebuilt for each candidate, since a failed call may have written back into the
        // structure.
        params = {};
        params.BackBufferWidth = u32(req.width.value);
        params.BackBufferHeight = u32(req.height.value);
        params.BackBufferFormat = formats[candidate];
        params.BackBufferCount = backBuffers;
        params.MultiSampleType = msType;
        params.MultiSampleQuality = msQuality;
        params.SwapEffect = ms == Vmode::kSpecial ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
        params.hDeviceWindow = Plat::NativeWindow();
        params.Windowed = req.windowed.Get() ? 1 : 0;
        params.EnableAutoDepthStencil = ms == Vmode::kSpecial ? 0 : 1;
        params.AutoDepthStencilFormat = depthFormat;
        params.Flags = Dx::lockableBackbuffer.Get() ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
        if (Dx::retraceSync.Get()) {
            params.FullScreen_RefreshRateInHz = u32(Dx::refreshRate.value);
            params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        } else {
            params.FullScreen_RefreshRateInHz = u32(Dx::refreshRate.value);
            params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        }
        if (params.Windowed) {
            // A windowed device shares the desktop's refresh rate, and Direct3D requires zero
            // here, so this overrides the values chosen above.
            params.FullScreen_RefreshRateInHz = 0;
            params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
        }

        // Cleared before the resources go. On a failed attempt it stays zero, so the device does
        // not count as ready.
        Render::deviceState.store(0);
        ResourcesLost();
        Window::SetClientSize(req.width.value, req.height.value);
        if (!device) {
            IDirect3DDevice9* created = nullptr;
            if (Render::d3d && SUCCEEDED(Render::d3d->CreateDevice(u32(Dx::adapter.value), deviceType,
                                                                   Plat::NativeWindow(), behaviour, &params,
                                                                   &created)) &&
                created) {
                device = created;
                RegisterDevice();
                set = true;
            }
        } else {
            set = SUCCEEDED(device->Reset(&params));
        }
    }
    if (!set) return false;
    // A new or reset device holds none of the stage states the caches remember.
    Render::ForgetTextureStages();

    const Vmode::ModeVars& cur = Vmode::current;
    cur.width.Set(req.width.value);
    cur.height.Set(req.height.value);
    cur.colorBits.Set(req.colorBits.value);
    cur.alphaBits.Set(req.alphaBits.value);
    cur.depthBits.Set(req.depthBits.value);
    cur.stencilBits.Set(req.stencilBits.value);
    // The current variable has its own allowed mask, so the index moves to the nearest allowed
    // value from the requested one upwards.
    cur.multisamples.index = cur.multisamples.FirstAllowedFrom(ms);
    cur.windowed.index = req.windowed.index != 0 ? cur.windowed.FirstAllowedFrom(1) : 0;

    if (cur.width.value > 3 * cur.height.value) {
        // Modes wider than three times their height get 4:3 divided by their aspect. At 3840x1024
        // that is 1024 / 3840 * 1.3333 = about 0.356.
        Vmode::triplehead.Set(f32(cur.height.value) / f32(cur.width.value) * 1.3333334f);
    } else {
        Vmode::triplehead.Set(1.0f);
    }

    presentParams = params;

    if (ms == Vmode::kSpecial) {
        if (!MakeSceneTarget(depthFormat, &params)) return false;
        // Stored again because the fallback in MakeSceneTarget may have switched the automatic
        // depth buffer on.
        presentParams = params;
    } else {
        sceneTargetWidth = sceneTargetHeight = 0;
    }

    Window::RestorePlacement();
    ChooseTextureDownsize();
    ResourcesReset();

    // Without an automatic depth buffer (the "special" mode) or without a
    // stencil part, the clear asks only for what the mode has.
    const u32 clear = ClearFlagsForTargets(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    // Three rounds cover the largest chain, two back buffers and the front one, so no buffer shows
    // old contents.
    for (int i = 0; i < 3; ++i) {
        device->Clear(0, nullptr, clear, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    clearOnce = 1;
    Log::Printf("Set %s\n", mode.c_str());
    Render::deviceState.store(Render::kDeviceReady);
    return true;
}

}  // namespace Device

namespace VideoMode {

bool Windowed() { return Vmode::current.windowed.Get(); }

namespace {

struct Pair {
    i32 a, b;
};

// Sets the two variables to the pair clamped; true when both took it as it is.
bool SetPair(TweakInt& first, TweakInt& second, Pair p) {
    // Both values are set even if the first is clamped. With alpha limited to 0, the pair {24, 8}
    // ends as {24, 0} and counts as refused, so the caller skips it.
    first.Set(p.a);
    second.Set(p.b);
    return first.value == p.a && second.value == p.b;
}

// Tries every depth pair for one colour pair before moving on, which keeps the preferred colours
// as long as possible. It makes at most 6 * 7 = 42 attempts, and on success the requested
// variables hold the pair that worked.
bool Pass(const Pair (&colours)[6], const Pair (&depths)[7]) {
    const Vmode::ModeVars& v = Vmode::requested;
    for (const Pair& colour : colours) {
        if (!SetPair(v.colorBits, v.alphaBits, colour)) continue;
        for (const Pair& depth : depths) {
            if (!SetPair(v.depthBits, v.stencilBits, depth)) continue;
            if (Device::SetVideoMode()) return true;
        }
    }
    return false;
}

}  // namespace

void Apply() {
    const Vmode::ModeVars& v = Vmode::requested;
    // The requested values are copied before the first pass, which overwrites the variables, so
    // the second pass also starts from the original choice.
    const Pair colours[6] = {{v.colorBits.value, v.alphaBits.value}, {24, 8}, {24, 0}, {16, 0}, {15, 1}, {15, 0}};
    const Pair depths[7] = {{v.depthBits.value, v.stencilBits.value}, {24, 8}, {24, 4}, {24, 0}, {32, 0}, {16, 0},
                            {15, 1}};
    if (Pass(colours, depths)) return;
    // The size, multisampling and widescreen choices are given up only after every colour and
    // depth combination has failed with them.
    v.width.Set(640);
    v.height.Set(480);
    v.multisamples.Set(0u);
    v.widescreen.Set(false);
    if (Pass(colours, depths)) return;
    App::FatalError("Failed to set a video mode", 0);
}

// Tries the request exactly as it stands and starts the search only if that fails.
void SetInitial() {
    if (!Device::SetVideoMode()) Apply();
}

}  // namespace VideoMode
