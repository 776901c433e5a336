// The recording backend: the shared device body with a recorder attached and
// nothing on a screen. Frames are cleared and presented in CPU memory, so a
// test can read back what a clear left in the front buffer.
#include "platform/gfx/cpu/base_device.h"
#include "platform/gfx/cpu/base_direct3d.h"
#include "platform/gfx/recording/recorder.h"

namespace Gfx {

namespace {

class RecordingDirect3D final : public BaseDirect3D {
public:
    explicit RecordingDirect3D(const CapsProfile& profile)
        : BaseDirect3D(profile, std::make_shared<Recorder>(profile)) {}

protected:
    BaseDevice* NewDevice(void* /*window*/, u32 behaviorFlags, const D3DCAPS9& caps) override {
        return new BaseDevice(this, SharedRecorder(), caps, behaviorFlags);
    }
};

}  // namespace

IDirect3D9* CreateRecordingDirect3D(const CapsProfile& profile) { return new RecordingDirect3D(profile); }

Recorder* RecorderOf(IDirect3D9* d3d) {
    auto* base = dynamic_cast<BaseDirect3D*>(d3d);
    return base ? base->recorder() : nullptr;
}

Recorder* RecorderOf(IDirect3DDevice9* device) {
    auto* base = dynamic_cast<BaseDevice*>(device);
    return base ? base->recorder() : nullptr;
}

}  // namespace Gfx
