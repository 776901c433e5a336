/*
 * Creates the Direct3D object the environment asks for, passes the platform's own controls on to a
 * device, and fills in present parameters for a window. The controls take the public interface
 * pointer and reach BaseDevice through dynamic_cast, so a null pointer or a device of another
 * class is left alone and no error comes back.
 */
#include "platform/gfx/backend.h"

#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/gl/gl_backend.h"
#include "platform/gfx/recording/recorder.h"

#include <cstdlib>
#include <cstring>

IDirect3D9* Direct3DCreate9(u32 sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    const char* choice = std::getenv("VELKOR_GFX");
    // Unset and empty count alike as the default; a name that fits neither branch falls through to
    // null instead of to the default.
    if (!choice || !*choice || std::strcmp(choice, "gl") == 0) return Gfx::CreateGlDirect3D();
    if (std::strcmp(choice, "null") == 0) {
        const char* profile = std::getenv("VELKOR_GFX_PROFILE");
        return Gfx::CreateRecordingDirect3D(Gfx::CapsProfile::Named(profile ? profile : "full"));
    }
    return nullptr;
}

namespace Gfx {

void SetDeviceInactive(IDirect3DDevice9* device, bool inactive) {
    if (auto* d = dynamic_cast<BaseDevice*>(device)) d->SetInactive(inactive);
}

void LoseDevice(IDirect3DDevice9* device) {
    if (auto* d = dynamic_cast<BaseDevice*>(device)) d->LoseDevice();
}

void SetShownAspect(IDirect3DDevice9* device, f32 aspect) {
    if (auto* d = dynamic_cast<BaseDevice*>(device)) d->SetShownAspect(aspect);
}

}  // namespace Gfx

namespace Gfx {

D3DPRESENT_PARAMETERS WindowedPresentParams(u32 width, u32 height, D3DFORMAT format, bool depth) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = 1;
    p.EnableAutoDepthStencil = depth ? 1 : 0;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

}  // namespace Gfx
