/*
 * Tracks one dirty vertex range between writers and the device buffer: Lock widens it, Upload
 * sends and empties it, and Bind uploads before it sets the stream. Data must be written through
 * Lock's pointer before the next Upload, which forgets the range.
 */
#include "graphics/shadowed_vertex_buffer.h"

#include <algorithm>
#include <cstring>

#include "graphics/device.h"
#include "graphics/device_resources.h"
#include "graphics/shader_select.h"

void ShadowedVertexBuffer::Create(u32 count, u32 vertexSize, u32 usage) {
    count_ = count;
    vertexSize_ = vertexSize;
    copy_.assign(size_t(count) * vertexSize, 0);
    dirtyFirst_ = dirtyEnd_ = 0;
    uploads_ = 0;
    device_ = Device::device && count ? Device::CreateVertexBuffer(count * vertexSize, usage, nullptr) : nullptr;
}

void ShadowedVertexBuffer::Destroy() {
    copy_.clear();
    copy_.shrink_to_fit();
    device_ = nullptr;  // released with the memory level that made it
    count_ = 0;
    dirtyFirst_ = dirtyEnd_ = 0;
}

u8* ShadowedVertexBuffer::Lock(u32 first, u32 count) {
    // Comparing with count_ - first avoids a sum that could wrap: of 100 vertices, first 90 with
    // count 20 fails because 20 > 10.
    if (first > count_ || count > count_ - first || count == 0) return nullptr;
    if (Dirty()) {
        // Ranges merge into one span: 0 to 10 and 50 to 60 become 0 to 60, and the gap is sent
        // too.
        dirtyFirst_ = std::min(dirtyFirst_, first);
        dirtyEnd_ = std::max(dirtyEnd_, first + count);
    } else {
        dirtyFirst_ = first;
        dirtyEnd_ = first + count;
    }
    return copy_.data() + size_t(first) * vertexSize_;
}

void ShadowedVertexBuffer::Upload() {
    if (!Dirty()) return;
    if (device_) {
        void* data = nullptr;
        const u32 offset = dirtyFirst_ * vertexSize_, size = (dirtyEnd_ - dirtyFirst_) * vertexSize_;
        if (SUCCEEDED(device_->Lock(offset, size, &data, D3DLOCK_NOOVERWRITE)) && data) {
            std::memcpy(data, copy_.data() + offset, size);
            device_->Unlock();
        }
    }
    // Counts without a device as well.
    ++uploads_;
    dirtyFirst_ = dirtyEnd_ = 0;
}

void ShadowedVertexBuffer::MarkAllDirty() {
    dirtyFirst_ = 0;
    dirtyEnd_ = count_;
}

void ShadowedVertexBuffer::Bind() {
    Upload();
    if (device_) Render::SetStream(device_, vertexSize_);
}
