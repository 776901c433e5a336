#include "graphics/dynamic_vertex_buffer.h"

#include <new>

#include "core/memory/memory_context.h"
#include "graphics/device.h"
#include "graphics/render_frame.h"

DynamicVertexBuffer* DynamicVertexBuffer::Create(u32 capacity, u32 elementSize, u32 usage, bool indices) {
    void* memory = Mem::MainContext().AllocRaw(sizeof(DynamicVertexBuffer));
    if (!memory) return nullptr;
    auto* ring = new (memory) DynamicVertexBuffer();
    ring->capacity = capacity;
    ring->elementSize = elementSize;
    ring->usage = usage;
    ring->indices = indices;
    ring->OnDeviceReset();
    Device::AddResource(ring);
    Mem::MainContext().AddReleaseCallback(DeviceResource::ReleaseCallback, ring);
    return ring;
}

void DynamicVertexBuffer::Unlock() {
    if (!locked) return;
    for (; lockCount > 0; --lockCount) {
        if (vertexBuffer) vertexBuffer->Unlock();
        if (indexBuffer) indexBuffer->Unlock();
    }
    locked = nullptr;
}

void DynamicVertexBuffer::OnDeviceLost() {
    Unlock();
    if (vertexBuffer) vertexBuffer->Release();
    if (indexBuffer) indexBuffer->Release();
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    // Whatever was reserved went with the buffer.
    frameStamp = kNewStamp;
    position = 0;
    lockBase = 0;
}

void DynamicVertexBuffer::OnDeviceReset() {
    if (vertexBuffer || indexBuffer || !Device::device) return;
    const u32 bytes = capacity * elementSize;
    // The ring holds its buffer itself and releases it with its own record
    // (or before a reset): the level record the creation adds is emptied, so
    // that a buffer released for a reset is never released again by a pop.
    if (indices) {
        indexBuffer = Device::CreateIndexBuffer(bytes, usage, nullptr);
        Mem::MainContext().ReplaceReleaseArg(Device::ReleaseObject, static_cast<IGfxUnknown*>(indexBuffer), nullptr);
    } else {
        vertexBuffer = Device::CreateVertexBuffer(bytes, usage, nullptr);
        Mem::MainContext().ReplaceReleaseArg(Device::ReleaseObject, static_cast<IGfxUnknown*>(vertexBuffer), nullptr);
    }
}

void DynamicVertexBuffer::NewFrame() {
    // A lock left from an earlier frame begins at its own base: writing from
    // position 0 through it would land before the locked range.
    Unlock();
    frameStamp = Render::FrameCounter();
    position = 0;
}

void* DynamicVertexBuffer::Reserve(u32* first, u32 count) {
    if (frameStamp != Render::FrameCounter()) NewFrame();
    if (count > capacity || position > capacity - count) return nullptr;
    // Each reservation locks only its own elements, so that a backend that
    // copies what a lock may have written sends no more than was reserved.
    // (An empty reservation still locks one element: a lock of none would
    // reach the buffer's end.)
    const u32 span = count > 0 ? count : 1;
    if (position > capacity - span) {
        if (first) *first = position;
        return locked;
    }
    const u32 flags = position == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    auto* data = static_cast<u8*>(IndexBuffer::LockRange(*this, position, span, flags));
    if (!data) return nullptr;
    ++lockCount;
    if (!locked) {
        locked = data;
        lockBase = position;
    }
    if (first) *first = position;
    position += count;
    return data;
}

namespace IndexBuffer {

void* LockRange(DynamicVertexBuffer& buffer, u32 first, u32 count, u32 flags) {
    void* data = nullptr;
    const u32 offset = first * buffer.elementSize, size = count * buffer.elementSize;
    HRESULT hr = D3DERR_INVALIDCALL;
    if (buffer.vertexBuffer) {
        hr = buffer.vertexBuffer->Lock(offset, size, &data, flags);
    } else if (buffer.indexBuffer) {
        hr = buffer.indexBuffer->Lock(offset, size, &data, flags);
    }
    return SUCCEEDED(hr) ? data : nullptr;
}

}  // namespace IndexBuffer
