// The Direct3D object both backends share: adapters, identifiers, caps,
// display modes and format checks answered from a capability profile, and
// device creation through the backend's factory.
#pragma once

#include "platform/gfx/caps_profile.h"
#include "platform/gfx/cpu/ref_object.h"

#include <memory>

namespace Gfx {

class BaseDevice;

class BaseDirect3D : public RefObject<IDirect3D9> {
public:
    BaseDirect3D(CapsProfile profile, std::shared_ptr<Recorder> recorder);
    ~BaseDirect3D() override;

    const CapsProfile& Profile() const { return profile_; }
    Recorder* recorder() const { return recorder_.get(); }
    const std::shared_ptr<Recorder>& SharedRecorder() const { return recorder_; }
    // The desktop mode: the first mode of the profile's first display format.
    D3DDISPLAYMODE DesktopMode() const;

    u32 GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(u32 adapter, u32 flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    u32 GetAdapterModeCount(u32 adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(u32 adapter, D3DFORMAT format, u32 mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(u32 adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(u32 adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            i32 windowed) override;
    HRESULT CheckDeviceFormat(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, u32 usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(u32 adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, i32 windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, u32* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(u32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(u32 adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(u32 adapter, D3DDEVTYPE type, void* window, u32 behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

protected:
    // Makes the backend's device (not yet initialised).
    virtual BaseDevice* NewDevice(void* window, u32 behaviorFlags, const D3DCAPS9& caps) = 0;
    // Highest multisample count the backend can make (0 for none).
    virtual u32 MaxSamples() const { return 8; }
    CapsProfile profile_;

private:
    std::shared_ptr<Recorder> recorder_;
};

}  // namespace Gfx
