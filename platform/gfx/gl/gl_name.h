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
            case kBuffer: {
                // The stores a discarded buffer took turns with (the current
                // one among them).
                GLuint ids[kStores];
                GLsizei n = 0;
                for (GLuint id : stores_) {
                    if (id) ids[n++] = id;
                }
                if (n) dev->gl().DeleteBuffers(n, ids);
                else dev->gl().DeleteBuffers(1, &id_);
                break;
            }
            case kRenderbuffer: dev->gl().DeleteRenderbuffers(1, &id_); break;
        }
        // GL unbinds a deleted name; a new object may get the same name.
        dev->ForgetBindings();
    }
    GLuint id() const { return id_; }
    // A buffer whose contents are discarded (a dynamic ring, every frame)
    // writes into the next of a few stores of its size in turn: draws of the
    // frames before may still read the others, and the card is not asked
    // for fresh storage each time (a software rasteriser allocates and
    // clears it). Made as they are first needed. The buffer to write to.
    GLuint NextStore(const Functions& g, GLsizeiptr size, GLenum usage) {
        if (!stores_[0]) stores_[0] = id_;
        turn_ = (turn_ + 1) % kStores;
        if (!stores_[turn_]) {
            g.GenBuffers(1, &stores_[turn_]);
            g.BindBuffer(GL_COPY_WRITE_BUFFER, stores_[turn_]);
            g.BufferData(GL_COPY_WRITE_BUFFER, size, nullptr, usage);
        }
        id_ = stores_[turn_];
        return id_;
    }
    // A render-target texture with automatic mip levels was drawn into since
    // its levels were last made.
    bool mipsStale = false;

private:
    std::shared_ptr<DeviceShared> shared_;
    Kind kind_;
    GLuint id_;
    // Three stores: the frame being written, and two before it that the
    // rasteriser may still be drawing.
    static constexpr u32 kStores = 3;
    GLuint stores_[kStores] = {};
    u32 turn_ = 0;
};

}  // namespace Gfx::Gl
