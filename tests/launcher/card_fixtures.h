// Cards the video tests survey through the recording graphics object: the
// capable card of the platform's profiles, a weak one, one without pixel
// shaders, one without compressed textures, and one whose mode list is long,
// repetitive and out of order, and the capable card under the names of
// renderers that draw on the processor and of ones that do not.
#pragma once

#include <cstdio>
#include <vector>

#include "launcher/video/adapter_survey.h"
#include "launcher/video/video_settings.h"
#include "platform/gfx/caps_profile.h"
#include "platform/gfx/recording/recorder.h"

namespace LauncherTest::Cards {

inline Gfx::CapsProfile Capable() { return Gfx::CapsProfile::Full(); }

inline Gfx::CapsProfile NoPixelShaders() { return Gfx::CapsProfile::Full().WithoutPixelShaders(); }

inline Gfx::CapsProfile NoDxt() { return Gfx::CapsProfile::Full().WithoutDxt(); }

// An old card: no hardware T&L, no shaders, two textures at once, 256-pixel
// textures, no anisotropy or linear mip filter, 16-bit modes only (the
// desktop first), 16-bit depth, and only presentation in step with the
// retrace.
inline Gfx::CapsProfile Weak() {
    Gfx::CapsProfile p = Gfx::CapsProfile::Full();
    p.name = "weak";
    D3DCAPS9& c = p.caps;
    c.DevCaps &= ~(D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE);
    c.VertexShaderVersion = 0;
    c.MaxVertexShaderConst = 0;
    c.PixelShaderVersion = 0;
    c.MaxSimultaneousTextures = 2;
    c.MaxTextureBlendStages = 2;
    c.MaxTextureWidth = c.MaxTextureHeight = 256;
    c.MaxAnisotropy = 1;
    c.RasterCaps &= ~D3DPRASTERCAPS_ANISOTROPY;
    c.TextureFilterCaps &= ~(D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                             D3DPTFILTERCAPS_MAGFANISOTROPIC);
    c.Caps2 &= ~D3DCAPS2_CANAUTOGENMIPMAP;
    c.Caps3 &= ~D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_ONE;
    p.modes = {{800, 600, 60, D3DFMT_R5G6B5}, {640, 480, 60, D3DFMT_R5G6B5}};
    p.renderTargetFormats = {D3DFMT_R5G6B5};
    p.depthFormats = {D3DFMT_D16};
    return p;
}

// Modes out of order, each size several times (refresh rates, formats,
// exact repeats), no 640 x 480, and a desktop of 1280 x 1024 first.
inline Gfx::CapsProfile ManyModes() {
    Gfx::CapsProfile p = Gfx::CapsProfile::Full();
    p.name = "manymodes";
    p.modes = {
        {1280, 1024, 60, D3DFMT_X8R8G8B8}, {1600, 1200, 60, D3DFMT_X8R8G8B8}, {800, 600, 85, D3DFMT_X8R8G8B8},
        {800, 600, 60, D3DFMT_X8R8G8B8},   {800, 600, 60, D3DFMT_X8R8G8B8},   {1024, 768, 75, D3DFMT_R5G6B5},
        {1024, 768, 60, D3DFMT_X8R8G8B8},  {720, 576, 50, D3DFMT_X1R5G5B5},   {1152, 864, 75, D3DFMT_X8R8G8B8},
        {1024, 768, 75, D3DFMT_X8R8G8B8},  {800, 600, 72, D3DFMT_R5G6B5},     {1280, 1024, 75, D3DFMT_R5G6B5},
    };
    p.renderTargetFormats.push_back(D3DFMT_A1R5G5B5);
    p.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D15S1};
    return p;
}

// The capable card's abilities under a renderer's name: the GL object names
// the context's renderer in the adapter's description.
inline Gfx::CapsProfile Named(const char* renderer) {
    Gfx::CapsProfile p = Gfx::CapsProfile::Full();
    p.name = renderer;
    std::snprintf(p.identifier.Description, sizeof p.identifier.Description, "%s", renderer);
    return p;
}

// The adapters of a card as the launcher surveys them.
inline std::vector<Launcher::AdapterInfo> Survey(const Gfx::CapsProfile& card, float mhz = 1500) {
    std::vector<Launcher::AdapterInfo> adapters;
    IDirect3D9* d3d = Gfx::CreateRecordingDirect3D(card);
    Launcher::SurveyAdapters(d3d, mhz, &adapters);
    d3d->Release();
    return adapters;
}

}  // namespace LauncherTest::Cards
