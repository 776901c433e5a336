// A ring of vertices or 16-bit indices shared by all the drawing of a frame.
// The first reservation of a frame rewinds it and locks with DISCARD; later
// ones append behind NOOVERWRITE locks, so the card never waits for the
// data it is still drawing from. Each reservation locks only its own
// elements; the locks of a batch stay open until it is drawn.
#pragma once

#include "graphics/device_resources.h"

class DynamicVertexBuffer : public DeviceResource {
public:
    static constexpr u32 kNewStamp = 0xFFFFFFFFu;

    // Makes the ring from the current memory level, creates its Direct3D
    // buffer (a vertex buffer, or an index buffer of 16-bit indices), lists it
    // as a device resource and registers its release on the level. Creation
    // failures are fatal; null when the level has no memory.
    static DynamicVertexBuffer* Create(u32 capacity, u32 elementSize, u32 usage, bool indices);

    // Unlocks and releases the Direct3D buffer; the next reservation rewinds
    // the ring and discards.
    void OnDeviceLost() override;
    // Creates the Direct3D buffer again (capacity x element size bytes).
    void OnDeviceReset() override;

    // Reserves count elements: the pointer to write them and, when first is
    // not null, the index of the first. Null when they do not fit behind the
    // position (nothing changes then) or the lock fails.
    void* Reserve(u32* first, u32 count);
    // Stamps the ring with the current frame and rewinds it to 0.
    void NewFrame();
    // Unlocks when locked.
    void Unlock();

    IDirect3DVertexBuffer9* VertexBuffer() const { return vertexBuffer; }
    IDirect3DIndexBuffer9* IndexBufferObject() const { return indexBuffer; }
    bool Locked() const { return locked != nullptr; }

    u32 capacity = 0;
    u32 elementSize = 0;
    u32 usage = 0;
    bool indices = false;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    u32 frameStamp = kNewStamp;
    u32 position = 0;
    u8* locked = nullptr;  // the first element of the batch's locks
    u32 lockBase = 0;      // the element the batch's locks begin at
    u32 lockCount = 0;     // the buffer's locks still open (one a reservation)
};

namespace IndexBuffer {
// Locks count elements of the ring's Direct3D buffer from element first with
// the flags; null when the lock fails.
void* LockRange(DynamicVertexBuffer& buffer, u32 first, u32 count, u32 flags);
}  // namespace IndexBuffer
