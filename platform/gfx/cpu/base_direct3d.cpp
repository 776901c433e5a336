/*
 * Answers adapter, display-mode, format and caps queries from the capability profile given to the
 * constructor, with the backend adding only its sample limit through MaxSamples. The queries
 * change nothing in the object: results that differ per adapter or device type are patched into
 * the caller's copy, never into the profile. A method that takes an adapter refuses an index at or
 * past the profile's adapter count. CreateDevice is the one path that builds something: it checks
 * the arguments, has the backend make a device through NewDevice, then lets the device's Init
 * finish the work.
 */
#include "platform/gfx/cpu/base_direct3d.h"

#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/formats.h"

#include <cstdio>

namespace Gfx {

BaseDirect3D::BaseDirect3D(CapsProfile profile, std::shared_ptr<Recorder> recorder)
    : profile_(std::move(profile)), recorder_(std::move(recorder)) {}

BaseDirect3D::~BaseDirect3D() = default;

// The fallback for a profile without modes gives callers a usable size and format, and keeps
// front() from being called on an empty list.
D3DDISPLAYMODE BaseDirect3D::DesktopMode() const {
    if (profile_.modes.empty()) return {640, 480, 60, D3DFMT_X8R8G8B8};
    return profile_.modes.front();
}

u32 BaseDirect3D::GetAdapterCount() {
    if (recorder_) recorder_->Enter("GetAdapterCount", {});
    return profile_.adapterCount;
}

HRESULT BaseDirect3D::GetAdapterIdentifier(u32 adapter, u32 flags, D3DADAPTER_IDENTIFIER9* identifier) {
    GFX_ENTER(recorder(), "GetAdapterIdentifier", adapter, flags);
    if (adapter >= profile_.adapterCount || !identifier) return D3DERR_INVALIDCALL;
    *identifier = profile_.identifier;
    // All adapters share one profile identifier, so the index is added to keep their device ids
    // apart. Adapter 0 keeps the profile's values unchanged.
    identifier->DeviceId += adapter;
    if (adapter > 0) {
        // Display names count from 1 while adapters count from 0, so adapter 1 becomes
        // \\.\DISPLAY2. snprintf cuts the name to the field and always ends it with a null.
        std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY%u", adapter + 1);
    }
    return D3D_OK;
}

u32 BaseDirect3D::GetAdapterModeCount(u32 adapter, D3DFORMAT format) {
    if (recorder_) recorder_->Enter("GetAdapterModeCount", {adapter, format});
    if (adapter >= profile_.adapterCount) return 0;
    // Counts the same ModesOf list that EnumAdapterModes indexes, so mode indices 0 to count - 1
    // are the valid ones there.
    return static_cast<u32>(profile_.ModesOf(format).size());
}

HRESULT BaseDirect3D::EnumAdapterModes(u32 adapter, D3DFORMAT format, u32 mode, D3DDISPLAYMODE* out) {
    GFX_ENTER(recorder(), "EnumAdapterModes", adapter, format, mode);
    if (adapter >= profile_.adapterCount || !out) return D3DERR_INVALIDCALL;
    std::vector<D3DDISPLAYMODE> modes = profile_.ModesOf(format);
    // The two failures differ on purpose: a format with no modes at all is not available, while an
    // index past the end of a real list is a bad call.
    if (modes.empty()) return D3DERR_NOTAVAILABLE;
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *out = modes[mode];
    return D3D_OK;
}

HRESULT BaseDirect3D::GetAdapterDisplayMode(u32 adapter, D3DDISPLAYMODE* mode) {
    GFX_ENTER(recorder(), "GetAdapterDisplayMode", adapter);
    if (adapter >= profile_.adapterCount || !mode) return D3DERR_INVALIDCALL;
    *mode = DesktopMode();
    return D3D_OK;
}

HRESULT BaseDirect3D::CheckDeviceType(u32 adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                      D3DFORMAT backBufferFormat, i32 windowed) {
    GFX_ENTER(recorder(), "CheckDeviceType", adapter, type, displayFormat, backBufferFormat, windowed);
    if (adapter >= profile_.adapterCount) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
    // The display format matters only for full screen, where a mode of that format must exist. A
    // windowed request passes here with any display format and depends on the back buffer format
    // alone.
    if (!windowed && profile_.ModesOf(displayFormat).empty()) return D3DERR_NOTAVAILABLE;
    if (!profile_.AcceptsRenderTarget(backBufferFormat)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT BaseDirect3D::CheckDeviceFormat(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, u32 usage,
                                        D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    GFX_ENTER(recorder(), "CheckDeviceFormat", adapter, type, adapterFormat, usage, resourceType, checkFormat);
    if (adapter >= profile_.adapterCount) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
    // No format reads or writes as sRGB (the sampler and render states are
    // kept, not applied), vertex programs sample no textures, and there is
    // no bump mapping: the layer does none of these with any format.
    if (usage & (D3DUSAGE_QUERY_SRGBREAD | D3DUSAGE_QUERY_SRGBWRITE | D3DUSAGE_QUERY_VERTEXTEXTURE |
                 D3DUSAGE_QUERY_LEGACYBUMPMAP)) {
        return D3DERR_NOTAVAILABLE;
    }
    // The usage decides before the resource type does: depth first, then render target. A
    // render-target cube texture therefore returns below without reaching the cube-map caps test.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return profile_.AcceptsDepth(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_RENDERTARGET) {
        return profile_.AcceptsRenderTarget(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // A plain surface may hold either kind of format, so one that can be rendered to but not
    // sampled still passes.
    if (resourceType == D3DRTYPE_SURFACE) {
        return (profile_.AcceptsTexture(checkFormat) || profile_.AcceptsRenderTarget(checkFormat))
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    }
    if (resourceType == D3DRTYPE_CUBETEXTURE && !(profile_.caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) {
        return D3DERR_NOTAVAILABLE;
    }
    return profile_.AcceptsTexture(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT BaseDirect3D::CheckDeviceMultiSampleType(u32 adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                 i32 windowed, D3DMULTISAMPLE_TYPE multiSample,
                                                 u32* qualityLevels) {
    GFX_ENTER(recorder(), "CheckDeviceMultiSampleType", adapter, type, surfaceFormat, windowed, multiSample);
    if (adapter >= profile_.adapterCount) return D3DERR_INVALIDCALL;
    if (!profile_.AcceptsRenderTarget(surfaceFormat) && !profile_.AcceptsDepth(surfaceFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    // D3DMULTISAMPLE_NONMASKABLE has the enum value 1, which is not a sample count, so it is
    // weighed as 4 samples. With the default limit of 8, it passes, as do 0 (no multisampling) and
    // 8, while 9 is refused.
    u32 samples = multiSample == D3DMULTISAMPLE_NONMASKABLE ? 4 : multiSample;
    if (multiSample > 16 || samples > MaxSamples()) return D3DERR_NOTAVAILABLE;
    // The count of quality levels is optional output, written only on success.
    if (qualityLevels) *qualityLevels = multiSample == D3DMULTISAMPLE_NONMASKABLE ? 4 : 1;
    return D3D_OK;
}

HRESULT BaseDirect3D::CheckDepthStencilMatch(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                             D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    GFX_ENTER(recorder(), "CheckDepthStencilMatch", adapter, type, adapterFormat, renderTargetFormat,
              depthStencilFormat);
    if (adapter >= profile_.adapterCount) return D3DERR_INVALIDCALL;
    // The two formats are judged separately; no pairing rule exists, so any accepted target goes
    // with any accepted depth format.
    if (!profile_.AcceptsRenderTarget(renderTargetFormat) || !profile_.AcceptsDepth(depthStencilFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT BaseDirect3D::GetDeviceCaps(u32 adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    GFX_ENTER(recorder(), "GetDeviceCaps", adapter, type);
    if (adapter >= profile_.adapterCount || !caps) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
    *caps = profile_.caps;
    // The profile's caps are shared by every adapter and device type, so the fields that name them
    // are filled in on the caller's copy.
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->MasterAdapterOrdinal = adapter;
    return D3D_OK;
}

HRESULT BaseDirect3D::CreateDevice(u32 adapter, D3DDEVTYPE type, void* window, u32 behaviorFlags,
                                   D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
    GFX_ENTER(recorder(), "CreateDevice", adapter, type, window, behaviorFlags);
    // Checked alone and first, so that the output can be nulled before any other check fails; the
    // caller then never sees a stale pointer.
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!params || adapter >= profile_.adapterCount) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
    // Exactly one kind of vertex processing must be asked for.
    u32 vp = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                              D3DCREATE_MIXED_VERTEXPROCESSING);
    // Comparing the masked bits for equality refuses both none and several: software with hardware
    // gives a value that matches none of the three flags.
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        vp != D3DCREATE_MIXED_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    // A pure device leaves vertex work to the hardware, so it cannot be combined with software or
    // mixed processing.
    if ((behaviorFlags & D3DCREATE_PUREDEVICE) && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING) {
        return D3DERR_INVALIDCALL;
    }
    D3DCAPS9 caps = profile_.caps;
    caps.DeviceType = type;
    caps.AdapterOrdinal = adapter;
    // The window argument wins; the one in the parameters is used only when it is null.
    BaseDevice* dev = NewDevice(window ? window : params->hDeviceWindow, behaviorFlags, caps);
    if (!dev) return D3DERR_NOTAVAILABLE;
    HRESULT hr = dev->Init(params);
    // The device exists before Init has succeeded, so a failure must drop it here. The output
    // pointer is still null at this point.
    if (FAILED(hr)) {
        dev->Release();
        return hr;
    }
    *device = dev;
    return D3D_OK;
}

}  // namespace Gfx
