// A GL texture, buffer or renderbuffer that belongs to a resource; deleted
// with it while its device lives (the context takes it along otherwise).
#pragma once

#include "platform/gfx/gl/gl_device.h"

namespace Gfx::Gl {

class GlName final : public BackendObject {
public:
    enum Kind : u8 { kBuffer, kTexture, kRenderbuffer };
    GlName(std::shared_ptr<DeviceShared> shared, Kind kind, GLuint id)
        : shared_(std::move(shared)), kind_(kind), id_(id) {}
    ~GlName() override {
        auto* dev = static_cast<GlDevice*>(shared_->owner);
        if (!dev) return;
        dev->MakeCurrent();
        switch (kind_) {
            case kTexture: dev->gl().DeleteTextures(1, &id_); break;
            case kBuffer: dev->gl().DeleteBuffers(1, &id_); break;
            case kRenderbuffer: dev->gl().DeleteRenderbuffers(1, &id_); break;
        }
        // GL unbinds a deleted name; a new object may get the same name.
        dev->ForgetBindings();
    }
    GLuint id() const { return id_; }
    // A render-target texture with automatic mip levels was drawn into since
    // its levels were last made.
    bool mipsStale = false;

private:
    std::shared_ptr<DeviceShared> shared_;
    Kind kind_;
    GLuint id_;
};

}  // namespace Gfx::Gl
