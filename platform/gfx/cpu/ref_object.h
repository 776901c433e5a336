// Reference counting for the objects of the graphics interface, and the
// entry hook through which the recording backend sees every call.
#pragma once

#include "platform/gfx/device.h"
#include "platform/gfx/recording/recorder.h"

#include <memory>

namespace Gfx {

class BaseDevice;

// What a device's resources share with it. The device clears `owner` when it
// goes, so a resource that outlives its device still releases safely.
struct DeviceShared {
    BaseDevice* owner = nullptr;
    std::shared_ptr<Recorder> recorder;  // shared so it outlives the Direct3D object when needed
    u32 liveDefault = 0;  // DEFAULT-pool resources the application holds
    u32 liveQueries = 0;
    // Render targets and depth-stencil surfaces keep their contents on the
    // card (the OpenGL device): they get a memory copy only when a lock
    // asks to read them back.
    bool contentsOnCard = false;
    u64 memoryCopyBytes = 0;  // bytes of the surfaces' memory copies
};

template <typename Iface>
class RefObject : public Iface {
public:
    u32 AddRef() override { return ++refs_; }
    u32 Release() override {
        u32 left = --refs_;
        if (left == 0 && internal_ == 0) delete this;
        return left;
    }
    u32 RefCount() const { return refs_; }
    // A hold of the device's own that its count does not show, as Direct3D
    // keeps on some bound objects: the object lives until both are gone.
    void HoldInternally() { ++internal_; }
    void DropInternal() {
        if (--internal_ == 0 && refs_ == 0) delete this;
    }

protected:
    u32 refs_ = 1;
    u32 internal_ = 0;
};

template <typename... A>
HRESULT EnterCall(Recorder* recorder, const char* method, A... args) {
    if (!recorder) return D3D_OK;
    return recorder->Enter(method, {ArgWord(args)...});
}

// Logs the call and returns an injected answer in place of running it.
#define GFX_ENTER(recorder, ...)                                          \
    do {                                                                  \
        HRESULT gfx_entered_ = ::Gfx::EnterCall((recorder), __VA_ARGS__); \
        if (gfx_entered_ != D3D_OK) return gfx_entered_;                  \
    } while (0)

}  // namespace Gfx
