// A vertex buffer with a copy in system memory: writers lock a range of the
// copy (the range is remembered as dirty) and Upload sends only the dirty
// range to the device buffer, without overwriting what the device may be
// drawing from. After a lost device the whole copy is sent again. Without a
// device only the copy exists (tests and benchmarks).
#pragma once

#include <vector>

#include "core/types.h"

class IDirect3DVertexBuffer9;

class ShadowedVertexBuffer {
public:
    // count vertices of vertexSize bytes; the device buffer when a device
    // exists (usage flags of the device layer).
    void Create(u32 count, u32 vertexSize, u32 usage);
    void Destroy();

    // Pointer into the copy at vertex first for count vertices; null when
    // the range is outside the buffer. The range becomes dirty.
    u8* Lock(u32 first, u32 count);
    // Sends the dirty range to the device buffer.
    void Upload();
    // The device buffer was lost and made anew: everything is dirty.
    void MarkAllDirty();
    // Uploads what is dirty and sets the buffer as stream 0.
    void Bind();

    bool Dirty() const { return dirtyEnd_ > dirtyFirst_; }
    u32 Count() const { return count_; }
    u32 VertexSize() const { return vertexSize_; }
    const u8* Copy() const { return copy_.data(); }
    IDirect3DVertexBuffer9* Device() const { return device_; }
    u32 Uploads() const { return uploads_; }

private:
    std::vector<u8> copy_;
    IDirect3DVertexBuffer9* device_ = nullptr;
    u32 count_ = 0;
    u32 vertexSize_ = 0;
    u32 dirtyFirst_ = 0;
    u32 dirtyEnd_ = 0;
    u32 uploads_ = 0;
};
